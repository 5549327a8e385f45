#include "app/pins/PinZoom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace app::pins {

int zoomStep(int percent, int notches) {
    const int* first = std::begin(kZoomSteps);
    const int* last = std::end(kZoomSteps) - 1;
    // The step at or above percent, then the moves from there.
    const int* at = std::lower_bound(first, last, percent);
    if (notches < 0 && *at > percent) {
        // Between two steps, the first notch down lands on the lower one.
        ++notches;
        at = std::max(first, at - 1);
    } else if (notches > 0 && *at > percent) {
        --notches;
    }
    const long target = std::clamp<long>((at - first) + notches, 0, last - first);
    return first[target];
}

int opacityStep(int percent, int notches) {
    return std::clamp(percent + notches * kOpacityStepPercent, kMinOpacityPercent, 100);
}

QSize zoomedSize(QSize picture, qreal ratio, int percent) {
    const qreal scale = percent / (100.0 * ratio);
    return {std::max(1, static_cast<int>(std::lround(picture.width() * scale))),
            std::max(1, static_cast<int>(std::lround(picture.height() * scale)))};
}

QRect zoomAround(const QRect& area, QPoint pointer, QSize newSize) {
    if (area.isEmpty()) {
        return {area.topLeft(), newSize};
    }
    // The pointer's place in the picture, as fractions of its size.
    const double fx = double(pointer.x() - area.x()) / area.width();
    const double fy = double(pointer.y() - area.y()) / area.height();
    const QPoint topLeft(pointer.x() - static_cast<int>(std::lround(fx * newSize.width())),
                         pointer.y() - static_cast<int>(std::lround(fy * newSize.height())));
    return {topLeft, newSize};
}

} // namespace app::pins
