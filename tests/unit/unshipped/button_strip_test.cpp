/*
 * Checks how the button control turns a strip picture into faces: the cell size taken from the
 * picture's HIMETRIC size, cells cut from the left at that rounded width, a cell captured past the
 * edge of its source, the state left when the picture is removed, and how AutoSize follows the
 * cell. positionStrip gives each pixel its own coordinates, x as red and y as green with blue at
 * 0x80, so any pixel read from a cell shows where in the strip it came from.
 */
#include "support/ButtonFixture.h"
#include "support/FakeScreenCursor.h"
#include "unshipped/Picture.h"
#include "unshipped/controls/ButtonControl.h"
#include "unshipped/controls/ControlUnits.h"
#include "unshipped/controls/FrameStrip.h"

#include <gtest/gtest.h>

using unshipped::Picture;
using unshipped::controls::ButtonControl;
using unshipped::controls::FrameHeight;
using unshipped::controls::FrameWidth;

namespace {

// The frame-size functions look only at the HIMETRIC size, so the pixel image is a fixed 4 by 4.
Picture himetricPicture(int width, int height) {
    return Picture(QImage(4, 4, QImage::Format_RGB32), QSize(width, height));
}

TEST(ButtonStrip, FrameSize_FromHimetricWithRoundingToNearest) {
    struct Case {
        int himetricWidth, himetricHeight;
        qint32 style;
        int width, height;
    };
    // About 26.458 HIMETRIC make one pixel, so 2646 is 100 pixels, which style 0 splits into 5
    // cells of 20 each.
    const Case cases[] = {
        {2646, 500, 0, 20, 19}, // 500 / 26.45836 = 18.9
        {2646, 500, 1, 10, 19}, // any style but 0 divides by ten cells
        {2646, 500, 2, 10, 19}, {2646, 500, -1, 10, 19},
        {1376, 13, 0, 10, 0}, // 10.40 and 0.49 round down
        {1535, 14, 0, 12, 1}, // 11.60 and 0.53 round up
        {1535, 14, 1, 6, 1},  // 5.80
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Picture strip = himetricPicture(c.himetricWidth, c.himetricHeight);
        EXPECT_EQ(FrameWidth(strip, c.style), c.width)
            << c.himetricWidth << " HIMETRIC, style " << c.style;
        EXPECT_EQ(FrameHeight(strip), c.height) << c.himetricHeight << " HIMETRIC";
    }
}

TEST(ButtonStrip, CutFrames_CutsCellsAtRoundedWidthFromTheLeft) {
    // Pixel widths whose HIMETRIC sizes give cells of 20, 10, 10.40 -> 10,
    // 11.60 -> 12 and 5.80 -> 6 pixels.
    struct Case {
        qint32 style;
        int stripWidth;
        int cellWidth;
        size_t cells;
    };
    // Style 0 yields 4 cells and style 1 yields 8, so a 52 pixel strip cut at 10 leaves 12 pixels
    // unused on the right.
    const Case cases[] = {
        {0, 100, 20, 4}, {1, 100, 10, 8}, {0, 52, 10, 4}, {0, 58, 12, 4}, {1, 58, 6, 8},
    };
    fakes::ScreenCursor cursor;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", " << c.stripWidth << " px");
        ButtonControl control(cursor);
        control.setStyle(c.style);
        control.setBackPicture(Picture(buttontest::positionStrip(c.stripWidth, 19)));
        const auto& frames = control.state().Frames;
        ASSERT_TRUE(control.state().FramesReady);
        ASSERT_EQ(frames.size(), c.cells);
        for (size_t i = 0; i < frames.size(); ++i) {
            const QImage& cell = frames[i].image();
            ASSERT_EQ(cell.size(), QSize(c.cellWidth, 19)) << "cell " << i;
            // Cell i starts at cellWidth times i, so cell 2 of 12-wide cells starts at x 24 and
            // its first pixel must read red 24.
            const int left = c.cellWidth * static_cast<int>(i);
            EXPECT_EQ(cell.pixel(0, 0), qRgb(left, 0, 0x80)) << "cell " << i;
            // The bottom-right pixel checks the far edge of the cell: for cell 3 of 6-wide cells
            // it is x 23, y 18.
            EXPECT_EQ(cell.pixel(c.cellWidth - 1, 18), qRgb(left + c.cellWidth - 1, 18, 0x80))
                << "cell " << i;
        }
    }
}

TEST(ButtonStrip, CapturePicture_OutsideTheSourceIsBlack) {
    const QImage source = buttontest::positionStrip(10, 4);
    // A 4 by 4 cut from (8, 2) on a 10 by 4 source reaches columns 10 and 11 and rows 4 and 5,
    // none of which exist.
    const Picture cell = unshipped::controls::CapturePicture(source, 8, 2, 4, 4);
    ASSERT_EQ(cell.image().size(), QSize(4, 4));
    EXPECT_EQ(cell.image().pixel(0, 0), qRgb(8, 2, 0x80));
    EXPECT_EQ(cell.image().pixel(1, 1), qRgb(9, 3, 0x80));
    // Pixels beyond the source come out black instead of being clipped away, so the cell keeps its
    // full size.
    EXPECT_EQ(cell.image().pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(cell.image().pixel(0, 2), qRgb(0, 0, 0));
    // A zero width gives a null picture.
    EXPECT_TRUE(unshipped::controls::CapturePicture(source, 0, 0, 0, 4).isNull());
}

TEST(ButtonStrip, NoPicture_LeavesNoFramesAndAClearFace) {
    fakes::ScreenCursor cursor;
    ButtonControl control(cursor);
    control.resize(30, 20);
    control.setBackPicture(Picture(buttontest::solidStrip(5)));
    // Setting an empty picture after a real one must drop the frames already cut, not just the
    // picture.
    control.setBackPicture(Picture());
    EXPECT_FALSE(control.state().FramesReady);
    EXPECT_TRUE(control.state().Frames.empty());
    EXPECT_EQ(buttontest::shownFace(control), -1);
    // With no face the picture is filled with the surface's back colour; the 0xffffff mask
    // compares red, green and blue only and ignores alpha.
    EXPECT_EQ(control.Image().image().pixel(1, 1) & 0xffffff,
              unshipped::controls::toQColor(control.surface().backColor()).rgb() & 0xffffff);
}

TEST(ButtonStrip, AutoSize_TakesCellSizeWhenCutAndWhenResized) {
    struct Case {
        qint32 style;
        int stripWidth, stripHeight;
        QSize pixels;
    };
    const Case cases[] = {{0, 100, 19, {20, 19}}, {1, 100, 19, {10, 19}}, {0, 58, 7, {12, 7}}};
    fakes::ScreenCursor cursor;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", " << c.stripWidth << " px");
        ButtonControl control(cursor);
        control.resize(80, 60);
        control.setStyle(c.style);
        // These pictures are sized in pixels, so the cells come out 20, 10 and 12 wide, as in the
        // cut test, at the strip's full height.
        control.setBackPicture(Picture(QImage(c.stripWidth, c.stripHeight, QImage::Format_RGB32)));
        // AutoSize starts off, so a new picture leaves the size as it was.
        EXPECT_EQ(control.size(), QSize(80, 60)) << "AutoSize off keeps the size";
        control.setAutoSize(true);
        EXPECT_EQ(control.size(), c.pixels);
        // The surface holds its size at 15 units per pixel, so a 20 pixel width reads as 300.
        EXPECT_EQ(control.surface().width(), c.pixels.width() * 15.0F);
        EXPECT_EQ(control.surface().height(), c.pixels.height() * 15.0F);
        control.show();
        control.resize(200, 100);
        // Once the control is shown, a resize is pulled back to the cell size while AutoSize is
        // on.
        EXPECT_EQ(control.size(), c.pixels);
    }
}

TEST(ButtonStrip, AutoSize_KeepsTheSizeWhenACellHasNoArea) {
    fakes::ScreenCursor cursor;
    ButtonControl control(cursor);
    control.resize(30, 20);
    control.setAutoSize(true);
    // 13 HIMETRIC high: 0.49 pixel rounds to no height.
    control.setBackPicture(Picture(QImage(100, 1, QImage::Format_RGB32), QSize(2646, 13)));
    // A cell with no area leaves the control's size alone, even though the frames are marked
    // ready.
    EXPECT_EQ(control.size(), QSize(30, 20));
    EXPECT_TRUE(control.state().FramesReady);
}

} // namespace
