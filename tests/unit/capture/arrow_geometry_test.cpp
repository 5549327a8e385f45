/*
 * Tests the arrow routine, which emits its strokes through a LineTarget. RecordingTarget keeps
 * each Line call in order, so the two head strokes and the shaft can be checked for coordinates
 * and colour. PainterLineTarget draws the same strokes into a QImage, which checks that the head
 * is open and that arrowBounds covers every painted pixel. arrowHead's stroke length and the
 * zero-length case are checked on their own.
 */
#include "capture/Arrow.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct DrawnLine {
    float x1, y1, x2, y2;
    QColor color;
};

// Appends every Line call, so tests can check the order and arguments of the strokes.
class RecordingTarget final : public capture::LineTarget {
public:
    void Line(float x1, float y1, float x2, float y2, const QColor& color) override {
        lines.push_back({x1, y1, x2, y2, color});
    }
    std::vector<DrawnLine> lines;
};

// One case: tail (x1, y1), tip (x2, y2), and the expected start points of the two head strokes.
struct ArrowCase {
    const char* name;
    float x1, y1, x2, y2;
    float p1x, p1y, p2x, p2y;
};

// The head reaches HeadLength back along the shaft and half of it sideways,
// also for an arrow shorter than its head.
const ArrowCase kCases[] = {
    {"right", 0, 0, 100, 0, 90, 5, 90, -5},        {"down", 0, 0, 0, 100, -5, 90, 5, 90},
    {"left", 100, 0, 0, 0, 10, -5, 10, 5},         {"shorterThanHead", 0, 0, 3, 0, -7, 5, -7, -5},
    {"offOrigin", 50, 40, 50, 10, 55, 20, 45, 20},
};

// For "right" with HeadLength 10, the head starts 10 back from the tip at x 90 and 5 to each side,
// giving (90, 5) and (90, -5). For "shorterThanHead" it reaches behind the tail to x -7.
TEST(Arrow, HeadAndShaft_MatchWorkedValues) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingTarget target;
        capture::Arrow(target, c.x1, c.y1, c.x2, c.y2, 10.0f, QColor(0, 0, 255));
        // The order is fixed: the two head strokes, each ending at the tip, then the shaft from
        // tail to tip.
        ASSERT_EQ(target.lines.size(), 3u);
        const auto& first = target.lines[0];
        const auto& second = target.lines[1];
        const auto& shaft = target.lines[2];
        EXPECT_FLOAT_EQ(first.x1, c.p1x);
        EXPECT_FLOAT_EQ(first.y1, c.p1y);
        EXPECT_FLOAT_EQ(second.x1, c.p2x);
        EXPECT_FLOAT_EQ(second.y1, c.p2y);
        for (const auto& stroke : {first, second}) {
            EXPECT_EQ(stroke.x2, c.x2);
            EXPECT_EQ(stroke.y2, c.y2);
        }
        EXPECT_EQ(shaft.x1, c.x1);
        EXPECT_EQ(shaft.y1, c.y1);
        EXPECT_EQ(shaft.x2, c.x2);
        EXPECT_EQ(shaft.y2, c.y2);
        for (const auto& line : target.lines) {
            EXPECT_EQ(line.color, QColor(0, 0, 255));
        }
    }
}

// A tail on the tip gives no direction, so no stroke is emitted and the bounds are empty.
TEST(Arrow, TailOnTip_DrawsNothing) {
    RecordingTarget target;
    capture::Arrow(target, 100, 100, 100, 100, 10.0f, QColor(255, 0, 0));
    EXPECT_TRUE(target.lines.empty());
    EXPECT_TRUE(capture::arrowBounds(100, 100, 100, 100, 10.0f).isEmpty());
}

// Each head stroke goes 10 back and 5 sideways, so it is sqrt(100 + 25) = 10 * sqrt(1.25), about
// 11.18 long. This is checked on a slanted arrow, for both strokes.
TEST(Arrow, HeadStrokes_AreHeadLengthTimesSqrtOneQuarterLong) {
    const auto head = capture::arrowHead(13.5f, 7.25f, 201.0f, 143.0f, 10.0f);
    ASSERT_TRUE(head);
    const double length = std::hypot(head->p1x - 201.0, head->p1y - 143.0);
    EXPECT_NEAR(length, 10.0 * std::sqrt(1.25), 1e-4);
    EXPECT_NEAR(std::hypot(head->p2x - 201.0, head->p2y - 143.0), length, 1e-4);
}

TEST(Arrow, PaintedOnPicture_StrokesOnlyWithinBoundsAndNoFill) {
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The painter lives in its own block so it finishes before the pixels are read.
        QPainter painter(&picture);
        capture::PainterLineTarget target(painter);
        capture::Arrow(target, 5, 20, 45, 20, 10.0f, QColor(0, 0, 255));
    }
    const QRgb blue = qRgb(0, 0, 255);
    for (int x = 5; x <= 45; ++x) {
        EXPECT_EQ(picture.pixel(x, 20), blue) << x;
    }
    // The arrow from (5, 20) to (45, 20) has its head 10 back at x 35 and 5 either side.
    EXPECT_EQ(picture.pixel(35, 25), blue); // P1
    EXPECT_EQ(picture.pixel(35, 15), blue); // P2
    EXPECT_EQ(picture.pixel(37, 18), qRgb(255, 255, 255)) << "the head is open";
    const QRect bounds = capture::arrowBounds(5, 20, 45, 20, 10.0f);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!bounds.contains(x, y)) {
                ASSERT_EQ(picture.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    }
}

} // namespace
