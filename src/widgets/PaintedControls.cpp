#include "widgets/PaintedControls.h"

#include "common/Units.h"

#include <QPainter>
#include <cmath>

namespace widgets {

void PaintedControl::setVisible(bool visible) {
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    if (m_invalidate) {
        m_invalidate(paintBounds());
    }
}

void PaintedControl::move(float left, float top, float width, float height) {
    if (left == m_left && top == m_top && width == m_width && height == m_height) {
        return;
    }
    const QRect before = paintBounds();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    if (m_visible && m_invalidate) {
        m_invalidate(before);
        m_invalidate(paintBounds());
    }
}

QRect PaintedControl::paintBounds() const {
    // One pixel of slack on every side covers rounding of fractional edges.
    const int l = static_cast<int>(std::floor(m_left)) - 1;
    const int t = static_cast<int>(std::floor(m_top)) - 1;
    const int r = static_cast<int>(std::ceil(m_left + m_width)) + 1;
    const int b = static_cast<int>(std::ceil(m_top + m_height)) + 1;
    return QRect(QPoint(l, t), QPoint(r, b));
}

void PaintedControl::repaint() const {
    if (m_visible && m_invalidate) {
        m_invalidate(paintBounds());
    }
}

void OutlineBox::paint(QPainter& painter) const {
    // The painter's scale, not its device's ratio: painting redirected into
    // a picture (QWidget::render) reports the widget as its device.
    const double scale = painter.deviceTransform().m11();
    const double ratio = scale > 0 ? scale : 1.0;
    const QRect pixels = common::devicePixelRect(left(), top(), width(), height(), ratio);
    const int w = pixels.width();
    const int h = pixels.height();
    if (w <= 0 && h <= 0) {
        return;
    }
    // A one-device-pixel line on the shape's outermost device pixels, drawn
    // as four fills whose edges fall on whole device pixels: a pen would
    // round fractional logical coordinates its own way.
    const auto fill = [&](int x, int y, int fw, int fh) {
        painter.fillRect(QRectF(x / ratio, y / ratio, fw / ratio, fh / ratio), m_color);
    };
    const int fw = std::max(w, 1);
    const int fh = std::max(h, 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    fill(pixels.left(), pixels.top(), fw, 1);
    fill(pixels.left(), pixels.top() + fh - 1, fw, 1);
    fill(pixels.left(), pixels.top(), 1, fh);
    fill(pixels.left() + fw - 1, pixels.top(), 1, fh);
    painter.restore();
}

void PaintedLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    repaint();
}

void PaintedLabel::paint(QPainter& painter) const {
    painter.setPen(m_color);
    painter.setFont(m_font);
    painter.drawText(QRectF(left(), top(), width(), height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

void FilledBox::paint(QPainter& painter) const {
    painter.fillRect(QRectF(left(), top(), width(), height()), m_color);
}

} // namespace widgets
