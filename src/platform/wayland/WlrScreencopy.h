#pragma once

#include "platform/Monitor.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

namespace platform::wayland {

// An output as the compositor describes it: its name and where it lies on
// the desktop (xdg-output's, which Qt's screens carry too), and whether it
// is turned (wl_output.transform; 0 is upright).
struct WaylandOutput {
    QString name;
    QPoint position;
    int transform = 0;
};

// The output that shows `monitor`: the one of the same name, else the one
// at the same place; -1 when none is.
int findWaylandOutput(const std::vector<WaylandOutput>& outputs, const Monitor& monitor);

// Copies outputs straight out of a wlroots compositor (sway, Hyprland,
// river, labwc, Wayfire) with wlr-screencopy: the compositor writes each
// output's pixels once into shared memory that becomes the picture itself,
// without the pointer and with no file in between.
//
// It speaks on a Wayland connection of its own. Qt 6.4 has no public way to
// reach the wl_display its plugin uses (QNativeInterface::QWaylandApplication
// came with 6.5), and its private plugin interface would tie the build to
// one exact Qt release. A second connection costs one round trip when the
// program starts, and its events are read only here, on the calling thread,
// never by Qt's event thread.
class WlrScreencopy {
public:
    // Nothing when there is no compositor to reach or it offers no screen
    // copy; `whyNot` then says which.
    static std::unique_ptr<WlrScreencopy> connect(QString* whyNot);
    ~WlrScreencopy();
    WlrScreencopy(const WlrScreencopy&) = delete;
    WlrScreencopy& operator=(const WlrScreencopy&) = delete;

    // The outputs now, after any the compositor added or removed meanwhile.
    std::vector<WaylandOutput> outputs();

    // The outputs at these indices of outputs(), copied in one go: the
    // compositor copies them all at its next frame. One picture per index,
    // Format_RGB32 at the output's own pixels; a null one for an output the
    // compositor could not copy within `timeoutMs`.
    std::vector<QImage> copy(const std::vector<int>& indices, int timeoutMs);

    // The connection and the compositor's objects; its event listeners,
    // plain functions, reach it too.
    struct State;

private:
    explicit WlrScreencopy(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace platform::wayland
