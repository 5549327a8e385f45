#pragma once

#include "platform/GlobalHotkey.h"

namespace fakes {

// A Home key the test presses itself. An unavailable one refuses every grab
// (a desktop without global keys); another program may be made to hold it.
class Hotkey final : public platform::GlobalHotkey {
    Q_OBJECT
public:
    explicit Hotkey(bool available = true) : m_available(available) {}
    GrabResult grab() override {
        if (!m_available) {
            return GrabResult::Unavailable;
        }
        if (m_heldByOther) {
            return GrabResult::HeldByOther;
        }
        m_grabbed = true;
        return GrabResult::Grabbed;
    }
    void release() override { m_grabbed = false; }
    bool isGrabbed() const override { return m_grabbed; }
    bool offered() const override { return m_offered; }

    void setHeldByOther(bool held) { m_heldByOther = held; }
    void press() { emit activated(); }
    // The desktop's answer to whether it offers global keys at all.
    void answerOffered(bool offered) {
        m_offered = offered;
        emit offerKnown();
    }

private:
    bool m_available;
    bool m_grabbed = false;
    bool m_heldByOther = false;
    bool m_offered = true;
};

} // namespace fakes
