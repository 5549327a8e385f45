/*
 * Implements the surface's two drawing paths. With autoRedraw on, operations paint into the
 * backing image at once. With it off, they are stored with their bounds and replayed over the
 * image whenever a paint touches them. Each change reports its logical area through the invalidate
 * callback, and paint() scales that area to device pixels.
 */
#include "platform/FormSurface.h"

#include <cmath>

namespace platform {

void FormSurface::setPicture(const QImage& picture) {
    m_picture = picture;
    m_image = picture; // shared until the first drawing detaches it
    invalidate(QRect(QPoint(0, 0), logicalSize()));
}

void FormSurface::cls() {
    if (m_autoRedraw) {
        // The whole window repaints from the backing image, so what was
        // drawn straight onto it goes as well.
        m_direct.clear();
        m_image = m_picture;
        invalidate(QRect(QPoint(0, 0), logicalSize()));
        return;
    }
    // Only the union of the stored drawings' bounds is repainted; with none stored the rect stays
    // empty and invalidate() does nothing.
    QRect dirty;
    for (const auto& drawing : m_direct) {
        dirty |= drawing.bounds;
    }
    m_direct.clear();
    invalidate(dirty);
}

void FormSurface::draw(const QRect& bounds, const DrawOp& op) {
    if (m_autoRedraw) {
        QPainter painter(&m_image);
        op(painter);
    } else {
        m_direct.push_back({bounds, op});
    }
    invalidate(bounds);
}

Rgb FormSurface::pixel(int x, int y) const {
    const qreal ratio = m_image.devicePixelRatio();
    // Logical to device pixels: at ratio 1.5, logical x 3 maps to device column 4, the floor of
    // 4.5.
    const int px = static_cast<int>(std::floor(x * ratio));
    const int py = static_cast<int>(std::floor(y * ratio));
    if (m_image.isNull() || x < 0 || y < 0 || !m_image.valid(px, py)) {
        return 0xFFFFFFFFu;
    }
    const QRgb c = m_image.pixel(px, py);
    return rgb(qRed(c), qGreen(c), qBlue(c));
}

void FormSurface::paint(QPainter& painter, const QRect& area) const {
    if (!m_image.isNull()) {
        const qreal ratio = m_image.devicePixelRatio();
        const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                            area.height() * ratio);
        painter.drawImage(QRectF(area), m_image, source);
    }
    for (const auto& drawing : m_direct) {
        // Each stored drawing runs between save and restore, so pen, brush or transform changes it
        // makes cannot carry into the next one.
        if (drawing.bounds.intersects(area)) {
            painter.save();
            drawing.op(painter);
            painter.restore();
        }
    }
}

QSize FormSurface::logicalSize() const {
    if (m_image.isNull()) {
        return {};
    }
    return (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
}

void FormSurface::invalidate(const QRect& area) const {
    if (m_invalidate && !area.isEmpty()) {
        m_invalidate(area);
    }
}

} // namespace platform
