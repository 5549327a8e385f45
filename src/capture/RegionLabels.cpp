#include "capture/RegionLabels.h"

#include "capture/OverlayContext.h"
#include "capture/OverlayControls.h"
#include "capture/RegionPixels.h"

namespace capture {

namespace {
QString singleText(float value) {
    // Seven significant digits is what a float holds; a huge size shows its
    // exponent in capitals ("1.5E+07"), which reads as a number next to the
    // lower-case "x" between width and height.
    return QString::number(static_cast<double>(value), 'g', 7).toUpper();
}
} // namespace

QString sizeText(float width, float height) {
    return singleText(width) + QLatin1Char('x') + singleText(height);
}

QString regionSizeText(const OverlayContext& context) {
    const QRect pixels = regionPixels(context);
    return sizeText(static_cast<float>(pixels.width()), static_cast<float>(pixels.height()));
}

void placeLabels(OverlayControls& controls, float left, float top) {
    controls.sizeLabel.move(left + 2, top + 2);
    controls.colorLabel.move(left + 2, controls.sizeLabel.top() + controls.sizeLabel.height() + 2);
}

} // namespace capture
