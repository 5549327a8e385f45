#pragma once

#include <QObject>

namespace platform {

// A key claimed system-wide: while grabbed, its presses reach this program
// and no other.
class GlobalHotkey : public QObject {
    Q_OBJECT
public:
    enum class GrabResult {
        Grabbed,
        HeldByOther, // another program has claimed the key
        Unavailable, // no window system that supports global keys
        // The desktop's shortcut service answered, but without our key.
        Declined,
        // Likewise, and it opened its own shortcut settings instead (KDE
        // Plasma 5.27's portal does so for every BindShortcuts).
        SentToSettings,
    };

    using QObject::QObject;
    ~GlobalHotkey() override = default;

    virtual GrabResult grab() = 0;
    virtual void release() = 0;
    virtual bool isGrabbed() const = 0;

signals:
    void activated();
};

// A hotkey that never fires, for platforms without global keys and for tests.
class NullHotkey final : public GlobalHotkey {
    Q_OBJECT
public:
    // An unavailable hotkey refuses every grab (no global keys here).
    explicit NullHotkey(bool available = true, QObject* parent = nullptr)
        : GlobalHotkey(parent), m_available(available) {}
    GrabResult grab() override;
    void release() override { m_grabbed = false; }
    bool isGrabbed() const override { return m_grabbed; }
    // Tests may stand in for another program holding the key.
    void setHeldByOther(bool held) { m_heldByOther = held; }
    void fire() { emit activated(); }

private:
    bool m_available;
    bool m_grabbed = false;
    bool m_heldByOther = false;
};

} // namespace platform
