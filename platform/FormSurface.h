#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// A form's drawing surface with persistent drawing:
//  - picture(): the background picture the surface is cleared from;
//  - image():   the persistent backing image, which repaints the window;
//  - drawing with autoRedraw on goes into image(); with it off it goes
//    straight onto the window (the direct layer) and lasts until cls().
// Pictures are kept at device resolution; coordinates are logical pixels.
//
// The backing image and the picture are two full-size buffers once drawing
// has begun, and they stay allocated: making the image the picture and
// clearing the image back to the picture copy only the area drawn since the
// two were last equal, so neither a commit nor a cleared preview allocates
// or repaints a whole screen (33 MB at 3840 x 2160).
class FormSurface {
public:
    using DrawOp = std::function<void(QPainter&)>;
    using Invalidate = std::function<void(const QRect&)>;

    // Called with the logical area that must be repainted after a change.
    void setInvalidate(Invalidate invalidate) { m_invalidate = std::move(invalidate); }

    // Picture = picture: also resets the backing image to it.
    void setPicture(const QImage& picture);
    // Picture = Image: what was drawn becomes the new background.
    void pictureFromImage();

    const QImage& picture() const { return m_picture; }
    const QImage& image() const { return m_image; }

    bool autoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool on) { m_autoRedraw = on; }

    // With autoRedraw on: the backing image goes back to the background
    // picture. Off: what was drawn straight onto the window is erased.
    void cls();

    // Draws with the surface's current target; `bounds` is the logical area
    // the drawing may touch (it is repainted).
    void draw(const QRect& bounds, const DrawOp& op);

    // The colour of a logical pixel of the backing image, or nothing for a
    // point outside it.
    std::optional<QRgb> pixel(int x, int y) const;

    // Paints the surface's `area` (logical) onto a window painter.
    void paint(QPainter& painter, const QRect& area) const;

    QSize logicalSize() const;
    qreal devicePixelRatio() const { return m_image.devicePixelRatio(); }

private:
    void invalidate(const QRect& area) const;
    bool imageIsPicture() const;
    // Copies the drawn area from one buffer into the other in place, when
    // `to` can take it without a new allocation; false when it cannot.
    bool copyDrawnArea(const QImage& from, QImage& to) const;

    QImage m_picture;
    QImage m_image;
    bool m_autoRedraw = false;
    // Logical area where the backing image may differ from the picture.
    QRect m_drawn;
    struct DirectDrawing {
        QRect bounds;
        DrawOp op;
    };
    std::vector<DirectDrawing> m_direct;
    Invalidate m_invalidate;
};

} // namespace platform
