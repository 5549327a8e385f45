#include "widgets/DrawingSurface.h"

#include <cmath>
#include <cstring>

namespace widgets {

namespace {

// A drawing's bounds in device pixels, with room for antialiased edges and
// rounding at fractional pixel ratios.
QRect deviceArea(const QRect& logical, const QImage& image) {
    const qreal ratio = image.devicePixelRatio();
    const QRectF scaled(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                        logical.height() * ratio);
    return scaled.toAlignedRect().adjusted(-2, -2, 2, 2) & image.rect();
}

} // namespace

void DrawingSurface::setBackground(const QImage& picture) {
    m_background = picture;
    m_image = picture; // shared until the first drawing detaches it
    m_drawn = QRect();
    invalidate(QRect(QPoint(0, 0), logicalSize()));
}

bool DrawingSurface::imageIsBackground() const {
    return m_image.constBits() == m_background.constBits();
}

bool DrawingSurface::copyDrawnArea(const QImage& from, QImage& to) const {
    if (!to.isDetached() || to.size() != from.size() || to.format() != from.format() ||
        to.bytesPerLine() != from.bytesPerLine() ||
        to.devicePixelRatio() != from.devicePixelRatio()) {
        return false;
    }
    const QRect area = deviceArea(m_drawn, from);
    if (area.isEmpty()) {
        return true;
    }
    const qsizetype offset = static_cast<qsizetype>(area.x()) * from.depth() / 8;
    const qsizetype length = static_cast<qsizetype>(area.width()) * from.depth() / 8;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memcpy(to.scanLine(y) + offset, from.constScanLine(y) + offset,
                    static_cast<std::size_t>(length));
    }
    return true;
}

void DrawingSurface::commitDrawing() {
    if (!imageIsBackground() && !copyDrawnArea(m_image, m_background)) {
        // The background's buffer is shared (the frozen screen, a restored
        // snapshot): the background gets a buffer of its own now, and from then
        // on both are reused. Sharing the image's would only move the copy
        // to the next drawing.
        QImage own = m_image.copy();
        m_background = own.isNull() ? m_image : std::move(own);
    }
    m_drawn = QRect();
}

void DrawingSurface::clear() {
    QRect dirty;
    for (const auto& drawing : m_direct) {
        dirty |= drawing.bounds;
    }
    m_direct.clear();
    if (m_mode == DrawingMode::Retained) {
        // The retained image goes back to the background where it was drawn on.
        if (!imageIsBackground() && !m_drawn.isEmpty()) {
            if (!copyDrawnArea(m_background, m_image)) {
                m_image = m_background;
            }
            dirty |= m_drawn;
        }
        m_drawn = QRect();
    }
    invalidate(dirty);
}

void DrawingSurface::draw(const QRect& bounds, const DrawOp& op) {
    if (m_mode == DrawingMode::Retained) {
        QPainter painter(&m_image);
        op(painter);
        m_drawn |= bounds;
    } else {
        m_direct.push_back({bounds, op});
    }
    invalidate(bounds);
}

std::optional<QRgb> DrawingSurface::pixel(int x, int y) const {
    const qreal ratio = m_image.devicePixelRatio();
    const int px = static_cast<int>(std::floor(x * ratio));
    const int py = static_cast<int>(std::floor(y * ratio));
    if (m_image.isNull() || x < 0 || y < 0 || !m_image.valid(px, py)) {
        return std::nullopt;
    }
    return m_image.pixel(px, py);
}

void DrawingSurface::paint(QPainter& painter, const QRect& area) const {
    if (!m_image.isNull()) {
        const qreal ratio = m_image.devicePixelRatio();
        const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                            area.height() * ratio);
        painter.drawImage(QRectF(area), m_image, source);
    }
    for (const auto& drawing : m_direct) {
        if (drawing.bounds.intersects(area)) {
            painter.save();
            drawing.op(painter);
            painter.restore();
        }
    }
}

QSize DrawingSurface::logicalSize() const {
    if (m_image.isNull()) {
        return {};
    }
    return (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
}

void DrawingSurface::invalidate(const QRect& area) const {
    if (m_invalidate && !area.isEmpty()) {
        m_invalidate(area);
    }
}

} // namespace widgets
