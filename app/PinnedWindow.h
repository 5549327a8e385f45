#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

namespace platform {
class Clipboard;
}

namespace app {

class PinnedPictureView;

// A pinned picture: a small frameless window above all ordinary windows,
// showing the picture that was on the clipboard when it opened. A left
// press drags it, a double-click switches between full size and an 800 x
// 800 twip square, a right press opens the menu that closes it.
class PinnedWindow : public QWidget {
    Q_OBJECT
public:
    explicit PinnedWindow(platform::Clipboard& clipboard, QWidget* parent = nullptr);

    PinnedPictureView* pictureView() const { return m_view; }

    // Size of the picture view right after loading, in twips. The height is a
    // 32-bit count: a 16-bit one would overflow above 2184 px.
    float FullWidth = 0;
    std::int32_t FullHeight = 0;
    bool Shrunk = false;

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
};

} // namespace app
