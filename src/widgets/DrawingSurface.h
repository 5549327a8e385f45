#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

namespace widgets {

// Whether drawing is kept in the retained image (it repaints the window and
// becomes part of the picture) or is a preview painted over the window until
// the next clear().
enum class DrawingMode { Retained, Preview };

// A window's drawing surface with a retained image:
//  - background(): the picture the retained image is cleared back to;
//  - image():      the retained image, which repaints the window;
//  - drawing in Retained mode goes into image(); in Preview mode it goes
//    straight onto the window and lasts until clear().
// Pictures are kept at device resolution; coordinates are logical pixels.
//
// The retained image and the background are two full-size buffers once
// drawing has begun, and they stay allocated: committing the image to the
// background and clearing the image back to it copy only the area drawn
// since the two were last equal, so neither a commit nor a cleared preview
// allocates or repaints a whole screen (33 MB at 3840 x 2160).
class DrawingSurface {
public:
    using DrawOp = std::function<void(QPainter&)>;
    using Invalidate = std::function<void(const QRect&)>;

    // Called with the logical area that must be repainted after a change.
    void setInvalidate(Invalidate invalidate) { m_invalidate = std::move(invalidate); }

    // A new background; the retained image goes back to it.
    void setBackground(const QImage& picture);
    // What was drawn into the retained image becomes the new background.
    void commitDrawing();

    const QImage& background() const { return m_background; }
    const QImage& image() const { return m_image; }

    DrawingMode mode() const { return m_mode; }
    void setMode(DrawingMode mode) { m_mode = mode; }

    // Erases the preview; in Retained mode the retained image also goes back
    // to the background.
    void clear();

    // Draws with the surface's current target; `bounds` is the logical area
    // the drawing may touch (it is repainted).
    void draw(const QRect& bounds, const DrawOp& op);

    // The colour of a logical pixel of the retained image, or nothing for a
    // point outside it.
    std::optional<QRgb> pixel(int x, int y) const;

    // Paints the surface's `area` (logical) onto a window painter.
    void paint(QPainter& painter, const QRect& area) const;

    QSize logicalSize() const;
    qreal devicePixelRatio() const { return m_image.devicePixelRatio(); }

private:
    void invalidate(const QRect& area) const;
    bool imageIsBackground() const;
    // Copies the drawn area from one buffer into the other in place, when
    // `to` can take it without a new allocation; false when it cannot.
    bool copyDrawnArea(const QImage& from, QImage& to) const;

    QImage m_background;
    QImage m_image;
    DrawingMode m_mode = DrawingMode::Preview;
    // Logical area where the retained image may differ from the background.
    QRect m_drawn;
    struct DirectDrawing {
        QRect bounds;
        DrawOp op;
    };
    std::vector<DirectDrawing> m_direct;
    Invalidate m_invalidate;
};

} // namespace widgets
