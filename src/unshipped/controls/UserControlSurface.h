#pragma once

#include "unshipped/Picture.h"
#include "unshipped/controls/ControlUnits.h"
#include "widgets/DrawingSurface.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace unshipped::controls {

// The drawing surface of a user control: its window plus what the form
// runtime keeps for it — a persistent backing image, back and fore colours,
// a background style, a mask picture and a text position. Lengths are twips
// (15 to a pixel), as they are on every surface of the forms.
//
// With the transparent background style (0) a clear leaves the backing image
// transparent, so the container shows through wherever nothing is painted,
// and a mask picture cuts the window's outline: its pixels of the mask colour
// are left out of the window. Without a mask picture nothing is cut.
class UserControlSurface {
public:
    static constexpr qint16 kTransparent = 0;
    static constexpr qint16 kOpaque = 1;
    // The draw mode a new surface has: plain copy with the pen.
    static constexpr qint16 kCopyPen = 13;

    explicit UserControlSurface(QWidget& window);

    QWidget& window() const { return m_window; }

    // The control's size in twips.
    float width() const;
    float height() const;

    // Clears the backing image to the background (the back colour, or
    // transparent with the transparent style) at the window's current size,
    // and puts the text position back at the top left.
    void cls();
    // Paints `picture` stretched into `twips` (left, top, width, height).
    void paintPicture(const unshipped::Picture& picture, const QRectF& twips);
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;
    // Prints `text` at the text position with the font and fore colour; the
    // text position moves to the start of the next line.
    void print(const QString& text);
    // Inverts a dotted frame just inside `pixels` (right and bottom
    // exclusive). Inverting twice restores the picture.
    void drawFocusRect(const QRect& pixels);

    float currentX() const { return m_currentX; }
    float currentY() const { return m_currentY; }
    void setCurrentX(float twips) { m_currentX = twips; }
    void setCurrentY(float twips) { m_currentY = twips; }

    // The persistent backing image (the surface's Image), and the object
    // that draws into it (its device context).
    const QImage& image() const { return m_drawing.image(); }
    widgets::DrawingSurface& deviceContext() { return m_drawing; }

    Rgb backColor() const { return m_backColor; }
    void setBackColor(Rgb color) { m_backColor = color; }
    Rgb foreColor() const { return m_foreColor; }
    void setForeColor(Rgb color) { m_foreColor = color; }
    Rgb maskColor() const { return m_maskColor; }
    void setMaskColor(Rgb color);
    qint16 backStyle() const { return m_backStyle; }
    void setBackStyle(qint16 style);
    qint16 drawMode() const { return m_drawMode; }
    void setDrawMode(qint16 mode) { m_drawMode = mode; }
    const unshipped::Picture& maskPicture() const { return m_maskPicture; }
    void setMaskPicture(const unshipped::Picture& picture);
    // Font and enabled state are the window's own.
    QFont font() const;
    void setFont(const QFont& font);
    bool enabled() const;
    void setEnabled(bool enabled);

    // Paints `area` (logical pixels) of the surface onto the window.
    void paint(QPainter& painter, const QRect& area) const;

private:
    void updateWindowMask();

    QWidget& m_window;
    widgets::DrawingSurface m_drawing;
    Rgb m_backColor;
    Rgb m_foreColor;
    Rgb m_maskColor;
    qint16 m_backStyle = kOpaque;
    qint16 m_drawMode = kCopyPen;
    unshipped::Picture m_maskPicture;
    float m_currentX = 0;
    float m_currentY = 0;
};

} // namespace unshipped::controls
