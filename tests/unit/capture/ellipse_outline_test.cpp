/*
 * Tests ellipseOutline, which returns the outline of the ellipse in a box as a list of rectangles.
 * pixelsOf expands the rectangles into a pixel set and counts pixels covered twice. reachable
 * flood-fills through the eight neighbours to check the outline is one connected piece. One test
 * sweeps many box sizes for these properties, and the other compares small boxes with exact pixel
 * patterns.
 */
#include "capture/EllipseOutline.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every pixel already in the set when its rectangle reaches it adds one overlap. The tests expect
// zero, so the rectangles must not overlap.
QSet<QPoint> pixelsOf(const QList<QRect>& runs, int* overlaps) {
    QSet<QPoint> pixels;
    *overlaps = 0;
    for (const QRect& run : runs) {
        for (int y = run.top(); y <= run.bottom(); ++y) {
            for (int x = run.left(); x <= run.right(); ++x) {
                if (pixels.contains(QPoint(x, y))) {
                    ++*overlaps;
                }
                pixels.insert(QPoint(x, y));
            }
        }
    }
    return pixels;
}

// Pixels reached from the first one through the eight around each.
qsizetype reachable(const QSet<QPoint>& pixels) {
    // Starts from whichever pixel the set yields first, so the set must not be empty. The caller
    // asserts that first. Using back and pop_back makes the search depth-first, which does not
    // change the count.
    QSet<QPoint> seen{*pixels.begin()};
    std::vector<QPoint> queue{*pixels.begin()};
    while (!queue.empty()) {
        const QPoint at = queue.back();
        queue.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint next = at + QPoint(dx, dy);
                if (pixels.contains(next) && !seen.contains(next)) {
                    seen.insert(next);
                    queue.push_back(next);
                }
            }
        }
    }
    return seen.size();
}

// Every box from 1 x 1 to 40 x 40, and flat, thin and large ones beyond:
// the outline stays in the box, touches its four sides, is one closed
// line, and is the same seen from either side.
TEST(EllipseOutline, EveryBox_InsideTouchingAllSidesConnectedAndSymmetric) {
    std::vector<QSize> sizes;
    for (int w = 1; w <= 40; ++w) {
        for (int h = 1; h <= 40; ++h) {
            sizes.emplace_back(w, h);
        }
    }
    for (QSize extra : {QSize(300, 3), QSize(500, 6), QSize(2, 700), QSize(3840, 2160)}) {
        sizes.push_back(extra);
    }
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        // The box is placed off the origin at (17, 5) so that offsets are exercised too.
        const QRect box(QPoint(17, 5), size);
        int overlaps = 0;
        const QSet<QPoint> pixels = pixelsOf(capture::ellipseOutline(box), &overlaps);
        ASSERT_FALSE(pixels.isEmpty());
        EXPECT_EQ(overlaps, 0);
        QRect ink;
        for (const QPoint p : pixels) {
            ink |= QRect(p, QSize(1, 1));
            // Reflection through the box centre. For a width of 7 the columns run 17 to 23, so x
            // 18 mirrors to 17 + 23 - 18 = 22.
            const QPoint mirrored(box.left() + box.right() - p.x(),
                                  box.top() + box.bottom() - p.y());
            ASSERT_TRUE(pixels.contains(QPoint(mirrored.x(), p.y())) &&
                        pixels.contains(QPoint(p.x(), mirrored.y())))
                << p.x() << "," << p.y();
        }
        // The bounding box of the drawn pixels equals the box, so the outline stays inside it and
        // touches all four sides.
        EXPECT_EQ(ink, box);
        // The outline is one piece only when the flood fill reaches every pixel.
        EXPECT_EQ(reachable(pixels), pixels.size());
    }
}

TEST(EllipseOutline, SmallBoxes_DrawTheKnownPixels) {
    struct Case {
        QSize size;
        std::vector<const char*> rows;
    };
    // In each row '#' marks a drawn pixel and '.' an empty one. A 2 x 5 box is filled entirely.
    const Case cases[] = {
        {{7, 7}, {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}},
        {{16, 4}, {"...##########...", "###..........###", "###..........###", "...##########..."}},
        {{9, 3}, {".#######.", "#.......#", ".#######."}},
        {{2, 5}, {"##", "##", "##", "##", "##"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        int overlaps = 0;
        const QSet<QPoint> pixels =
            pixelsOf(capture::ellipseOutline(QRect(QPoint(0, 0), c.size)), &overlaps);
        for (int y = 0; y < c.size.height(); ++y) {
            std::string row;
            for (int x = 0; x < c.size.width(); ++x) {
                row += pixels.contains(QPoint(x, y)) ? '#' : '.';
            }
            EXPECT_EQ(row, c.rows[static_cast<std::size_t>(y)]) << "row " << y;
        }
    }
}

} // namespace
