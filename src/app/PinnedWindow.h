#pragma once

#include <QWidget>
#include <optional>

namespace platform {
class Clipboard;
}

namespace app {

class PinnedPictureView;

// A pinned picture: a small frameless window above all ordinary windows,
// showing the picture that was on the clipboard when it opened. A left
// press drags it, a double-click switches between full size and a 53 x 53
// square, a right press opens the menu that closes it.
class PinnedWindow : public QWidget {
    Q_OBJECT
public:
    explicit PinnedWindow(platform::Clipboard& clipboard, QWidget* parent = nullptr);

    PinnedPictureView* pictureView() const { return m_view; }

    // The picture box's size right after loading, which a second
    // double-click returns to.
    QSize fullSize() const { return m_fullSize; }
    bool isShrunk() const { return m_shrunk; }

    void Picture_DblClick();
    // Button 2 is the right button; the position is where the menu opens.
    void Picture_MouseDown(int Button, const QPoint& globalPosition);
    // Hands a pending drag to the window manager once the pointer moves.
    void Picture_MouseMove(int Button, const QPoint& globalPosition);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load(platform::Clipboard& clipboard);
    void Form_Resize();
    void setBoxSize(QSize size);

    PinnedPictureView* m_view = nullptr;
    // Where the press that may start a move happened; unset when none.
    std::optional<QPoint> m_dragFrom;
    QSize m_fullSize;
    bool m_shrunk = false;
};

} // namespace app
