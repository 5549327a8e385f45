#pragma once

#include "platform/Monitor.h"
#include "platform/MonitorLayout.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <map>
#include <memory>

class QWidget;

namespace platform {

// While it lives, the window system paints a grabbed picture as a window's
// background, so the window shows the picture from the moment it is mapped,
// before the program's first paint reaches the screen (a compositing
// manager would otherwise show an unpainted window black for a frame).
class WindowBackdrop {
public:
    virtual ~WindowBackdrop() = default;
};

// Why a grab returned no picture.
enum class GrabFailure {
    None,
    Busy,      // an earlier grab is still waiting for its picture
    Refused,   // the user, or the desktop's privacy setting, did not allow it
    NoAnswer,  // the desktop's screenshot service did not take the request
    Failed,    // the service is missing or broke: no question of permission
    Cancelled, // the wait for the desktop's answer was given up by the user
};

// A frozen picture and the monitor it shows.
struct FrozenMonitor {
    Monitor monitor;
    QImage picture;
};

// Source of the frozen screen. The picture comes back at full device
// resolution with its devicePixelRatio set, so callers can work in logical
// pixels while every copy keeps the exact device pixels.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The whole of one monitor as it is now, at its own device pixel ratio;
    // a null picture when it cannot be had, and lastFailure() says why.
    virtual QImage grab(const Monitor& monitor) = 0;
    virtual GrabFailure lastFailure() const { return GrabFailure::None; }
    // The monitor the user works on, grabbed. `pointer` is where the window
    // system says the pointer is: the monitor under it, or the primary when
    // it lies on none. A grabber whose window system cannot tell the
    // pointer finds the monitor its own way.
    virtual FrozenMonitor grabWorkingMonitor(const MonitorLayout& layout, QPoint pointer) {
        Monitor monitor = layout.monitorAt(pointer);
        QImage picture = grab(monitor);
        return {std::move(monitor), std::move(picture)};
    }
    // The overlay's grab of the monitor the user works on. A grabber may
    // hold the monitor on the window system's side and return a picture
    // whose pixels are not read yet: the window system then shows the held
    // monitor behind the window from its first frame (backdrop()), and
    // completeFreeze() reads the pixels once the window is on screen. Nothing may
    // read the picture's pixels in between.
    virtual FrozenMonitor freezeWorkingMonitor(const MonitorLayout& layout, QPoint pointer) {
        return grabWorkingMonitor(layout, pointer);
    }
    // The picture freezeWorkingMonitor() returned as `held`, with its pixels;
    // a null picture when `held` had them already.
    virtual QImage completeFreeze(const QImage& held) {
        (void)held;
        return {};
    }
    // Capture is armed: grabs may come soon, get ready for them.
    virtual void prepare() {}
    // Capture is disarmed: give back whatever prepare() kept.
    virtual void relax() {}
    // After a Refused grab: has the desktop forget the user's remembered
    // denial, so that the next prepare() asks the user again. False when
    // nothing could be forgotten.
    virtual bool forgetRefusal() { return false; }
    // Puts `picture`, which this grabber returned, behind the top-level
    // `window` (its native window is made if need be). Nothing when the
    // window system cannot, and the window then shows its first paint.
    virtual std::unique_ptr<WindowBackdrop> backdrop(QWidget& window, const QImage& picture) {
        (void)window;
        (void)picture;
        return nullptr;
    }
};

// Reads a monitor through the running Qt platform plugin.
class QtScreenGrabber final : public ScreenGrabber {
public:
    QImage grab(const Monitor& monitor) override;
};

// Hands out fixed pictures: tests and benchmarks inject the screen with it,
// because the offscreen platform returns an unrelated blank picture. A
// monitor with no picture of its own gets the common one.
class FixedScreenGrabber final : public ScreenGrabber {
public:
    explicit FixedScreenGrabber(QImage picture) : m_picture(std::move(picture)) {}
    QImage grab(const Monitor& monitor) override {
        auto own = m_monitorPictures.find(monitor.name);
        return own != m_monitorPictures.end() ? own->second : m_picture;
    }
    const QImage& picture() const { return m_picture; }
    void setPicture(QImage picture) { m_picture = std::move(picture); }
    void setMonitorPicture(const QString& name, QImage picture) {
        m_monitorPictures[name] = std::move(picture);
    }

private:
    QImage m_picture;
    std::map<QString, QImage> m_monitorPictures;
};

} // namespace platform
