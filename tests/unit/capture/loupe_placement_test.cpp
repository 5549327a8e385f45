/*
 * Tests, without a window, where placeLoupe puts the loupe, the pixel area loupeSourceRect
 * enlarges and loupeColorText's format. Placement prefers below and to the right, one pixel plus
 * kLoupeGap from the pointer. It flips to the left or upward when the loupe would cross that
 * screen edge.
 */
#include "capture/LoupePlacement.h"

#include <gtest/gtest.h>

namespace {

using capture::placeLoupe;

// The extra 20 is the height of the colour line under the square.
const QSize kLoupe(capture::kLoupeSide, capture::kLoupeSide + 20); // with its colour line
const QRect kScreen(0, 0, 1920, 1080);

// In the "just fits" case the pointer sits at 1919 - gap - width. Placing the loupe to the right
// puts its left edge at 1920 - width, so it ends exactly at the screen's edge and does not flip.
TEST(LoupePlacement, NearEachEdge_FlipsToTheSideWithRoom) {
    const int gap = capture::kLoupeGap;
    const struct {
        const char* name;
        QPoint pointer;
        QPoint topLeft;
    } cases[] = {
        {"middle: below right", {500, 400}, {501 + gap, 401 + gap}},
        {"right edge: below left", {1900, 400}, {1900 - gap - kLoupe.width(), 401 + gap}},
        {"bottom edge: above right", {500, 1070}, {501 + gap, 1070 - gap - kLoupe.height()}},
        {"bottom-right corner: above left",
         {1919, 1079},
         {1919 - gap - kLoupe.width(), 1079 - gap - kLoupe.height()}},
        {"top-left corner: below right", {0, 0}, {1 + gap, 1 + gap}},
        {"just fits on the right",
         {1919 - gap - kLoupe.width(), 0},
         {1920 - kLoupe.width(), 1 + gap}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeLoupe(c.pointer, kLoupe, kScreen).topLeft(), c.topLeft) << c.name;
    }
}

// Samples every seventh pixel on three screens, one of which has a non-zero left and a negative
// top. At each sample the loupe must lie wholly on the screen and must not contain the pointer.
TEST(LoupePlacement, EveryPointerPosition_StaysOnScreenAndOffThePointer) {
    const QRect screens[] = {kScreen, QRect(1920, -200, 800, 600), QRect(0, 0, 3840, 2160)};
    for (const QRect& screen : screens) {
        for (int y = screen.top(); y <= screen.bottom(); y += 7) {
            for (int x = screen.left(); x <= screen.right(); x += 7) {
                const QPoint pointer(x, y);
                const QRect loupe = placeLoupe(pointer, kLoupe, screen);
                ASSERT_TRUE(screen.contains(loupe)) << x << "," << y;
                ASSERT_FALSE(loupe.contains(pointer)) << x << "," << y;
            }
        }
    }
}

TEST(LoupePlacement, SourceRect_IsCentredOnThePointersPixel) {
    const QRect source = capture::loupeSourceRect(QPoint(100, 50));
    // The source is 15x15 with the pointer's pixel in the middle: 100 - 7 = 93 and 50 - 7 = 43.
    EXPECT_EQ(source, QRect(93, 43, 15, 15));
    EXPECT_EQ(source.center(), QPoint(100, 50));
}

TEST(LoupePlacement, ColourText_IsUpperCaseHashRgb) {
    // Each channel gives two upper-case hex digits, and the alpha is dropped: alpha 0 still gives
    // #010203.
    EXPECT_EQ(capture::loupeColorText(qRgb(0x0a, 0xbc, 0xff)), QStringLiteral("#0ABCFF"));
    EXPECT_EQ(capture::loupeColorText(qRgba(1, 2, 3, 0)), QStringLiteral("#010203"));
}

} // namespace
