#include "capture/EllipseOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace capture {

namespace {

// The filled pixels of one row, as columns counted from the box's left.
struct Span {
    int first = 0, last = -1;
};

// Coordinates are doubled so that pixel centres are whole numbers: across a
// box `size` pixels wide, centre k of 0 .. size - 1 sits at 2k + 1 - size,
// and the box's sides at -size and size.
int doubledCentre(int index, int size) {
    return 2 * index + 1 - size;
}

// The filled span of row `row`: the columns whose centre X satisfies
// X^2 H^2 + Y^2 W^2 <= W^2 H^2, with at least the row's middle pixel(s), and
// the whole row where the middle column(s) need it.
Span filledSpan(int row, int width, int height) {
    const std::int64_t w = width, h = height;
    const std::int64_t y = doubledCentre(row, height);
    const int middleX = (width - 1) % 2; // the smallest |X| of any column
    if (std::abs(y) <= 1) {
        return {0, width - 1};
    }
    const std::int64_t limit = w * w * (h * h - y * y);
    auto inside = [&](std::int64_t x) { return x * x * h * h <= limit; };
    auto x = static_cast<std::int64_t>(std::sqrt(static_cast<double>(limit)) / height);
    while (x > 0 && !inside(x)) {
        --x;
    }
    while (inside(x + 1)) {
        ++x;
    }
    if ((x - middleX) % 2 != 0) {
        --x; // the nearest centre of this row's parity
    }
    x = std::clamp<std::int64_t>(x, middleX, width - 1);
    const int reach = static_cast<int>(x);
    return {(width - 1 - reach) / 2, (width - 1 + reach) / 2};
}

} // namespace

QList<QRect> ellipseOutline(const QRect& box) {
    const int width = box.width();
    const int height = box.height();
    QList<QRect> runs;
    if (width <= 0 || height <= 0) {
        return runs;
    }
    std::vector<Span> spans(static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        spans[static_cast<std::size_t>(row)] = filledSpan(row, width, height);
    }
    // A run continuing the one straight above it (the steep sides) lengthens
    // that rectangle instead of adding one. `previous` holds the rectangles
    // that reach the row above.
    std::vector<qsizetype> previous, current;
    auto add = [&](int row, int first, int last) {
        const QRect run(box.left() + first, box.top() + row, last - first + 1, 1);
        for (const qsizetype index : previous) {
            QRect& above = runs[index];
            if (above.left() == run.left() && above.width() == run.width()) {
                above.setBottom(run.bottom());
                current.push_back(index);
                return;
            }
        }
        runs.append(run);
        current.push_back(runs.size() - 1);
    };
    for (int row = 0; row < height; ++row) {
        const Span own = spans[static_cast<std::size_t>(row)];
        // Pixels inside both neighbours' spans have a filled pixel above and
        // below; of those, only the row's two ends are outline.
        Span inner;
        if (row > 0 && row < height - 1) {
            const Span above = spans[static_cast<std::size_t>(row - 1)];
            const Span below = spans[static_cast<std::size_t>(row + 1)];
            inner = {std::max(above.first, below.first), std::min(above.last, below.last)};
        }
        const int leftEnd = std::max(own.first, inner.first - 1);
        const int rightStart = std::min(own.last, inner.last + 1);
        if (inner.first > inner.last || leftEnd + 1 >= rightStart) {
            add(row, own.first, own.last);
        } else {
            add(row, own.first, leftEnd);
            add(row, rightStart, own.last);
        }
        previous.swap(current);
        current.clear();
    }
    return runs;
}

} // namespace capture
