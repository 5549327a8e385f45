#pragma once

#include "platform/ScreenGrabber.h"
#include "platform/wayland/WlrScreencopy.h"

#include <functional>
#include <memory>

namespace platform::wayland {

// The frozen screen on a wlroots desktop: the monitor read straight from
// the compositor (WlrScreencopy.h), in the time the compositor takes to
// draw one frame. What the screen copy cannot serve goes to `fallback` (the
// portal): an output the compositor turns (the copy comes sideways, and the
// portal's grim turns it upright), an output it does not list, a copy it
// refuses or does not finish.
class WlrScreencopyGrabber final : public ScreenGrabber {
public:
    // The compositor draws a frame within one refresh; this long allows for
    // a loaded machine and a compositor that draws in software.
    static constexpr int kCopyTimeoutMs = 2000;

    // Names the Qt screen of the output the user works on, or nothing.
    using OutputFinder = std::function<QString()>;

    // `findOutput` defaults to the probe window (FocusedOutputProbe.h).
    WlrScreencopyGrabber(std::unique_ptr<WlrScreencopy> copier,
                         std::unique_ptr<ScreenGrabber> fallback, OutputFinder findOutput = {});

    QImage grab(const Monitor& monitor) override;
    // The pointer Qt reports is stale on Wayland. With several monitors each
    // is copied (the compositor copies them all at one frame), then the
    // probe finds the one the user works on, so the probe is never in the
    // picture.
    FrozenMonitor grabWorkingMonitor(const MonitorLayout& layout, QPoint pointer) override;
    GrabFailure lastFailure() const override { return m_failure; }
    // Refusals come from the fallback.
    bool forgetRefusal() override { return m_fallback->forgetRefusal(); }

private:
    // The output index for each monitor, -1 for one the copy cannot serve.
    std::vector<int> outputsOf(const std::vector<Monitor>& monitors);
    QImage fallBack(const Monitor& monitor);

    std::unique_ptr<WlrScreencopy> m_copier;
    std::unique_ptr<ScreenGrabber> m_fallback;
    OutputFinder m_findOutput;
    GrabFailure m_failure = GrabFailure::None;
};

} // namespace platform::wayland
