#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace widgets {

// Controls that have no window of their own: the window that holds them
// paints them over its drawing surface. They take no mouse input, so presses
// on them reach that window. Geometry is in the window's logical pixels,
// single precision.
class PaintedControl {
public:
    using Invalidate = std::function<void(const QRect&)>;
    virtual ~PaintedControl() = default;

    void setInvalidate(Invalidate invalidate) { m_invalidate = std::move(invalidate); }

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    void setLeft(float left) { move(left, m_top, m_width, m_height); }
    void setTop(float top) { move(m_left, top, m_width, m_height); }
    void setWidth(float width) { move(m_left, m_top, width, m_height); }
    void setHeight(float height) { move(m_left, m_top, m_width, height); }
    void move(float left, float top) { move(left, top, m_width, m_height); }
    void move(float left, float top, float width, float height);

    // The logical pixels the control covers when painted.
    virtual QRect paintBounds() const;
    virtual void paint(QPainter& painter) const = 0;

protected:
    void repaint() const;

private:
    bool m_visible = false;
    float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    Invalidate m_invalidate;
};

// A rectangle outline on its outermost device pixels, one device pixel
// wide, not filled.
class OutlineBox final : public PaintedControl {
public:
    void setColor(const QColor& color) { m_color = color; }
    QColor color() const { return m_color; }
    void paint(QPainter& painter) const override;

private:
    QColor m_color;
};

// One line of text on a transparent background.
class PaintedLabel final : public PaintedControl {
public:
    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color) { m_color = color; }
    void setFont(const QFont& font) { m_font = font; }
    const QFont& font() const { return m_font; }
    void paint(QPainter& painter) const override;

private:
    QString m_text;
    QColor m_color;
    QFont m_font;
};

// A small filled square (the resize handles).
class FilledBox final : public PaintedControl {
public:
    void setColor(const QColor& color) { m_color = color; }
    void paint(QPainter& painter) const override;

private:
    QColor m_color;
};

} // namespace widgets
