/*
 * Tests two helpers of the Wayland backend. outputScale works out an output's scale from its size
 * in pixels and its logical size on the desktop. uprightPicture turns a buffer given with an
 * output transform back upright by moving its pixels.
 */
#include "platform/wayland/OutputScale.h"
#include "platform/wayland/UprightPicture.h"

#include <gtest/gtest.h>

namespace {

using platform::wayland::outputScale;
using platform::wayland::uprightPicture;

// Logical sizes here are the rounded or truncated ones compositors report, so the expected scale
// is not the plain quotient. For example, 1366 / 1093 is about 1.2498 and 81 / 40 is 2.025, yet
// 1.25 and 2 are expected.
TEST(OutputScale, IsTheCompositorsScaleWhereQtRoundsItUp) {
    const struct {
        const char* name;
        QSize pixels, logical;
        qreal scale;
    } cases[] = {
        {"1.5", {1920, 1080}, {1280, 720}, 1.5},
        // sway truncates 1092.8 x 614.4; KWin rounds the width up.
        {"1.25, truncated", {1366, 768}, {1092, 614}, 1.25},
        {"1.25, rounded", {1366, 768}, {1093, 614}, 1.25},
        {"1.75", {2560, 1600}, {1462, 914}, 1.75},
        {"a third", {1920, 1080}, {1440, 810}, 160.0 / 120},
        {"2, an odd width truncated", {81, 60}, {40, 30}, 2.0},
        {"1", {1920, 1080}, {1920, 1080}, 1.0},
        // An output turned on its side, its picture upright.
        {"1.5 turned", {1080, 1920}, {720, 1280}, 1.5},
        {"not this output's picture: the longer side's quotient",
         {600, 300},
         {1280, 720},
         600.0 / 1280},
        {"no size on the desktop", {1920, 1080}, {0, 0}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(outputScale(c.pixels, c.logical), c.scale);
    }
}

TEST(UprightPicture, EachTransformIsUndoneByMovingPixels) {
    // 3 x 2, every pixel distinct: row y, column x is (x, y, 0).
    QImage buffer(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Each pixel holds its own column and row, so the first pixel is black and the last is
            // qRgb(2, 1, 0) wherever the transform moves them.
            buffer.setPixel(x, y, qRgb(x, y, 0));
        }
    }
    const struct {
        int transform;
        QSize size;
        // Where the buffer's first pixel (its top-left) and its last end up.
        QPoint first, last;
    } cases[] = {
        {0, {3, 2}, {0, 0}, {2, 1}}, {1, {2, 3}, {1, 0}, {0, 2}}, // 90
        {2, {3, 2}, {2, 1}, {0, 0}},                              // 180
        {3, {2, 3}, {0, 2}, {1, 0}},                              // 270
        {4, {3, 2}, {2, 0}, {0, 1}},                              // mirrored
        {5, {2, 3}, {0, 0}, {1, 2}},                              // mirrored, then 90
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transform);
        const QImage upright = uprightPicture(buffer, c.transform);
        // Transforms 1, 3 and 5 swap width and height, turning the 3 x 2 buffer into 2 x 3.
        ASSERT_EQ(upright.size(), c.size);
        EXPECT_EQ(upright.pixel(c.first), qRgb(0, 0, 0));
        EXPECT_EQ(upright.pixel(c.last), qRgb(2, 1, 0));
    }
}

} // namespace
