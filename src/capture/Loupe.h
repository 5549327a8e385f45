#pragma once

#include "widgets/PaintedControls.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <optional>

namespace capture {

// The magnifier beside the pointer while a region is drawn out or a handle
// dragged: the frozen picture's pixels around the pointer enlarged (see
// LoupePlacement.h for its size and place), a cross on the pixel under the
// pointer and that pixel's colour as "#RRGGBB" in a band below. It is one of
// the painted controls: it exists only on screen, never in the overlay's
// picture, so no copy or save can hold it.
class Loupe final : public widgets::PaintedControl {
public:
    // The band under the enlarged pixels that holds the colour text.
    static constexpr int kTextBandHeight = 18;

    // Shows the pixels of `picture` around its device pixel `pixel`, beside
    // the pointer at `pointer` (logical pixels) and inside `screen`.
    void showAt(const QImage& picture, QPoint pixel, QPoint pointer, const QRect& screen);
    // The colour of the pixel under the pointer; nothing off the picture.
    std::optional<QRgb> color() const { return m_color; }
    void paint(QPainter& painter) const override;

private:
    // The kLoupeSourcePixels square around the pointer's pixel, black where
    // it runs off the picture.
    QImage m_patch;
    std::optional<QRgb> m_color;
};

} // namespace capture
