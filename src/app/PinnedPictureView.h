#pragma once

#include <QFrame>
#include <QImage>
#include <functional>

namespace app {

// A picture box with the standard sunken border: the picture is drawn
// unscaled from the top-left corner of the inside, cut off where the box is
// smaller, on the system window colour where it is larger.
class PinnedPictureView : public QFrame {
    Q_OBJECT
public:
    explicit PinnedPictureView(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    // Resizes the box to its picture plus the border.
    void fitToPicture();

    std::function<void(QMouseEvent*)> onMouseDown;
    std::function<void(QMouseEvent*)> onMouseMove;
    std::function<void()> onDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
};

} // namespace app
