#include "capture/RegionLabels.h"
#include "capture/ResizeHandles.h"
#include "support/RegionDriver.h"

#include <gtest/gtest.h>

namespace {

// A 100 x 80 region at (100, 100): right edge 200, bottom edge 180.
void chooseRegion(OverlayDriver& d) {
    d.drag(QPointF(100, 100), QPointF(200, 180));
    ASSERT_EQ(d.region(), QRectF(100, 100, 100, 80));
}

// The middle of a handle's painted pixels.
QPointF handleCentre(OverlayDriver& d, int index) {
    const auto& h = d.controls().handleBoxes[static_cast<std::size_t>(index)];
    return {h.left() + 2, h.top() + 2};
}

} // namespace

TEST(HandleLayout, ImageMove_PlacesTheEightHandlesAroundTheRegion) {
    OverlayDriver d;
    chooseRegion(d);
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
    const int codes[8] = {8, 7, 6, 9, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i) {
        d.move(handleCentre(d, i));
        EXPECT_EQ(d.fakes.pointer.current(), codes[i]) << i;
    }
    d.move(QPointF(150, 140));
    EXPECT_EQ(d.fakes.pointer.current(), platform::SizeAll);
}

TEST(HandleDrag, EachHandle_ResizesByTheDragTable) {
    const QRectF expected[8] = {
        {152, 142, 50, 40}, {100, 142, 100, 40}, {100, 142, 52, 40}, {152, 100, 50, 80},
        {152, 100, 50, 40}, {100, 100, 100, 40}, {100, 100, 50, 40}, {100, 100, 50, 80},
    };
    for (int i = 0; i < 8; ++i) {
        OverlayDriver d;
        chooseRegion(d);
        d.press(handleCentre(d, i));
        EXPECT_EQ(d.state().HandleDrag, capture::HandleDragPhase::Started) << i;
        EXPECT_EQ(d.state().CurX, 200) << i;
        EXPECT_EQ(d.state().CurY, 180) << i;
        EXPECT_TRUE(d.controls().toolbar.isHidden()) << i;
        d.move(QPointF(150, 140));
        const QRectF& e = expected[i];
        EXPECT_EQ(d.region(), e) << i;
        EXPECT_EQ(d.state().CursorNow.x, 150) << i;
        EXPECT_EQ(d.state().SelStartX, e.left()) << i;
        EXPECT_EQ(d.state().SelStartY, e.top()) << i;
        EXPECT_EQ(d.controls().sizeLabel.text(),
                  capture::sizeText(static_cast<float>(e.width()), static_cast<float>(e.height())))
            << i;
        EXPECT_EQ(d.controls().sizeLabel.left(), e.left() + 2) << i;
        EXPECT_EQ(d.controls().colorLabel.top(), e.top() + 21) << i;
        EXPECT_EQ(d.controls().handleBoxes[6].left(), e.left() + e.width() - 2) << i;
        d.release(QPointF(150, 140));
        EXPECT_EQ(d.state().HandleDrag, capture::HandleDragPhase::Stopped) << i;
        EXPECT_FALSE(d.controls().toolbar.isHidden()) << i;
        EXPECT_EQ(d.state().Mode, capture::RegionMode::Move) << i;
    }
}

TEST(HandleDrag, TopLeftByOnePixel_MovesTheOppositeEdgesTwoPixelsOut) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(QPointF(99, 99));
    d.move(QPointF(99, 100));
    EXPECT_EQ(d.region(), QRectF(101, 102, 101, 80)); // right 202, bottom 182
}

TEST(HandleDrag, LeftEdgePastTheRight_StopsAtZeroAndRefusesNegativeWidths) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(handleCentre(d, 3));
    d.move(QPointF(200, 140));
    EXPECT_EQ(d.region(), QRectF(202, 100, 0, 80)); // zero width is applied
    d.move(QPointF(230, 140));
    EXPECT_EQ(d.region(), QRectF(202, 100, 0, 80));
    EXPECT_EQ(d.controls().handleBoxes[3].left(), 200); // back on the region's left edge
    EXPECT_EQ(d.state().SelStartX, 202);
}

TEST(HandleDrag, ReadsTheSystemCursorNotTheEvent) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(handleCentre(d, 6));
    d.fakes.cursor.moveTo(QPoint(250, 220));
    QMouseEvent event(QEvent::MouseMove, QPointF(160, 160), QPointF(160, 160), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d.overlay.data(), &event);
    EXPECT_EQ(d.region(), QRectF(100, 100, 150, 120));
}

TEST(HandleDrag, DragOverTheRegion_NeverReachesTheRegionLogic) {
    OverlayDriver d;
    chooseRegion(d);
    d.press(handleCentre(d, 6), Qt::RightButton); // any button resizes
    d.move(QPointF(300, 300));
    d.release(QPointF(300, 300), Qt::RightButton);
    EXPECT_EQ(d.region(), QRectF(100, 100, 200, 200));
    EXPECT_FALSE(d.unloaded); // the right release went to the handle
    EXPECT_EQ(d.state().LatestPress,
              capture::PressOutcome::KeptRegion); // and the press discarded nothing
}

TEST(HandlePress, CutsTheHistoryBackToTheFirstSnapshot) {
    OverlayDriver d;
    chooseRegion(d);
    auto& state = d.state();
    state.History.resize(4);
    state.HistoryPos = 1;
    state.HistoryTop = 3;
    d.press(handleCentre(d, 0));
    EXPECT_EQ(state.HistoryPos, 1);
    EXPECT_EQ(state.HistoryTop, 1);
    EXPECT_EQ(state.History.size(), 2u);
}

TEST(HandlePress, ToolSelectedNothingAnnotated_ClearsTheToolAndResizes) {
    OverlayDriver d;
    chooseRegion(d);
    d.state().ToolActive = true;
    d.press(handleCentre(d, 6));
    EXPECT_FALSE(d.state().ToolActive);
    d.move(QPointF(250, 250));
    EXPECT_EQ(d.region(), QRectF(100, 100, 150, 150));
}

TEST(HandlePress, ToolActiveOnAnnotatedPicture_IsIgnoredButReleaseShowsTheToolbar) {
    OverlayDriver d;
    chooseRegion(d);
    auto& state = d.state();
    state.ToolActive = true;
    state.History.resize(3);
    state.HistoryPos = 2;
    state.HistoryTop = 2;
    d.press(handleCentre(d, 6));
    EXPECT_EQ(state.HandleDrag, capture::HandleDragPhase::None);
    EXPECT_EQ(state.HistoryTop, 2);
    d.move(QPointF(250, 250));
    EXPECT_EQ(d.region(), QRectF(100, 100, 100, 80));
    EXPECT_EQ(d.fakes.pointer.current(), platform::SizeNWSE);
    d.release(QPointF(250, 250));
    EXPECT_FALSE(d.controls().toolbar.isHidden());
    EXPECT_EQ(d.controls().toolbar.pos(), QPoint(0, 184)); // 200 - 241 1/3 < 0
}

TEST(HandlePress, WithoutAChosenRegion_IsIgnored) {
    OverlayDriver d;
    d.state().Mode = capture::RegionMode::Draw;
    d.overlay->handles().Handle_MouseDown(0, {});
    EXPECT_EQ(d.state().HandleDrag, capture::HandleDragPhase::None);
}

TEST(HandleRelease, PropertyBarStaysHiddenAfterAHandleDrag) {
    OverlayDriver d;
    chooseRegion(d);
    d.controls().propertyBar.show();
    d.press(handleCentre(d, 5));
    d.move(QPointF(150, 200));
    d.release(QPointF(150, 200));
    EXPECT_TRUE(d.controls().propertyBar.isHidden());
    EXPECT_FALSE(d.controls().toolbar.isHidden());
}
