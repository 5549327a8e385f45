/*
 * Serves frozen-screen grabs from the compositor's screen copy and sends every case the copy
 * cannot serve to the fallback grabber. outputsOf() maps monitors to output indices and marks
 * unknown or turned outputs -1; grab() and grabWorkingMonitor() then copy, and any -1 index or
 * null picture goes through fallBack(), which also takes over the fallback's failure state.
 */
#include "platform/wayland/WlrScreencopyGrabber.h"

#include "common/LogCategories.h"
#include "common/Trace.h"
#include "platform/wayland/FocusedOutputProbe.h"
#include "platform/wayland/MonitorPicture.h"

namespace platform::wayland {

namespace {
// How long the compositor may take to show the output probe.
constexpr int kProbeTimeoutMs = 500;
} // namespace

WlrScreencopyGrabber::WlrScreencopyGrabber(std::unique_ptr<WlrScreencopy> copier,
                                           std::unique_ptr<ScreenGrabber> fallback,
                                           OutputFinder findOutput)
    : m_copier(std::move(copier)), m_fallback(std::move(fallback)),
      m_findOutput(std::move(findOutput)) {
    if (!m_findOutput) {
        // The default probe waits at most kProbeTimeoutMs for the compositor.
        m_findOutput = [] { return probeFocusedOutput(kProbeTimeoutMs); };
    }
}

std::vector<int> WlrScreencopyGrabber::outputsOf(const std::vector<Monitor>& monitors) {
    const std::vector<WaylandOutput> outputs = m_copier->outputs();
    std::vector<int> indices;
    for (const Monitor& monitor : monitors) {
        int index = findWaylandOutput(outputs, monitor);
        if (index < 0) {
            qCWarning(lcGrab) << "the compositor lists no output for" << monitor.name;
        } else if (outputs[std::size_t(index)].transform != 0) {
            qCInfo(lcGrab) << monitor.name << "is turned: its picture comes from the portal";
            // -1 sends the monitor to the fallback just as an unlisted one is sent.
            index = -1;
        }
        indices.push_back(index);
    }
    return indices;
}

QImage WlrScreencopyGrabber::grab(const Monitor& monitor) {
    const std::vector<int> index = outputsOf({monitor});
    if (index.front() < 0) {
        return fallBack(monitor);
    }
    QImage picture = m_copier->copy(index, kCopyTimeoutMs).front();
    if (picture.isNull()) {
        return fallBack(monitor);
    }
    m_failure = GrabFailure::None;
    return fitToMonitor(std::move(picture), monitor);
}

FrozenMonitor WlrScreencopyGrabber::grabWorkingMonitor(const MonitorLayout& layout, QPoint) {
    const std::vector<Monitor> monitors = layout.monitors();
    if (monitors.size() < 2) {
        // With no monitors at all, a default Monitor is grabbed.
        Monitor monitor = monitors.empty() ? Monitor{} : monitors.front();
        QImage picture = grab(monitor);
        return {std::move(monitor), std::move(picture)};
    }
    std::vector<int> indices = outputsOf(monitors);
    std::vector<QImage> pictures = m_copier->copy(indices, kCopyTimeoutMs);
    common::trace("grab-shot");
    const QString name = m_findOutput();
    // Monitor 0 stays chosen when the finder names no listed monitor or returns nothing; if two
    // monitors share the name, the last one wins.
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].name == name) {
            chosen = i;
        }
    }
    const Monitor& monitor = monitors[chosen];
    // Only the chosen monitor's null picture falls back; the other pictures are dropped unused.
    if (pictures[chosen].isNull()) {
        return {monitor, fallBack(monitor)};
    }
    m_failure = GrabFailure::None;
    return {monitor, fitToMonitor(std::move(pictures[chosen]), monitor)};
}

QImage WlrScreencopyGrabber::fallBack(const Monitor& monitor) {
    QImage picture = m_fallback->grab(monitor);
    // The failure state mirrors the fallback's result, while a successful copy resets it to None.
    m_failure = m_fallback->lastFailure();
    return picture;
}

} // namespace platform::wayland
