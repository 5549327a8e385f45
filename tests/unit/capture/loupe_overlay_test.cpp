#include "capture/LoupePlacement.h"
#include "support/RegionDriver.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Truncates the control's floating-point geometry to whole pixels so it can be compared directly
// with placeLoupe's integer rectangle.
QRect loupeRect(OverlayDriver& d) {
    const auto& loupe = d.controls().loupe;
    return QRect(static_cast<int>(loupe.left()), static_cast<int>(loupe.top()),
                 static_cast<int>(loupe.width()), static_cast<int>(loupe.height()));
}

// Renders the overlay widget into an RGB32 image the size of the frozen picture, so the result
// includes every painted control, the loupe among them.
QImage shown(OverlayDriver& d) {
    QImage picture(d.fakes.screen.picture().size(), QImage::Format_RGB32);
    d.overlay->render(&picture);
    return picture;
}

TEST(Loupe, DrawingOut_ShowsBesideThePointerWithItsPixelsColour) {
    const struct {
        const char* name;
        QPoint to;
    } cases[] = {
        {"middle", {300, 200}},
        {"near the right and bottom edges: up and left", {630, 470}},
        {"at the top-left corner", {0, 0}},
    };
    for (const auto& c : cases) {
        OverlayDriver d;
        d.press({320, 240});
        d.move(c.to);
        const auto& loupe = d.controls().loupe;
        ASSERT_TRUE(loupe.visible()) << c.name;
        // The loupe's full size is the square zoom area plus the text band under it. placeLoupe
        // needs that whole size to decide which side has room.
        const QSize size(capture::kLoupeSide,
                         capture::kLoupeSide + capture::Loupe::kTextBandHeight);
        EXPECT_EQ(loupeRect(d), capture::placeLoupe(c.to, size, QRect(0, 0, 640, 480))) << c.name;
        EXPECT_FALSE(loupeRect(d).contains(c.to)) << c.name;
        EXPECT_EQ(loupe.color(), d.screenPixel(c.to.x(), c.to.y())) << c.name;

        // C copies the colour as text while the button is held.
        QTest::keyClick(d.overlay.data(), Qt::Key_C);
        EXPECT_EQ(d.fakes.clipboard.text(),
                  capture::loupeColorText(d.screenPixel(c.to.x(), c.to.y())))
            << c.name;
        // Copying the colour text must not close the overlay, unlike the copy shortcuts.
        EXPECT_FALSE(d.closed) << c.name;

        d.release(c.to);
        EXPECT_FALSE(loupe.visible()) << c.name;
    }
}

TEST(Loupe, Painted_ShowsEnlargedPixelsOnScreenButNeverInTheCopy) {
    OverlayDriver d;
    d.press({100, 100});
    d.move({300, 200});
    const QImage onScreen = shown(d);
    const QRect place = loupeRect(d);
    // An enlarged pixel a block away from the centre: 8 x 8 screen pixels of
    // the one colour of the source pixel (300 - 3, 200 - 3).
    const QPoint block =
        place.topLeft() + QPoint(4 * capture::kLoupeZoom + 2, 4 * capture::kLoupeZoom + 2);
    EXPECT_EQ(onScreen.pixel(block), d.screenPixel(297, 197));
    EXPECT_EQ(onScreen.pixel(block + QPoint(4, 4)), d.screenPixel(297, 197));
    // The loupe really hides the picture beneath it: the rendered pixel differs from the noisy
    // screen pixel at the same place.
    EXPECT_NE(onScreen.pixel(block), d.screenPixel(block.x(), block.y()));

    // The region reaches under the loupe; its copy is the frozen picture's.
    d.move({500, 420});
    ASSERT_TRUE(d.controls().loupe.visible());
    // The region from (100, 100) to (500, 420) is 400x320, so it overlaps the loupe placed beside
    // the pointer.
    ASSERT_TRUE(QRect(100, 100, 400, 320).intersects(loupeRect(d)));
    d.release({500, 420});
    d.controls().toolbar.click(capture::ToolbarButton::CopyAndExit);
    EXPECT_EQ(d.fakes.clipboard.image(), d.fakes.screen.picture().copy(100, 100, 400, 320));
}

TEST(Loupe, HandleDrag_ShowsItAndTheReleaseHidesIt) {
    OverlayDriver d;
    d.drag({100, 100}, {300, 200});
    // Pressing one pixel inside handleBoxes[6] and dragging to (350, 260) leaves the top-left
    // corner at (100, 100), so the region becomes 250x160, as checked below.
    const auto& corner = d.controls().handleBoxes[6];
    const QPointF grip(corner.left() + 1, corner.top() + 1);
    d.press(grip);
    d.move({350, 260});
    EXPECT_TRUE(d.controls().loupe.visible());
    EXPECT_EQ(d.controls().loupe.color(), d.screenPixel(350, 260));
    d.release({350, 260});
    EXPECT_FALSE(d.controls().loupe.visible());
    EXPECT_EQ(d.region(), QRectF(100, 100, 250, 160));
}

// A press inside an existing region drags the whole region rather than one edge, and no loupe is
// shown for that.
TEST(Loupe, MovingARegion_ShowsNoLoupe) {
    OverlayDriver d;
    d.drag({100, 100}, {300, 200});
    d.press({150, 150});
    d.move({170, 160});
    EXPECT_FALSE(d.controls().loupe.visible());
    d.release({170, 160});
}

} // namespace
