#include "platform/WindowStack.h"
#include "support/RegionDriver.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two overlapping windows on the 640 x 480 screen, lowest first, and one
// that runs off its right edge.
const std::vector<QRect> kFrames = {
    QRect(40, 30, 300, 200),   // a
    QRect(200, 100, 250, 180), // b, above a where they overlap
    QRect(500, 300, 300, 300), // c, cut at the right and bottom edges
};

// The stack comes first: the overlay reads it as it loads.
struct WindowsAbove {
    platform::FixedWindowStack stack{kFrames};
};

// An overlay whose session shows it the windows above.
struct PickingOverlay : WindowsAbove, OverlayDriver {
    PickingOverlay()
        : OverlayDriver(fakes::noisyPicture(640, 480),
                        [this](fakes::Services& s) { s.services.windows = &stack; }) {}
};

QImage crop(OverlayDriver& d, const QRect& rect) {
    return d.fakes.screen.picture().copy(rect);
}

TEST(WindowPick, PointerOverWindows_OutlinesTheTopmostAndAClickChoosesIt) {
    const struct {
        const char* name;
        QPointF at;
        QRect window;
    } cases[] = {
        {"a alone", {60, 50}, {40, 30, 300, 200}},
        {"a under b: b", {250, 150}, {200, 100, 250, 180}},
        {"c, cut to the screen", {600, 400}, {500, 300, 140, 180}},
        {"bare desktop: the whole monitor", {20, 400}, {0, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        PickingOverlay d;
        d.move(c.at);
        const auto& outline = d.controls().windowOutline;
        EXPECT_TRUE(outline.visible()) << c.name;
        EXPECT_EQ(QRectF(outline.left(), outline.top(), outline.width(), outline.height()),
                  QRectF(c.window))
            << c.name;

        d.click(c.at);
        EXPECT_FALSE(outline.visible()) << c.name;
        EXPECT_EQ(d.region(), QRectF(c.window)) << c.name;
        EXPECT_EQ(d.state().region.mode, capture::RegionMode::Move) << c.name;
        EXPECT_EQ(d.controls().sizeLabel.text(),
                  QStringLiteral("%1x%2").arg(c.window.width()).arg(c.window.height()))
            << c.name;
        EXPECT_EQ(d.controls().sizeLabel.left(), c.window.left() + 2) << c.name;
        EXPECT_TRUE(d.controls().handleBoxes[6].visible()) << c.name;
        EXPECT_FALSE(d.controls().toolbar.isHidden()) << c.name;

        // Every later action works on the picked region: its copy holds
        // exactly the window's pixels.
        d.controls().toolbar.click(capture::ToolbarButton::CopyAndExit);
        EXPECT_EQ(d.fakes.clipboard.image(), crop(d, c.window)) << c.name;
        EXPECT_TRUE(d.closed) << c.name;
    }
}

TEST(WindowPick, PressAndRelease_PicksWithinTheSlopAndDrawsBeyondIt) {
    const struct {
        const char* name;
        QPointF to;
        QRectF region;
    } cases[] = {
        {"a hand's wobble", {62, 52}, QRectF(40, 30, 300, 200)},
        {"wobble up-left", {57, 47}, QRectF(40, 30, 300, 200)},
        {"a short drag", {64, 53}, QRectF(60, 50, 4, 3)},
        {"a real drag", {160, 130}, QRectF(60, 50, 100, 80)},
    };
    for (const auto& c : cases) {
        PickingOverlay d;
        d.drag({60, 50}, c.to);
        EXPECT_EQ(d.region(), c.region) << c.name;
        EXPECT_EQ(d.state().region.mode, capture::RegionMode::Move) << c.name;
    }
}

TEST(WindowPick, RegionChosen_OutlineHidesUntilTheRegionIsDropped) {
    PickingOverlay d;
    d.click({60, 50});
    d.move({600, 400});
    EXPECT_FALSE(d.controls().windowOutline.visible());
    // A left click outside the region drops it and picks the window there.
    d.click({600, 400});
    EXPECT_EQ(d.region(), QRectF(500, 300, 140, 180));
    // A right click inside drops it and leaves the overlay open: the
    // outline follows the pointer again.
    d.click({600, 400}, Qt::RightButton);
    EXPECT_FALSE(d.closed);
    EXPECT_EQ(d.state().region.mode, capture::RegionMode::Draw);
    d.move({250, 150});
    EXPECT_TRUE(d.controls().windowOutline.visible());
    EXPECT_EQ(d.controls().windowOutline.left(), 200);
}

TEST(WindowPick, RightClick_ClosesTheOverlayAsBefore) {
    PickingOverlay d;
    d.move({60, 50});
    d.click({60, 50}, Qt::RightButton);
    EXPECT_TRUE(d.closed);
}

TEST(WindowPick, NoWindowStack_OutlinesNothingAndAClickDrawsNoSize) {
    // A Wayland session shows a client no other window.
    OverlayDriver d;
    d.move({60, 50});
    EXPECT_FALSE(d.controls().windowOutline.visible());
    d.click({60, 50});
    EXPECT_EQ(d.region(), QRectF(60, 50, 0, 0));
    EXPECT_EQ(d.state().region.mode, capture::RegionMode::Move);
}

TEST(WindowPick, RatioTwo_PicksTheFrameInLogicalPixels) {
    QImage screen = fakes::noisyPicture(640, 480);
    screen.setDevicePixelRatio(2.0);
    platform::FixedWindowStack stack({QRect(100, 60, 201, 100)});
    OverlayDriver d(screen, [&](fakes::Services& s) { s.services.windows = &stack; });
    d.click({60, 40});
    EXPECT_EQ(d.region(), QRectF(50, 30, 100.5, 50));
    d.controls().toolbar.click(capture::ToolbarButton::CopyAndExit);
    EXPECT_EQ(d.fakes.clipboard.image().size(), QSize(201, 100));
}

} // namespace
