/*
 * The same picture box, but holding the picture as PNG bytes with its pixel size and ratio: sizing
 * reads only those, and a decoded copy is made for painting and dropped 1.5 s after the last
 * paint, so an idle pin keeps just the PNG.
 */
#include "app/pins/PinnedPictureView.h"

#include "app/pins/PinZoom.h"
#include "imaging/QuickPng.h"

#include <QMouseEvent>
#include <QPainter>

namespace app::pins {

namespace {
// Long enough to span the gaps between wheel steps and repaints of a drag,
// short enough that a pin left alone soon holds only its PNG again.
constexpr int kDecodedCopyLifetimeMs = 1500;
} // namespace

PinnedPictureView::PinnedPictureView(QWidget* parent) : QFrame(parent) {
    m_dropDecoded.setSingleShot(true);
    m_dropDecoded.setInterval(kDecodedCopyLifetimeMs);
    // Each call to shownPicture restarts this single-shot timer, so the copy only goes once
    // painting pauses.
    connect(&m_dropDecoded, &QTimer::timeout, this, [this] { m_decoded = QImage(); });
    // The classic client edge: two pixels, sunken.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void PinnedPictureView::setPicture(const QImage& picture) {
    m_png = picture.isNull() ? QByteArray() : imaging::encodeQuickPng(picture);
    // The size follows the PNG: if encoding gave nothing, the size is invalid too, zoomedSize
    // clamps it to one pixel, and at 100 % the box fits to 5 x 5.
    m_pixelSize = m_png.isEmpty() ? QSize() : picture.size();
    // Kept beside the bytes and set again on every decode.
    m_ratio = devicePixelRatioF();
    // Drops the previous picture's copy so the next paint decodes the new bytes.
    m_decoded = QImage();
    update();
}

QImage PinnedPictureView::picture() const {
    if (m_png.isEmpty()) {
        return {};
    }
    // Each call decodes anew.
    QImage picture = QImage::fromData(m_png, "png");
    picture.setDevicePixelRatio(m_ratio);
    return picture;
}

void PinnedPictureView::fitToPicture() {
    resize(fittingSize());
}

QSize PinnedPictureView::fittingSize() const {
    const int border = 2 * frameWidth();
    return zoomedSize(m_pixelSize, m_ratio, m_zoomPercent) + QSize(border, border);
}

void PinnedPictureView::setZoom(int percent) {
    m_zoomPercent = percent;
    update();
}

const QImage& PinnedPictureView::shownPicture() {
    if (m_decoded.isNull()) {
        m_decoded = picture();
    }
    m_dropDecoded.start();
    return m_decoded;
}

void PinnedPictureView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QImage& shown = shownPicture();
    if (shown.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    if (m_zoomPercent == kNoZoomPercent) {
        painter.drawImage(contentsRect().topLeft(), shown);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoomPercent < kNoZoomPercent);
    // For example, 400 x 300 device pixels at ratio 2 and 50 % are drawn into 100 x 75.
    painter.drawImage(
        QRect(contentsRect().topLeft(), zoomedSize(m_pixelSize, m_ratio, m_zoomPercent)), shown);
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

} // namespace app::pins
