#pragma once

#include "app/pins/PinnedWindowMenu.h"

#include "recognition/TextRecognizer.h"
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QTimer;

namespace platform {
struct PlatformServices;
} // namespace platform

namespace app::pins {

class PinnedPictureView;

// A pinned picture: a small frameless window above all ordinary windows,
// showing its own copy of a picture. A left
// press drags it, a double-click switches between full size and a 53 x 53
// square, a right press opens the menu that closes it. The wheel zooms it
// around the pointer (PinZoom.h has the steps) and Ctrl+wheel fades it;
// Ctrl+C copies its picture and Ctrl+S saves it as the overlay's save does.
class PinnedWindow : public QWidget {
    Q_OBJECT
public:
    // A null picture leaves the box empty at its design size.
    PinnedWindow(platform::PlatformServices& services, const QImage& picture,
                 QWidget* parent = nullptr);

    PinnedPictureView* pictureView() const { return m_view; }

    // The picture box's size right after loading, which a second
    // double-click returns to.
    QSize fullSize() const { return m_fullSize; }
    bool isShrunk() const { return m_shrunk; }
    int zoomPercent() const;
    int opacityPercent() const { return m_opacityPercent; }
    // The zoom or opacity just changed and is shown over the picture for a
    // moment.
    QLabel* factorLabel() const { return m_factorLabel; }
    const PinnedWindowMenu& menu() const { return m_menu; }

    // `notches` of the wheel (positive: away from the user) at `globalPointer`.
    void zoomBy(int notches, QPoint globalPointer);
    void fadeBy(int notches);

    // Switches between the full size and the small square.
    void toggleShrunk();
    // A right press opens the menu at `globalPosition`; a left or middle
    // press may start a move.
    void onPress(Qt::MouseButton button, const QPoint& globalPosition);
    // Hands a pending move to the window manager once the pointer moves with
    // a button held.
    void onMove(Qt::MouseButtons buttons);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The window is exactly the picture box.
    void fitToBox();
    void setBoxSize(QSize size);
    void showFactor(const QString& text);
    void saveAs();
    // O: the picture's text to the clipboard, the notice where the zoom
    // factor shows.
    void recognizeText();

    platform::PlatformServices& m_services;
    PinnedPictureView* m_view = nullptr;
    QLabel* m_factorLabel = nullptr;
    QTimer* m_factorTimer = nullptr;
    // Wheel turns below a notch (touchpads send eighths), kept until they
    // add up to one.
    int m_wheelRemainder = 0;
    int m_opacityPercent = 100;
    // Where the latest zoom step moved the window, until the window system
    // has done it.
    std::optional<QPoint> m_movingTo;
    bool m_saving = false;
    // Made at the first O, as in the overlay.
    std::unique_ptr<recognition::TextRecognizer> m_recognizer;
    // Where the press that may start a move happened; unset when none.
    std::optional<QPoint> m_dragFrom;
    QSize m_fullSize;
    bool m_shrunk = false;
    PinnedWindowMenu m_menu{*this};
};

// Opens a new pinned window showing its own copy of `picture`. The window
// deletes itself when it closes; the pointer is for callers that watch it.
// Given a monitor's rectangle, the window opens centred on it; otherwise the
// window manager places it.
PinnedWindow* openPinnedWindow(platform::PlatformServices& services, const QImage& picture,
                               const QRect& onMonitor = {});

} // namespace app::pins
