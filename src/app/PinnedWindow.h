#pragma once

#include <QWidget>
#include <optional>

namespace app {

class PinnedPictureView;

// A pinned picture: a small frameless window above all ordinary windows,
// showing its own copy of a picture. A left press drags it, a double-click
// switches between full size and a 53 x 53 square, a right press opens the
// menu that closes it.
class PinnedWindow : public QWidget {
    Q_OBJECT
public:
    // A null picture leaves the box empty at its design size.
    explicit PinnedWindow(const QImage& picture, QWidget* parent = nullptr);

    PinnedPictureView* pictureView() const { return m_view; }

    // The picture box's size right after loading, which a second
    // double-click returns to.
    QSize fullSize() const { return m_fullSize; }
    bool isShrunk() const { return m_shrunk; }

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

private:
    // The window is exactly the picture box.
    void fitToBox();
    void setBoxSize(QSize size);

    PinnedPictureView* m_view = nullptr;
    // Where the press that may start a move happened; unset when none.
    std::optional<QPoint> m_dragFrom;
    QSize m_fullSize;
    bool m_shrunk = false;
};

} // namespace app
