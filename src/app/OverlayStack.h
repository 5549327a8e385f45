#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

namespace capture {
class CaptureOverlay;
}

namespace app {

// The open overlays, newest last. When one closes, the newest remaining one
// gets the keyboard back, so Escape closes overlays one after the other
// instead of going to whatever window the window manager picks.
class OverlayStack : public QObject {
    Q_OBJECT
public:
    void add(capture::CaptureOverlay* overlay);
    int count() const;

private:
    void onClosed(capture::CaptureOverlay* overlay);

    std::vector<QPointer<capture::CaptureOverlay>> m_overlays;
};

} // namespace app
