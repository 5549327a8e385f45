#include "capture/BarWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace capture {

BarWidget::BarWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void BarWidget::mouseMoveEvent(QMouseEvent* event) {
    if (onMove) {
        onMove(event);
    }
    event->accept();
}

void BarWidget::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    if (onPress) {
        onPress(event);
    }
    event->accept();
}

void BarWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click is a press like any other here, so
    // two quick clicks on a button are two clicks.
    mousePressEvent(event);
}

void BarWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button clicks, as with every button of the system.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (onRelease) {
        onRelease(event);
    }
    if (click && onClick) {
        onClick();
    }
    event->accept();
}

void BarWidget::paintEvent(QPaintEvent*) {
    if (onPaint) {
        QPainter painter(this);
        onPaint(painter);
    }
}

} // namespace capture
