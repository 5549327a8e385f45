/*
 * A sunken-framed picture box that keeps its own copy of a picture tagged with the widget's device
 * pixel ratio, paints it from the inside's top-left as is at 100 % or scaled to the zoomed size,
 * and hands mouse input to callbacks its owner sets.
 */
#include "app/PinnedPictureView.h"

#include "app/PinZoom.h"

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
    // With the ratio set, drawing at a point covers one device pixel per picture pixel, and the
    // zoom sizes divide by it.
    m_picture.setDevicePixelRatio(devicePixelRatioF());
    update();
}

void PinnedPictureView::fitToPicture() {
    resize(fittingSize());
}

QSize PinnedPictureView::fittingSize() const {
    // frameWidth is one side of the 2-pixel panel set in the constructor; a 200 x 100 picture at
    // ratio 1 and 100 % fits in 204 x 104.
    const int border = 2 * frameWidth();
    return zoomedSize(m_picture.size(), m_picture.devicePixelRatio(), m_zoomPercent) +
           QSize(border, border);
}

void PinnedPictureView::setZoom(int percent) {
    m_zoomPercent = percent;
    update();
}

void PinnedPictureView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_picture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    if (m_zoomPercent == kNoZoomPercent) {
        painter.drawImage(contentsRect().topLeft(), m_picture);
        return;
    }
    // Smoothing only when shrinking; enlarged pixels keep hard edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoomPercent < kNoZoomPercent);
    const QSize shown = zoomedSize(m_picture.size(), m_picture.devicePixelRatio(), m_zoomPercent);
    painter.drawImage(QRect(contentsRect().topLeft(), shown), m_picture);
}

void PinnedPictureView::mousePressEvent(QMouseEvent* event) {
    // No base handler runs, so with no callback set the press does nothing here.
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
