#include "capture/Mosaic.h"

#include <algorithm>
#include <cmath>

namespace capture {

namespace {

struct Sum {
    double r = 0, g = 0, b = 0, weight = 0;

    void add(QRgb pixel, double w) {
        r += qRed(pixel) * w;
        g += qGreen(pixel) * w;
        b += qBlue(pixel) * w;
        weight += w;
    }
    void add(const Sum& other, double w) {
        if (other.weight > 0) {
            r += other.r / other.weight * w;
            g += other.g / other.weight * w;
            b += other.b / other.weight * w;
            weight += w;
        }
    }
};

// The average of a run of pixels along one side outside the area; empty when
// that side lies off the picture.
Sum sideAverage(const QImage& picture, QPoint start, QPoint step, int count) {
    Sum sum;
    for (int i = 0; i < count; ++i) {
        const QPoint p = start + step * i;
        if (picture.valid(p)) {
            sum.add(picture.pixel(p), 1.0);
        }
    }
    return sum;
}

// A 32-bit mix (the finaliser of MurmurHash3): neighbouring blocks get
// unrelated jitter.
std::uint32_t mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

int channel(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

} // namespace

int mosaicBlockSize(QSize area) {
    const double side = std::sqrt(static_cast<double>(std::max(area.width(), 0)) *
                                  static_cast<double>(std::max(area.height(), 0)));
    return std::max(8, static_cast<int>(side / 20.0));
}

QImage mosaicFor(const QImage& picture, const QRect& requested, std::uint32_t key) {
    const QRect area = requested & picture.rect();
    if (area.isEmpty()) {
        return {};
    }
    // Only the pixels around the area are read, one at a time: a preview
    // step converts no whole screen.
    const QImage& source = picture;
    const int block = mosaicBlockSize(area.size());
    const int columns = (area.width() + block - 1) / block;
    const int rows = (area.height() + block - 1) / block;
    QImage out(area.size(), QImage::Format_RGB32);
    // One pixel outside each edge: nothing inside the area is read.
    const int above = area.top() - 1;
    const int below = area.bottom() + 1;
    const int leftOf = area.left() - 1;
    const int rightOf = area.right() + 1;
    for (int row = 0; row < rows; ++row) {
        const int y0 = area.top() + row * block;
        const int height = std::min(block, area.bottom() + 1 - y0);
        const Sum left = sideAverage(source, {leftOf, y0}, {0, 1}, height);
        const Sum right = sideAverage(source, {rightOf, y0}, {0, 1}, height);
        for (int column = 0; column < columns; ++column) {
            const int x0 = area.left() + column * block;
            const int width = std::min(block, area.right() + 1 - x0);
            const Sum top = sideAverage(source, {x0, above}, {1, 0}, width);
            const Sum bottom = sideAverage(source, {x0, below}, {1, 0}, width);
            // Each side weighs by nearness: the block's centre's distance to
            // the opposite side, as in a blend across the rectangle.
            const double cx = (column + 0.5) / columns;
            const double cy = (row + 0.5) / rows;
            Sum blend;
            blend.add(left, 1.0 - cx);
            blend.add(right, cx);
            blend.add(top, 1.0 - cy);
            blend.add(bottom, cy);
            QRgb colour = qRgb(128, 128, 128);
            if (blend.weight > 0) {
                const auto jitter =
                    static_cast<double>(mix(key ^ mix(static_cast<std::uint32_t>(row) * 65599u +
                                                      static_cast<std::uint32_t>(column))) %
                                        33) -
                    16.0;
                colour = qRgb(channel(blend.r / blend.weight + jitter),
                              channel(blend.g / blend.weight + jitter),
                              channel(blend.b / blend.weight + jitter));
            }
            const int localX = x0 - area.left();
            const int localY = y0 - area.top();
            for (int y = localY; y < localY + height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
                std::fill(line + localX, line + localX + width, colour);
            }
        }
    }
    return out;
}

} // namespace capture
