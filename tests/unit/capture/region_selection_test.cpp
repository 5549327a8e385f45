/*
 * Checks how the capture overlay draws, moves and drops a region, and the labels, pointer shapes
 * and toolbar spot that follow it. OverlayDriver feeds presses, moves, releases and drags to a
 * fresh overlay and exposes its state, painted controls, fake pointer and frozen screen picture.
 * The pure helpers sizeText, colorText and toolbarPosition are checked directly with worked
 * numbers. Most tests first call chooseRegion, which leaves a 50 x 30 region in Move mode. The
 * drawing tests instead press at kAnchor and only move. Each table row builds its own driver, so
 * no state carries from one row to the next.
 */
#include "capture/OverlayLook.h"
#include "capture/RegionLabels.h"
#include "capture/RegionSelection.h"
#include "capture/ToolbarPlacement.h"
#include "support/RegionDriver.h"

#include <functional>
#include <gtest/gtest.h>

using capture::RegionSelection;

namespace {

// The press point of every drawing test and the top-left corner of the region that chooseRegion
// leaves.
constexpr QPointF kAnchor(100, 100);

// One row of the draw table: where the pointer moves after the press at kAnchor, and the region it
// should give. The region is normalised, so whichever corner the pointer ends at, its top-left
// holds the smaller coordinates.
struct DrawCase {
    const char* name;
    QPointF to;
    QRectF expected;
    const char* label; // whole pixels covered, as copied
};

// Draws a 50 x 30 region from (100, 100) and presses inside it at (120, 110).
void chooseRegion(OverlayDriver& d) {
    // The drag ends with a release, which moves the region from Draw to Move mode. The asserts
    // make sure the later presses in a test act on a chosen region.
    d.drag(kAnchor, QPointF(150, 130));
    ASSERT_EQ(d.state().region.mode, capture::RegionMode::Move);
    ASSERT_EQ(d.region(), QRectF(100, 100, 50, 30));
}

} // namespace

// No row releases the button, so the region is still being drawn when it is checked. The down-left
// row shows the normalising: moving from (100,100) to (60,130) gives left 60 and width 40. The
// past-the-screen label clips the region to the monitor these rows use: 640 - 100 = 540 and 480 -
// 100 = 380.
TEST(RegionDraw, DrawingOut_EachDirection_FollowsTheDrawTable) {
    const DrawCase cases[] = {
        {"down-right", {150, 130}, {100, 100, 50, 30}, "50x30"},
        {"down-left", {60, 130}, {60, 100, 40, 30}, "40x30"},
        {"up-right", {150, 70}, {100, 70, 50, 30}, "50x30"},
        {"up-left", {60, 70}, {60, 70, 40, 30}, "40x30"},
        {"fractional", {110.5, 100.75}, {100, 100, 10.5, 0.75}, "10x1"},
        // The label counts what a copy holds: the monitor's own pixels.
        {"past the screen", {700, 500}, {100, 100, 600, 400}, "540x380"},
    };
    for (const auto& c : cases) {
        OverlayDriver d;
        d.press(kAnchor);
        d.move(c.to);
        EXPECT_EQ(d.region(), c.expected) << c.name;
        EXPECT_TRUE(d.controls().regionOutline.visible()) << c.name;
        EXPECT_EQ(d.controls().sizeLabel.text(), QString::fromLatin1(c.label)) << c.name;
        // The size label sits 2 pixels inside the region's top-left corner, and the colour label
        // 21 pixels below the region's top.
        EXPECT_EQ(d.controls().sizeLabel.left(), c.expected.left() + 2) << c.name;
        EXPECT_EQ(d.controls().sizeLabel.top(), c.expected.top() + 2) << c.name;
        EXPECT_EQ(d.controls().colorLabel.top(), c.expected.top() + 21) << c.name;
        EXPECT_TRUE(d.controls().handleBoxes[6].visible()) << c.name;
        EXPECT_EQ(d.fakes.pointer.current(), platform::PointerShape::Crosshair) << c.name;
    }
}

// Each target shares the anchor's x or y and so would give a zero width or height. Even the anchor
// itself, (100,100), leaves the last 50 x 30 region and its label unchanged.
TEST(RegionDraw, StepOnTheAnchorsRowOrColumn_LeavesThePreviousRegion) {
    for (QPointF to : {QPointF(100, 140), QPointF(170, 100), QPointF(100, 100)}) {
        OverlayDriver d;
        d.press(kAnchor);
        d.move(QPointF(150, 130));
        d.move(to);
        EXPECT_EQ(d.region(), QRectF(100, 100, 50, 30)) << to.x() << "," << to.y();
        EXPECT_EQ(d.controls().sizeLabel.text(), QStringLiteral("50x30"));
    }
}

// Whole sizes print with no decimals, and fractions keep about seven significant digits. So 1/3
// gives 0.3333333 and 241 1/3 gives 241.3333.
TEST(RegionLabels, SizeText_WritesWholeAndFractionalSizes) {
    EXPECT_EQ(capture::sizeText(320, 200), QStringLiteral("320x200"));
    EXPECT_EQ(capture::sizeText(10.5f, 0.25f), QStringLiteral("10.5x0.25"));
    EXPECT_EQ(capture::sizeText(0, 0), QStringLiteral("0x0"));
    EXPECT_EQ(capture::sizeText(1.0f / 3.0f, 241.0f + 1.0f / 3.0f),
              QStringLiteral("0.3333333x241.3333"));
}

// Alpha is never printed: qRgba(1,2,3,0) prints the same as an opaque pixel. When no colour is
// given, red prints as -1 and green and blue as 0.
TEST(RegionColor, ColorText_WritesEachChannelAndMinusOneOffThePicture) {
    const struct {
        std::optional<QRgb> color;
        const char* text;
    } cases[] = {
        {qRgb(255, 255, 255), "RGB(255,255,255)"},
        {qRgb(0, 122, 236), "RGB(0,122,236)"},
        {qRgba(1, 2, 3, 0), "RGB(1,2,3)"},
        {std::nullopt, "RGB(-1,0,0)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegionSelection::colorText(c.color), QString::fromLatin1(c.text)) << c.text;
    }
}

// The label reads the frozen screen picture at the rounded pointer position. It still updates
// while a tool is active. A point off the picture gives the -1 text.
TEST(RegionColor, EveryMove_ShowsTheFrozenPixelOrMinusOneOutside) {
    OverlayDriver d;
    const QRgb at = d.screenPixel(37, 42);
    d.move(QPointF(36.6, 42.4)); // rounds to (37, 42)
    EXPECT_EQ(d.controls().colorLabel.text(),
              QStringLiteral("RGB(%1,%2,%3)").arg(qRed(at)).arg(qGreen(at)).arg(qBlue(at)));

    // Also with a tool selected and while dragging outside the picture.
    d.state().annotation.toolActive = true;
    d.move(QPointF(-3, 10));
    EXPECT_EQ(d.controls().colorLabel.text(), QStringLiteral("RGB(-1,0,0)"));
}

// The outline painted over the picture does not leak into the label. (119.7, 100.2) rounds onto
// the top edge at (120, 100), and the label still shows the screen pixel there.
TEST(RegionColor, ColourLabel_ReadsCommittedPictureNotTheOutline) {
    OverlayDriver d;
    chooseRegion(d);
    // (120, 100) is under the outline's top edge.
    const QRgb at = d.screenPixel(120, 100);
    d.move(QPointF(119.7, 100.2));
    EXPECT_EQ(d.controls().colorLabel.text(),
              QStringLiteral("RGB(%1,%2,%3)").arg(qRed(at)).arg(qGreen(at)).arg(qBlue(at)));
}

// The region spans x 100 to 150 and y 100 to 130. A point on its top edge (y 100) or right edge (x
// 150) gets the crosshair, while (100.5, 105), just past the left edge, gets the move arrow.
TEST(RegionPointer, MoveArrowOnlyStrictlyInsideTheRegion) {
    OverlayDriver d;
    chooseRegion(d);
    const struct {
        QPointF at;
        platform::PointerShape shape;
    } cases[] = {{{120, 110}, platform::PointerShape::Move},
                 {{100.5, 105}, platform::PointerShape::Move},
                 {{110, 100}, platform::PointerShape::Crosshair},
                 {{150, 110}, platform::PointerShape::Crosshair},
                 {{300, 300}, platform::PointerShape::Crosshair}};
    for (const auto& c : cases) {
        d.move(c.at);
        EXPECT_EQ(d.fakes.pointer.current(), c.shape) << c.at.x() << "," << c.at.y();
    }
}

// The grip is 20 pixels right of the left edge. Moving to x 0 would put the left at -20, so it
// stops at 0. The offset is kept from the original grip, so the region follows again as soon as
// the arithmetic gives a left of 0 or more.
TEST(RegionMove, AgainstTheLeftEdge_FollowsAgainOnceTheAnchorAllows) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(QPointF(120, 110));
    d.move(QPointF(0, 110));
    EXPECT_EQ(d.region().left(), 0);
    d.move(QPointF(25, 110)); // 100 - (120 - 25) = 5
    EXPECT_EQ(d.region().left(), 5);
}

// The new region is anchored at the press. Moving to (250,260) from (300,200) normalises to left
// 250, top 200, width 50, height 60. The release chooses it without closing the overlay.
TEST(RegionPress, OutsideWithLeft_DiscardsAndStartsANewRegionAtThePress) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(QPointF(300, 200));
    EXPECT_EQ(d.state().region.mode, capture::RegionMode::Draw);
    EXPECT_EQ(d.state().region.latestPress, capture::PressOutcome::DroppedRegion);
    EXPECT_FALSE(d.controls().regionOutline.visible());
    EXPECT_FALSE(d.controls().sizeLabel.visible());
    for (const auto& handle : d.controls().handleBoxes) {
        EXPECT_FALSE(handle.visible());
    }
    EXPECT_EQ(d.fakes.pointer.current(), platform::PointerShape::Default);
    EXPECT_TRUE(d.controls().toolbar.isHidden());
    d.move(QPointF(250, 260));
    EXPECT_EQ(d.region(), QRectF(250, 200, 50, 60));
    d.release(QPointF(250, 260));
    EXPECT_EQ(d.state().region.mode, capture::RegionMode::Move);
    EXPECT_FALSE(d.closed);
}

// gripX keeps the unrounded 149.4, while the inside test uses the rounded 149. boundsAtGrip stores
// the edges at the press, with right = 100 + 50 and bottom = 100 + 30.
TEST(RegionPress, InsideWithLeft_RecordsTheGripAndKeepsTheRegion) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(QPointF(149.4, 110)); // rounds to 149, the last column inside
    EXPECT_EQ(d.state().region.mode, capture::RegionMode::Move);
    EXPECT_EQ(d.state().region.gripX, 149.4f);
    EXPECT_EQ(d.state().region.boundsAtGrip.right, 150);
    EXPECT_EQ(d.state().region.boundsAtGrip.bottom, 130);
    EXPECT_TRUE(d.controls().toolbar.isHidden());
}

// The rules for buttons other than the left one, row by row.
TEST(RegionPress, OtherButtons_FollowTheSummaryTable) {
    // Fresh has no region. FreshAfterDiscard has had its region dropped by a right click and is
    // drawing again. The Chosen setups press on a region in Move mode.
    enum Setup { Fresh, FreshAfterDiscard, Chosen, ChosenToolActive };
    constexpr auto Kept = capture::PressOutcome::KeptRegion;
    constexpr auto Dropped = capture::PressOutcome::DroppedRegion;
    // regionKept is judged by the region still being 50 x 30. dropped is the expected latestPress.
    // closes is checked only after the release. The rows show the same button doing different
    // things by state: middle closes a fresh overlay but not one drawing after a discard, and
    // right closes only when drawing or when a tool is active.
    const struct {
        const char* name;
        Setup setup;
        Qt::MouseButton button;
        QPointF at;
        bool regionKept;
        capture::PressOutcome dropped;
        bool closes;
    } cases[] = {
        {"draw, right", Fresh, Qt::RightButton, {300, 300}, false, Kept, true},
        {"draw after a discard, right",
         FreshAfterDiscard,
         Qt::RightButton,
         {300, 300},
         false,
         Kept,
         true},
        {"draw, middle", Fresh, Qt::MiddleButton, {300, 300}, false, Kept, true},
        {"draw after a discard, middle",
         FreshAfterDiscard,
         Qt::MiddleButton,
         {300, 300},
         false,
         Dropped,
         false},
        {"move, right inside", Chosen, Qt::RightButton, {120, 110}, false, Dropped, false},
        {"move, middle inside", Chosen, Qt::MiddleButton, {120, 110}, true, Kept, true},
        {"move, right outside", Chosen, Qt::RightButton, {300, 300}, false, Dropped, false},
        {"move, middle outside", Chosen, Qt::MiddleButton, {300, 300}, false, Dropped, false},
        {"tool active, right", ChosenToolActive, Qt::RightButton, {120, 110}, true, Kept, true},
    };
    for (const auto& c : cases) {
        OverlayDriver d;
        if (c.setup != Fresh) {
            chooseRegion(d);
        }
        if (c.setup == FreshAfterDiscard) {
            d.click(QPointF(400, 400), Qt::RightButton); // discards the region
            ASSERT_EQ(d.state().region.mode, capture::RegionMode::Draw);
            ASSERT_FALSE(d.closed);
        }
        if (c.setup == ChosenToolActive) {
            d.state().annotation.toolActive = true;
        }
        d.press(c.at, c.button);
        // Only the size is compared, because the rows that keep the region also leave its position
        // unchanged.
        EXPECT_EQ(d.region().size() == QSizeF(50, 30), c.regionKept) << c.name;
        EXPECT_EQ(d.state().region.latestPress, c.dropped) << c.name;
        d.release(c.at, c.button);
        EXPECT_EQ(d.closed, c.closes) << c.name;
    }
}

// A middle press inside the region updates the grip point only. The mode and the region stay as
// they were, unlike a left press, which readies a move.
TEST(RegionPress, MiddleInsideChosenRegion_OnlyRecordsThePressPoint) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(QPointF(130, 115), Qt::MiddleButton);
    EXPECT_EQ(d.state().region.mode, capture::RegionMode::Move);
    EXPECT_EQ(d.state().region.gripX, 130);
    EXPECT_EQ(d.state().region.gripY, 115);
    EXPECT_EQ(d.region(), QRectF(100, 100, 50, 30));
}

// A click without movement chooses a 0 x 0 region. The size label stays hidden for it, but the
// toolbar shows 4 pixels below it, at y 204.
TEST(RegionRelease, ClickOnFreshOverlay_ChoosesAnEmptyRegionWithTheToolbarBelow) {
    OverlayDriver d;
    d.click(QPointF(400, 200));
    EXPECT_EQ(d.state().region.mode, capture::RegionMode::Move);
    EXPECT_EQ(d.region(), QRectF(400, 200, 0, 0));
    EXPECT_FALSE(d.controls().sizeLabel.visible());
    EXPECT_FALSE(d.controls().toolbar.isHidden());
    // Right edge at the click: 400 - 241 1/3 = 158.67, shown at 159.
    EXPECT_EQ(d.controls().toolbar.pos(), QPoint(159, 204));

    // 200 - 241 1/3 is negative, so the toolbar is clamped to x 0.
    OverlayDriver nearLeft;
    nearLeft.click(QPointF(200, 200));
    EXPECT_EQ(nearLeft.controls().toolbar.pos(), QPoint(0, 204));
}

// The toolbar's right edge lines up with the region's right edge, clamped at 0, and the screen is
// 480 high. It goes 4 pixels below the region's bottom if it still ends by 480. Otherwise it goes
// inside, with its top 30 pixels above the bottom. For example, a bottom of 450 gives 454, which
// ends at exactly 480. A bottom of 451 would end at 481, so the top is 451 - 30 = 421.
TEST(ToolbarPlacement, BelowWhenThereIsRoom_InsideOtherwise_NeverLeftOfZero) {
    const QSizeF bar(capture::kToolbarWidth, capture::kToolbarHeight);
    const struct {
        const char* name;
        QRectF region;
        QPointF expected;
    } cases[] = {
        {"room below", {400, 100, 200, 50}, {600 - capture::kToolbarWidth, 154}},
        {"exactly room", {400, 400, 200, 50}, {600 - capture::kToolbarWidth, 454}},
        {"one pixel short", {400, 401, 200, 50}, {600 - capture::kToolbarWidth, 421}},
        {"narrow at the left", {10, 100, 100, 50}, {0, 154}},
        {"flush at the left", {0, 100, capture::kToolbarWidth, 50}, {0, 154}},
    };
    for (const auto& c : cases) {
        const QPointF at = capture::toolbarPosition(
            static_cast<float>(c.region.left()), static_cast<float>(c.region.top()),
            static_cast<float>(c.region.width()), static_cast<float>(c.region.height()), bar,
            480.0f);
        // Float comparison, because the toolbar width, and so x, is fractional.
        EXPECT_FLOAT_EQ(static_cast<float>(at.x()), static_cast<float>(c.expected.x())) << c.name;
        EXPECT_FLOAT_EQ(static_cast<float>(at.y()), static_cast<float>(c.expected.y())) << c.name;
    }
}

// The region's bottom is 460 and a toolbar below it would end at 490, so it goes inside at 460 -
// 30 = 430. x is 600 - 241 1/3 = 358.67, shown at 359.
TEST(ToolbarPlacement, RegionNearTheBottom_GetsTheToolbarInsideItsBottomEdge) {
    OverlayDriver d;
    d.drag(QPointF(300, 400), QPointF(600, 460));
    EXPECT_EQ(d.controls().toolbar.pos(), QPoint(359, 430));
}
