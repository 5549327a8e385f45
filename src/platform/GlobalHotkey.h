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
    // Whether the desktop offers a global key to this program at all: where
    // it does not, a grab can only be refused. A backend that asks the
    // desktop says true until the answer comes, then emits offerKnown().
    virtual bool offered() const { return true; }

signals:
    void activated();
    void offerKnown();
};

} // namespace platform
