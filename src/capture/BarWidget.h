#pragma once

#include <QWidget>
#include <functional>

namespace capture {

// One control of the toolbar or the property bar: a small child window whose
// events and painting are handed to the bar that owns it. The bars keep all
// behaviour in their own handlers, so these pieces need no logic of their own.
class BarWidget : public QWidget {
public:
    using MouseHandler = std::function<void(QMouseEvent*)>;
    using PaintHandler = std::function<void(QPainter&)>;

    explicit BarWidget(QWidget* parent);

    MouseHandler onMove;
    MouseHandler onPress;
    MouseHandler onRelease;
    // A press and its release both on this control, as a click is counted.
    std::function<void()> onClick;
    PaintHandler onPaint;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace capture
