#include "capture/Loupe.h"

#include "capture/LoupePlacement.h"
#include "capture/OverlayLook.h"

#include <QPainter>

namespace capture {

namespace {
constexpr QRgb kFrameColor = qRgb(255, 255, 255);
constexpr QRgb kCrossColor = qRgba(0, 122, 236, 160);
constexpr QRgb kBandColor = qRgb(32, 32, 32);
} // namespace

void Loupe::showAt(const QImage& picture, QPoint pixel, QPoint pointer, const QRect& screen) {
    // QImage::copy fills what lies beyond the picture with zeros: a black
    // border at the screen's edges rather than stretched edge pixels.
    m_patch = picture.copy(loupeSourceRect(pixel)).convertToFormat(QImage::Format_RGB32);
    m_patch.setDevicePixelRatio(1.0);
    m_color = picture.valid(pixel) ? std::optional<QRgb>(picture.pixel(pixel)) : std::nullopt;
    const QRect place =
        placeLoupe(pointer, QSize(kLoupeSide, kLoupeSide + kTextBandHeight), screen);
    const QRect before = paintBounds();
    move(static_cast<float>(place.x()), static_cast<float>(place.y()),
         static_cast<float>(place.width()), static_cast<float>(place.height()));
    // Held against an edge the loupe stays in place while its pixels change.
    if (paintBounds() == before) {
        repaint();
    }
    show();
}

void Loupe::paint(QPainter& painter) const {
    const QRect area(static_cast<int>(left()), static_cast<int>(top()), kLoupeSide, kLoupeSide);
    painter.save();
    // Each source pixel a sharp block: no smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, m_patch);
    constexpr int centre = kLoupeSourcePixels / 2 * kLoupeZoom;
    const QColor cross = QColor::fromRgba(kCrossColor);
    // The cross runs along the centre pixel's row and column and leaves the
    // pixel itself clear, framed, so its colour stays readable.
    painter.fillRect(area.left(), area.top() + centre + kLoupeZoom / 2 - 1, centre, 2, cross);
    painter.fillRect(area.left() + centre + kLoupeZoom, area.top() + centre + kLoupeZoom / 2 - 1,
                     centre, 2, cross);
    painter.fillRect(area.left() + centre + kLoupeZoom / 2 - 1, area.top(), 2, centre, cross);
    painter.fillRect(area.left() + centre + kLoupeZoom / 2 - 1, area.top() + centre + kLoupeZoom, 2,
                     centre, cross);
    painter.setPen(QColor(kRegionColor));
    painter.drawRect(area.left() + centre, area.top() + centre, kLoupeZoom - 1, kLoupeZoom - 1);
    const QRect band(area.left(), area.bottom() + 1, kLoupeSide, kTextBandHeight);
    painter.fillRect(band, QColor(kBandColor));
    painter.setPen(QColor(kFrameColor));
    painter.drawText(band, Qt::AlignCenter, m_color ? loupeColorText(*m_color) : QString());
    painter.drawRect(area.left(), area.top(), kLoupeSide - 1, kLoupeSide + kTextBandHeight - 1);
    painter.restore();
}

} // namespace capture
