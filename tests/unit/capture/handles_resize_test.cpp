/*
 * Tests the eight resize handles around a chosen region: where they sit, the pointer shape over
 * each, how dragging each one reshapes the region, and how a press interacts with annotation
 * history and the active tool. Each test makes an OverlayDriver and drags out a 100 x 80 region.
 * It then presses, moves and releases over handle boxes read from the overlay's controls, and
 * checks region, state, labels, toolbar and history.
 */
#include "capture/RegionLabels.h"
#include "capture/ResizeHandles.h"
#include "support/RegionDriver.h"

#include <gtest/gtest.h>

namespace {

// A 100 x 80 region at (100, 100): right edge 200, bottom edge 180.
void chooseRegion(OverlayDriver& d) {
    // The ASSERT returns only from this helper, so a wrong region does not stop the calling test
    // by itself.
    d.drag(QPointF(100, 100), QPointF(200, 180));
    ASSERT_EQ(d.region(), QRectF(100, 100, 100, 80));
}

using capture::Handle;

// The middle of a handle's painted pixels.
QPointF handleCentre(OverlayDriver& d, Handle handle) {
    // handleBoxes is indexed by the Handle value. The boxes are 4 wide, so adding 2 reaches the
    // middle.
    const auto& h = d.controls().handleBoxes[static_cast<std::size_t>(handle)];
    return {h.left() + 2, h.top() + 2};
}

Handle handleNumber(int index) {
    return static_cast<Handle>(index);
}

// Two annotations committed and both undone: the picture is back at the
// first snapshot, and redo could bring both back.
void annotateTwiceAndUndo(OverlayDriver& d) {
    // Two records and two undos leave 3 snapshots with the position back at the first.
    auto& history = d.overlay->history();
    history.record();
    history.record();
    history.undo();
    history.undo();
    ASSERT_EQ(history.snapshots().size(), 3u);
}

} // namespace

TEST(HandleLayout, RegionChosen_PlacesTheEightHandlesAroundIt) {
    OverlayDriver d;
    chooseRegion(d);
    // The order is top-left, top, top-right, left, bottom-left, bottom, bottom-right, right. Boxes
    // sit 2 outside the edges, so 100 becomes 98, 150 becomes 148 and 180 becomes 178. The
    // top-right box is at 200 - 4 / 1.5, about 197.33.
    const QPointF expected[8] = {{98, 98},  {148, 98},  {200 - 4 / 1.5f, 98}, {98, 138},
                                 {98, 178}, {148, 178}, {198, 178},           {198, 138}};
    for (int i = 0; i < 8; ++i) {
        const auto& h = d.controls().handleBoxes[static_cast<std::size_t>(i)];
        EXPECT_TRUE(h.visible()) << i;
        EXPECT_FLOAT_EQ(h.left(), static_cast<float>(expected[i].x())) << i;
        EXPECT_FLOAT_EQ(h.top(), static_cast<float>(expected[i].y())) << i;
        EXPECT_EQ(h.width(), 4) << i;
    }
}

TEST(HandleHover, PointerOverEachHandle_ShowsItsResizeArrow) {
    OverlayDriver d;
    chooseRegion(d);
    using platform::PointerShape;
    const struct {
        Handle handle;
        PointerShape shape;
    } cases[] = {
        {Handle::TopLeft, PointerShape::ResizeNwSe},     {Handle::Top, PointerShape::ResizeNs},
        {Handle::TopRight, PointerShape::ResizeNeSw},    {Handle::Left, PointerShape::ResizeWe},
        {Handle::BottomLeft, PointerShape::ResizeNeSw},  {Handle::Bottom, PointerShape::ResizeNs},
        {Handle::BottomRight, PointerShape::ResizeNwSe}, {Handle::Right, PointerShape::ResizeWe},
    };
    for (const auto& c : cases) {
        d.move(handleCentre(d, c.handle));
        EXPECT_EQ(d.fakes.pointer.current(), c.shape) << static_cast<int>(c.handle);
    }
    d.move(QPointF(150, 140));
    EXPECT_EQ(d.fakes.pointer.current(), platform::PointerShape::Move);
}

TEST(HandleDrag, EachHandle_ResizesByTheDragTable) {
    // Each handle is dragged to (150, 140). Top-left gives left 152 and top 142, two past the
    // pointer, with right and bottom at 202 and 182, so 50 x 40. Bottom-right gives right 150 and
    // bottom 140, exactly at the pointer.
    const QRectF expected[8] = {
        {152, 142, 50, 40}, {100, 142, 100, 40}, {100, 142, 52, 40}, {152, 100, 50, 80},
        {152, 100, 50, 40}, {100, 100, 100, 40}, {100, 100, 50, 40}, {100, 100, 50, 80},
    };
    for (int i = 0; i < 8; ++i) {
        OverlayDriver d;
        chooseRegion(d);
        d.press(handleCentre(d, handleNumber(i)));
        EXPECT_EQ(d.state().handleDrag.phase, capture::HandleDragPhase::Started) << i;
        // At the press, farRight and farBottom hold the region's right and bottom edges, 200 and
        // 180.
        EXPECT_EQ(d.state().handleDrag.farRight, 200) << i;
        EXPECT_EQ(d.state().handleDrag.farBottom, 180) << i;
        EXPECT_TRUE(d.controls().toolbar.isHidden()) << i;
        d.move(QPointF(150, 140));
        const QRectF& e = expected[i];
        EXPECT_EQ(d.region(), e) << i;
        EXPECT_EQ(d.state().region.anchorX, e.left()) << i;
        EXPECT_EQ(d.state().region.anchorY, e.top()) << i;
        EXPECT_EQ(d.controls().sizeLabel.text(),
                  capture::sizeText(static_cast<float>(e.width()), static_cast<float>(e.height())))
            << i;
        // The labels and handles follow the region during the drag. The size label is 2 in from
        // the left, the colour label 21 below the top, and the bottom-right box 2 in from the
        // right edge.
        EXPECT_EQ(d.controls().sizeLabel.left(), e.left() + 2) << i;
        EXPECT_EQ(d.controls().colorLabel.top(), e.top() + 21) << i;
        EXPECT_EQ(d.controls().handleBoxes[6].left(), e.left() + e.width() - 2) << i;
        d.release(QPointF(150, 140));
        EXPECT_EQ(d.state().handleDrag.phase, capture::HandleDragPhase::Stopped) << i;
        EXPECT_FALSE(d.controls().toolbar.isHidden()) << i;
        EXPECT_EQ(d.state().region.mode, capture::RegionMode::Move) << i;
    }
}

TEST(HandleDrag, TopLeftByOnePixel_MovesTheOppositeEdgesTwoPixelsOut) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(QPointF(99, 99));
    d.move(QPointF(99, 100));
    // One pixel down from (99, 99) gives left 101 and top 102, while the right and bottom move
    // from 200 and 180 to 202 and 182.
    EXPECT_EQ(d.region(), QRectF(101, 102, 101, 80)); // right 202, bottom 182
}

TEST(HandleDrag, LeftEdgePastTheRight_StopsAtZeroAndRefusesNegativeWidths) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(handleCentre(d, Handle::Left));
    d.move(QPointF(200, 140));
    // Dragging the left handle to x 200 puts the left edge at 202 with zero width. The move to 230
    // would make the width negative, so the region stays as it was.
    EXPECT_EQ(d.region(), QRectF(202, 100, 0, 80)); // zero width is applied
    d.move(QPointF(230, 140));
    EXPECT_EQ(d.region(), QRectF(202, 100, 0, 80));
    EXPECT_EQ(d.controls().handleBoxes[3].left(), 200); // back on the region's left edge
    EXPECT_EQ(d.state().region.anchorX, 202);
}

TEST(HandleDrag, ReadsTheSystemCursorNotTheEvent) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(handleCentre(d, Handle::BottomRight));
    d.fakes.cursor.moveTo(QPoint(250, 220));
    QMouseEvent event(QEvent::MouseMove, QPointF(160, 160), QPointF(160, 160), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d.overlay.data(), &event);
    // The region follows the fake cursor at (250, 220), not the event's (160, 160), so the
    // bottom-right corner lands at 250, 220 and the region is 150 x 120.
    EXPECT_EQ(d.region(), QRectF(100, 100, 150, 120));
}

TEST(HandleDrag, DragOverTheRegion_NeverReachesTheRegionLogic) {
    OverlayDriver d;
    chooseRegion(d);
    // A right-button press on a handle also starts a resize. Its release goes to the handle, so
    // the overlay stays open and the last press outcome stays KeptRegion.
    d.press(handleCentre(d, Handle::BottomRight), Qt::RightButton); // any button resizes
    d.move(QPointF(300, 300));
    d.release(QPointF(300, 300), Qt::RightButton);
    EXPECT_EQ(d.region(), QRectF(100, 100, 200, 200));
    EXPECT_FALSE(d.closed); // the right release went to the handle
    EXPECT_EQ(d.state().region.latestPress,
              capture::PressOutcome::KeptRegion); // and the press discarded nothing
}

TEST(HandlePress, CutsTheHistoryBackToTheFirstSnapshot) {
    OverlayDriver d;
    chooseRegion(d);
    annotateTwiceAndUndo(d);
    d.press(handleCentre(d, Handle::TopLeft));
    // Both undone snapshots are dropped, leaving only the first, with the position at 0.
    EXPECT_EQ(d.overlay->history().position(), 0u);
    EXPECT_EQ(d.overlay->history().snapshots().size(), 1u);
}

// Only the first snapshot exists here, so the press clears the active tool and the resize goes
// ahead.
TEST(HandlePress, ToolSelectedNothingAnnotated_ClearsTheToolAndResizes) {
    OverlayDriver d;
    chooseRegion(d);
    d.state().annotation.toolActive = true;
    d.press(handleCentre(d, Handle::BottomRight));
    EXPECT_FALSE(d.state().annotation.toolActive);
    d.move(QPointF(250, 250));
    EXPECT_EQ(d.region(), QRectF(100, 100, 150, 150));
}

// With a step recorded and a tool active, the press starts no drag and keeps both snapshots. The
// region stays 100 x 80, yet the pointer shows the resize arrow and the release brings the toolbar
// back.
TEST(HandlePress, ToolActiveOnAnnotatedPicture_IsIgnoredButReleaseShowsTheToolbar) {
    OverlayDriver d;
    chooseRegion(d);
    auto& state = d.state();
    state.annotation.toolActive = true;
    d.overlay->history().record();
    d.press(handleCentre(d, Handle::BottomRight));
    EXPECT_EQ(state.handleDrag.phase, capture::HandleDragPhase::None);
    EXPECT_EQ(d.overlay->history().snapshots().size(), 2u);
    d.move(QPointF(250, 250));
    EXPECT_EQ(d.region(), QRectF(100, 100, 100, 80));
    EXPECT_EQ(d.fakes.pointer.current(), platform::PointerShape::ResizeNwSe);
    d.release(QPointF(250, 250));
    EXPECT_FALSE(d.controls().toolbar.isHidden());
    // The toolbar's x is held at 0, and y 184 is 4 below the region's bottom edge at 180.
    EXPECT_EQ(d.controls().toolbar.pos(), QPoint(0, 184)); // 200 - 241 1/3 < 0
}

TEST(HandlePress, WithoutAChosenRegion_IsIgnored) {
    OverlayDriver d;
    d.state().region.mode = capture::RegionMode::Draw;
    // The region is still being drawn, so calling startDrag directly leaves the drag phase at
    // None.
    d.overlay->handles().startDrag(Handle::TopLeft);
    EXPECT_EQ(d.state().handleDrag.phase, capture::HandleDragPhase::None);
}

TEST(HandleRelease, PropertyBarStaysHiddenAfterAHandleDrag) {
    OverlayDriver d;
    chooseRegion(d);
    // The property bar, shown before the drag, is hidden after the release, while the toolbar
    // returns.
    d.controls().propertyBar.show();
    d.press(handleCentre(d, Handle::Bottom));
    d.move(QPointF(150, 200));
    d.release(QPointF(150, 200));
    EXPECT_TRUE(d.controls().propertyBar.isHidden());
    EXPECT_FALSE(d.controls().toolbar.isHidden());
}
