#include "app/PinnedPictureView.h"

#include <QMouseEvent>
#include <QPainter>

namespace app {

PinnedPictureView::PinnedPictureView(QWidget* parent) : QFrame(parent) {
    // The classic client edge: two pixels, sunken.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void PinnedPictureView::setPicture(const QImage& picture) {
    m_picture = picture;
    m_picture.setDevicePixelRatio(devicePixelRatioF());
    update();
}

void PinnedPictureView::fitToPicture() {
    const int border = 2 * frameWidth();
    const QSize size = (QSizeF(m_picture.size()) / m_picture.devicePixelRatio()).toSize();
    resize(size.width() + border, size.height() + border);
}

void PinnedPictureView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_picture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.drawImage(contentsRect().topLeft(), m_picture);
}

void PinnedPictureView::mousePressEvent(QMouseEvent* event) {
    if (onMouseDown) {
        onMouseDown(event);
    }
}

void PinnedPictureView::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove) {
        onMouseMove(event);
    }
}

void PinnedPictureView::mouseDoubleClickEvent(QMouseEvent*) {
    if (onDblClick) {
        onDblClick();
    }
}

} // namespace app
