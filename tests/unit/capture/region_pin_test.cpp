#include "support/RegionDriver.h"

#include <functional>
#include <gtest/gtest.h>

// A double-click inside a region left in place pins it: the region goes to
// the clipboard, a pinned window opens with it and the overlay closes.

TEST(RegionPin, DoubleClickInside_PutsTheRegionWhereItIsNowOnTheClipboardAndCloses) {
    const struct {
        const char* name;
        std::function<void(OverlayDriver&)> before; // region drawn at (100,50)-(180,110)
        QPointF at;
        QRect pinned;
    } cases[] = {
        {"in place", [](OverlayDriver&) {}, {130, 80}, {100, 50, 80, 60}},
        {"after a move",
         [](OverlayDriver& d) {
             d.drag({130, 80}, {140, 90});
         },
         {150, 100},
         {110, 60, 80, 60}},
    };
    for (const auto& c : cases) {
        OverlayDriver d;
        int opened = 0;
        d.overlay->context().openPinnedWindow = [&](const QImage&) {
            ++opened;
            EXPECT_FALSE(d.closed) << c.name; // the window opens before the overlay goes
        };
        d.drag(QPointF(100, 50), QPointF(180, 110));
        c.before(d);
        d.click(c.at);
        d.doubleClick(c.at);
        EXPECT_EQ(opened, 1) << c.name;
        EXPECT_TRUE(d.closed) << c.name;
        const QImage expected =
            d.fakes.screen.picture().copy(c.pinned).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(d.fakes.clipboard.image().convertToFormat(QImage::Format_RGB32), expected)
            << c.name;
        EXPECT_TRUE(d.controls().toolbar.isHidden()) << c.name;
        EXPECT_FALSE(d.controls().regionOutline.visible()) << c.name;
    }
}

TEST(RegionPin, DoubleClickWithoutAPressInside_DoesNothing) {
    OverlayDriver d;
    int opened = 0;
    d.overlay->context().openPinnedWindow = [&](const QImage&) { ++opened; };
    d.drag(QPointF(100, 50), QPointF(180, 110));
    d.doubleClick(QPointF(130, 80)); // no press since the region was chosen
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(d.closed);
    EXPECT_EQ(d.fakes.clipboard.writes(), 0);
}

TEST(RegionPin, DoubleClickWithoutARegionLeftInPlace_ActsAsItsClicks) {
    // What the user had on the clipboard must survive every case.
    const QImage kept = fakes::noisyPicture(7, 5, 3);
    const struct {
        const char* name;
        std::function<void(OverlayDriver&)> before; // region drawn at (100,50)-(180,110)
        QPointF at;
        Qt::MouseButton button;
        bool closes; // the clicks themselves close the overlay
    } cases[] = {
        {"moved, then outside",
         [](OverlayDriver& d) {
             d.drag({130, 80}, {134, 82});
         },
         {300, 300},
         Qt::LeftButton,
         false},
        {"right clicks inside", [](OverlayDriver&) {}, {130, 80}, Qt::RightButton, true},
        {"empty region",
         [](OverlayDriver& d) {
             d.click({300, 300});
         },
         {300, 300},
         Qt::LeftButton,
         false},
    };
    for (const auto& c : cases) {
        OverlayDriver d;
        int pinned = 0;
        d.overlay->context().openPinnedWindow = [&](const QImage&) { ++pinned; };
        d.drag(QPointF(100, 50), QPointF(180, 110));
        c.before(d);
        d.fakes.clipboard.setImage(kept);
        const int writes = d.fakes.clipboard.writes();
        d.click(c.at, c.button);
        d.doubleClick(c.at, c.button);
        d.release(c.at, c.button);
        EXPECT_EQ(pinned, 0) << c.name;
        EXPECT_EQ(d.fakes.clipboard.writes(), writes) << c.name;
        EXPECT_EQ(d.fakes.clipboard.image(), kept) << c.name;
        EXPECT_EQ(d.closed, c.closes) << c.name;
        if (!c.closes) {
            // The second press started a region of its own at the point.
            EXPECT_EQ(d.region(), QRectF(c.at, QSizeF(0, 0))) << c.name;
        }
    }
}
