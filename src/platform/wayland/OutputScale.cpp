#include "platform/wayland/OutputScale.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::wayland {

namespace {

// The fractional-scale protocol's unit of scale.
constexpr int kScaleUnits = 120;

struct Range {
    double low;  // excluded
    double high; // included
};

// The scales at which `pixels` make `logical` pixels of the desktop, truncated or
// rounded: pixels / scale lies in [logical - 0.5, logical + 1).
Range scalesFor(int pixels, int logical) {
    return {pixels / (logical + 1.0), pixels / (logical - 0.5)};
}

} // namespace

qreal outputScale(QSize pixels, QSize logical) {
    if (logical.isEmpty() || pixels.isEmpty()) {
        return 1.0;
    }
    const Range across = scalesFor(pixels.width(), logical.width());
    const Range down = scalesFor(pixels.height(), logical.height());
    const double low = std::max(across.low, down.low) * kScaleUnits;
    const double high = std::min(across.high, down.high) * kScaleUnits;
    int best = 0;
    for (int units = static_cast<int>(std::floor(low)) + 1; units <= high; ++units) {
        if (best == 0 || std::gcd(units, kScaleUnits) > std::gcd(best, kScaleUnits)) {
            best = units;
        }
    }
    if (best > 0) {
        return qreal(best) / kScaleUnits;
    }
    return pixels.width() >= pixels.height() ? qreal(pixels.width()) / logical.width()
                                             : qreal(pixels.height()) / logical.height();
}

} // namespace platform::wayland
