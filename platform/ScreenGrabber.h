#pragma once

#include <QImage>
#include <memory>

namespace platform {

// Why a grab returned no picture.
enum class GrabFailure {
    None,
    Busy,     // an earlier grab is still waiting for its picture
    Refused,  // the desktop or the user did not allow it
    NoAnswer, // the desktop's screenshot service did not answer in time
    Failed,   // the service is missing or reported an error
};

// Source of the frozen screen. The picture comes back at full device
// resolution with its devicePixelRatio set, so callers can work in logical
// pixels while every copy keeps the exact device pixels.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The whole primary screen as it is now; a null picture when it cannot
    // be had, and lastFailure() says why.
    virtual QImage grabPrimaryScreen() = 0;
    virtual GrabFailure lastFailure() const { return GrabFailure::None; }
    // Capture is armed: grabs may come soon, get ready for them.
    virtual void prepare() {}
    // Capture is disarmed: give back whatever prepare() kept.
    virtual void relax() {}
};

// Reads the primary screen through the running Qt platform plugin.
class QtScreenGrabber final : public ScreenGrabber {
public:
    QImage grabPrimaryScreen() override;
};

// Hands out a fixed picture: tests and benchmarks inject the screen with it,
// because the offscreen platform returns an unrelated blank picture.
class FixedScreenGrabber final : public ScreenGrabber {
public:
    explicit FixedScreenGrabber(QImage picture) : m_picture(std::move(picture)) {}
    QImage grabPrimaryScreen() override { return m_picture; }
    void setPicture(QImage picture) { m_picture = std::move(picture); }

private:
    QImage m_picture;
};

// The one place that picks the grabber for the running program.
std::unique_ptr<ScreenGrabber> createScreenGrabber();

} // namespace platform
