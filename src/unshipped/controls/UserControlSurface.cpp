#include "unshipped/controls/UserControlSurface.h"

#include "unshipped/controls/ControlUnits.h"

#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <set>
#include <utility>

namespace unshipped::controls {

namespace {

Rgb fromQColor(const QColor& color) {
    return rgb(color.red(), color.green(), color.blue());
}

// The pixels of a focus frame: every other pixel of the outline, in the
// checkerboard the system's focus rectangle uses, each corner once.
std::set<std::pair<int, int>> focusFramePixels(const QRect& frame) {
    std::set<std::pair<int, int>> pixels;
    const int left = frame.left();
    const int top = frame.top();
    const int right = left + frame.width() - 1;
    const int bottom = top + frame.height() - 1;
    auto add = [&](int x, int y) {
        if ((x + y) % 2 == 0) {
            pixels.insert({x, y});
        }
    };
    for (int x = left; x <= right; ++x) {
        add(x, top);
        add(x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        add(left, y);
        add(right, y);
    }
    return pixels;
}

} // namespace

UserControlSurface::UserControlSurface(QWidget& window)
    : m_window(window), m_backColor(fromQColor(window.palette().color(QPalette::Button))),
      m_foreColor(fromQColor(window.palette().color(QPalette::ButtonText))),
      m_maskColor(m_backColor) {
    m_drawing.setMode(widgets::DrawingMode::Retained);
    m_drawing.setInvalidate([this](const QRect& area) { m_window.update(area); });
}

float UserControlSurface::width() const {
    return static_cast<float>(pixelsToTwips(m_window.width()));
}

float UserControlSurface::height() const {
    return static_cast<float>(pixelsToTwips(m_window.height()));
}

void UserControlSurface::cls() {
    const qreal ratio = m_window.devicePixelRatioF();
    QImage background(m_window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    background.setDevicePixelRatio(ratio);
    if (m_backStyle == kTransparent) {
        background.fill(Qt::transparent);
    } else {
        background.fill(toQColor(m_backColor));
    }
    m_drawing.setBackground(background);
    m_currentX = 0;
    m_currentY = 0;
}

void UserControlSurface::paintPicture(const unshipped::Picture& picture, const QRectF& twips) {
    if (picture.isNull()) {
        return;
    }
    const QRectF target(twipsToPixels(twips.x()), twipsToPixels(twips.y()),
                        twipsToPixels(twips.width()), twipsToPixels(twips.height()));
    // Every drawing here captures by value: with persistent drawing off the
    // surface keeps it and runs it at the next paint, long after this call.
    // Stretching keeps hard pixel edges (nearest pixel), as a stretched
    // block copy of a bitmap does, so cell borders do not blur.
    m_drawing.draw(target.toAlignedRect(), [target, image = picture.image()](QPainter& painter) {
        painter.drawImage(target, image);
    });
}

double UserControlSurface::textWidth(const QString& text) const {
    return pixelsToTwips(QFontMetricsF(font()).horizontalAdvance(text));
}

double UserControlSurface::textHeight(const QString&) const {
    return pixelsToTwips(QFontMetricsF(font()).height());
}

void UserControlSurface::print(const QString& text) {
    const QFont textFont = font();
    const QFontMetricsF metrics(textFont);
    const QPointF origin(twipsToPixels(m_currentX), twipsToPixels(m_currentY));
    const QRectF bounds(origin, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
    const QColor color = toQColor(m_foreColor);
    const qreal ascent = metrics.ascent();
    m_drawing.draw(bounds.toAlignedRect().adjusted(-1, -1, 1, 1),
                   [textFont, color, origin, ascent, text](QPainter& painter) {
                       painter.setFont(textFont);
                       painter.setPen(color);
                       painter.drawText(origin + QPointF(0, ascent), text);
                   });
    m_currentX = 0;
    m_currentY += static_cast<float>(textHeight(text));
}

void UserControlSurface::drawFocusRect(const QRect& pixels) {
    if (pixels.isEmpty()) {
        return;
    }
    // The colours inverted are those under the frame now, kept with the
    // drawing (a shared copy, no pixels duplicated) for when it runs.
    const QImage current = m_drawing.image();
    const qreal ratio = current.devicePixelRatio();
    m_drawing.draw(pixels, [current, ratio, pixels](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const auto& [x, y] : focusFramePixels(pixels)) {
            const QRect cell(x, y, 1, 1);
            const QPoint device = (QPointF(x, y) * ratio).toPoint();
            if (!current.valid(device)) {
                continue;
            }
            const QRgb was = current.pixel(device);
            painter.fillRect(cell, QColor::fromRgba(qRgba(255 - qRed(was), 255 - qGreen(was),
                                                          255 - qBlue(was), qAlpha(was))));
        }
    });
}

void UserControlSurface::setMaskColor(Rgb color) {
    m_maskColor = color;
    updateWindowMask();
}

void UserControlSurface::setBackStyle(qint16 style) {
    m_backStyle = style;
    updateWindowMask();
}

void UserControlSurface::setMaskPicture(const unshipped::Picture& picture) {
    m_maskPicture = picture;
    updateWindowMask();
}

QFont UserControlSurface::font() const {
    return m_window.font();
}

void UserControlSurface::setFont(const QFont& font) {
    m_window.setFont(font);
}

bool UserControlSurface::enabled() const {
    // The control's own setting; a disabled container does not change it.
    return !m_window.testAttribute(Qt::WA_ForceDisabled);
}

void UserControlSurface::setEnabled(bool enabled) {
    m_window.setEnabled(enabled);
}

void UserControlSurface::paint(QPainter& painter, const QRect& area) const {
    m_drawing.paint(painter, area);
}

void UserControlSurface::updateWindowMask() {
    if (m_backStyle != kTransparent || m_maskPicture.isNull()) {
        m_window.clearMask();
        return;
    }
    // The mask picture lies at the top left at its own size; whatever of the
    // window it does not cover is left out along with its mask-colour pixels.
    QImage picture = m_maskPicture.image().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = picture.devicePixelRatio();
    if (ratio != 1.0) {
        picture = picture.scaled((QSizeF(picture.size()) / ratio).toSize());
    }
    const QRgb key = toQColor(m_maskColor).rgb();
    QList<QRect> runs;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width();) {
            if (line[x] == key) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < picture.width() && line[x] != key) {
                ++x;
            }
            runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion visible;
    visible.setRects(runs.constData(), static_cast<int>(runs.size()));
    if (visible.isEmpty()) {
        // An empty mask means "no mask" to Qt, which would show the whole
        // window; a region outside the window shows none of it.
        visible = QRegion(-1, -1, 1, 1);
    }
    m_window.setMask(visible);
}

} // namespace unshipped::controls
