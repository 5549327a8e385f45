#pragma once

#include "platform/GlobalHotkey.h"

namespace platform {

// The Home key where the desktop offers no global keys to its clients: every
// grab is refused, so the main window can tell the user what to do instead.
class NullHotkey final : public GlobalHotkey {
    Q_OBJECT
public:
    using GlobalHotkey::GlobalHotkey;
    GrabResult grab() override { return GrabResult::Unavailable; }
    void release() override {}
    bool isGrabbed() const override { return false; }
    bool offered() const override { return false; }
};

} // namespace platform
