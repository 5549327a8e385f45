#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

namespace capture {
class CaptureOverlay;
} // namespace capture

namespace app {

// The open overlays, newest last, at most one for each monitor. When one
// closes, the newest remaining one gets the keyboard back, so Escape closes
// overlays one after the other instead of going to whatever window the
// window manager picks.
class OverlayStack : public QObject {
    Q_OBJECT
public:
    void add(capture::CaptureOverlay* overlay);
    int count() const;
    // The open overlay that covers the monitor of that name, if any.
    capture::CaptureOverlay* onMonitor(const QString& name) const;

    // An overlay is being made: its grab may wait on the desktop, and the
    // event loop runs meanwhile.
    bool opening() const { return m_opening; }
    void setOpening(bool opening) { m_opening = opening; }

private:
    void onClosed(capture::CaptureOverlay* overlay);

    std::vector<QPointer<capture::CaptureOverlay>> m_overlays;
    bool m_opening = false;
};

} // namespace app
