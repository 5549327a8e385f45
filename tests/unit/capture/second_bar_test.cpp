/*
 * Checks where the second bar goes and how it behaves, both as the pure secondBarPosition function
 * and through OverlayDriver. The hand-worked table fixes the order of places tried: left of the
 * toolbar, then right, then under, then over, each 4 pixels clear. The driver tests then run
 * regions at every edge and on a second monitor with scale 2. They also cover when the bar shows,
 * how it looks, its tooltips, and picking a tool by button or key. expectClearAndOnScreen is the
 * shared check that the bar lies inside the overlay and overlaps none of the controls shown beside
 * it.
 */
#include "capture/BarWidget.h"
#include "capture/SecondBarPlacement.h"
#include "support/AnnotationFixture.h"
#include "support/RegionDriver.h"
#include "support/TwoMonitorLayout.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <vector>

namespace {

// The two overloads turn a widget and a painted control into QRectF, so they can be tested for
// overlap the same way.
QRectF geometryOf(const QWidget& widget) {
    return QRectF(widget.geometry());
}

QRectF geometryOf(const widgets::PaintedControl& control) {
    return {control.left(), control.top(), control.width(), control.height()};
}

// The second bar is on the overlay's monitor and clear of the toolbar, a
// shown property bar and the shown labels.
void expectClearAndOnScreen(OverlayDriver& d, const char* name) {
    // Tags every failure below with the case name.
    SCOPED_TRACE(name);
    auto& controls = d.controls();
    ASSERT_FALSE(controls.toolbar.isHidden());
    ASSERT_FALSE(controls.secondBar.isHidden());
    const QRectF bar = geometryOf(controls.secondBar);
    // Overlay-local coordinates, starting at 0,0, with the overlay's size.
    const QRectF screen(QPointF(0, 0), QSizeF(d.overlay->size()));
    EXPECT_TRUE(screen.contains(bar)) << bar.x() << "," << bar.y();
    EXPECT_FALSE(bar.intersects(geometryOf(controls.toolbar)));
    if (!controls.propertyBar.isHidden()) {
        EXPECT_FALSE(bar.intersects(geometryOf(controls.propertyBar)));
    }
    for (const auto* label : {&controls.sizeLabel, &controls.colorLabel}) {
        if (label->visible()) {
            EXPECT_FALSE(bar.intersects(geometryOf(*label)));
        }
    }
}

// The bar is 80 x 26 and keeps a 4-pixel gap. Left of the toolbar is 359 - 84 = 275. Right of it
// is 241 + 4 = 245. In the label row, the left place meets the label and the right place would end
// at 684 past 640, so the bar goes under the toolbar: y 154 + 26 + 4 = 184, x 600 - 80 = 520. Over
// the toolbar is 454 - 30 = 424. In the last row, under the property bar would end at 506, so the
// bar goes 30 above the toolbar, at 380.
TEST(SecondBarPlacement, BesideTheToolbar_ElseRight_ElseUnderOrOver_OnTheMonitor) {
    const QSizeF bar(80, 26);
    const QSizeF wide(640, 480);
    const QSizeF narrow(300, 480); // no room beside a toolbar at its left edge
    const struct {
        const char* name;
        QSizeF screen;
        QRectF toolbar;
        std::vector<QRectF> keepClear; // besides the toolbar
        QPointF expected;
    } cases[] = {
        {"room on the left", wide, {359, 154, 241, 26}, {}, {275, 154}},
        {"just room on the left", wide, {84, 154, 241, 26}, {}, {0, 154}},
        {"left edge: to the right", wide, {0, 154, 241, 26}, {}, {245, 154}},
        {"bottom-right corner: left of it", wide, {399, 454, 241, 26}, {}, {315, 454}},
        {"property bar under the toolbar",
         wide,
         {359, 154, 241, 26},
         {{359, 183, 166, 37}},
         {275, 154}},
        {"a label on the left, no room on the right: under the toolbar",
         wide,
         {359, 154, 241, 26},
         {{270, 150, 20, 17}},
         {520, 184}},
        {"no room beside: under the property bar",
         narrow,
         {0, 154, 241, 26},
         {{0, 183, 241, 37}},
         {161, 224}},
        {"no room beside or under: over the toolbar", narrow, {0, 454, 241, 26}, {}, {161, 424}},
        {"no room beside, under or over the bars: over both",
         narrow,
         {0, 410, 241, 26},
         {{0, 439, 241, 37}},
         {161, 380}},
    };
    for (const auto& c : cases) {
        // The function gets the toolbar both as the rectangle it is placed beside and as one of
        // the rectangles to avoid.
        std::vector<QRectF> keepClear = c.keepClear;
        keepClear.push_back(c.toolbar);
        const QPointF at = capture::secondBarPosition(c.toolbar, keepClear, bar, c.screen);
        EXPECT_EQ(at, c.expected) << c.name;
    }
}

// On a 250 x 50 monitor no place is free. The first place tried, left of the toolbar at x -84, is
// moved onto the monitor at x 0 and keeps y 20, even though it overlaps the toolbar.
TEST(SecondBarPlacement, NoPlaceFree_FirstPlaceMovedOntoTheMonitor) {
    // A monitor hardly wider than the toolbar and no taller than both bars.
    const QRectF toolbar(0, 20, 241, 26);
    const QPointF at =
        capture::secondBarPosition(toolbar, {toolbar}, QSizeF(80, 26), QSizeF(250, 50));
    EXPECT_EQ(at, QPointF(0, 20));
}

// The coordinates 639 and 479 are the last pixels of the 640 x 480 monitor. Rows with a tool also
// have a property bar to keep clear of.
TEST(SecondBar, Regions_AtEachEdgeNarrowAndWithEachBar_KeepTheBarClearAndOnTheMonitor) {
    const struct {
        const char* name;
        QPointF from, to;
        std::optional<capture::ToolbarButton> tool; // opens the property bar
    } cases[] = {
        {"middle", {200, 100}, {500, 300}, std::nullopt},
        {"top-left corner", {0, 0}, {150, 100}, std::nullopt},
        {"top-right corner", {500, 0}, {639, 100}, capture::ToolbarButton::Text},
        {"bottom-left corner", {0, 380}, {200, 479}, capture::ToolbarButton::Rectangle},
        {"bottom-right corner", {440, 400}, {639, 479}, capture::ToolbarButton::Text},
        {"whole screen", {0, 0}, {639, 479}, capture::ToolbarButton::Text},
        {"narrow at the left", {2, 100}, {12, 300}, capture::ToolbarButton::Text},
        {"narrow at the right", {630, 100}, {638, 300}, std::nullopt},
        {"flat at the bottom", {100, 470}, {600, 476}, capture::ToolbarButton::Arrow},
    };
    for (const auto& c : cases) {
        OverlayDriver d;
        d.drag(c.from, c.to);
        if (c.tool) {
            d.controls().toolbar.click(*c.tool);
            ASSERT_FALSE(d.controls().propertyBar.isHidden()) << c.name;
        }
        expectClearAndOnScreen(d, c.name);
    }
}

TEST(SecondBar, OnASecondMonitor_StaysOnThatMonitor) {
    const fakes::TwoMonitorLayout layout{
        {QStringLiteral("first"), QRect(0, 0, 640, 480), 1.0, QSize(640, 480)},
        {QStringLiteral("second"), QRect(640, 0, 400, 300), 2.0, QSize(800, 600)}};
    // The cursor at (700,100) lies on the second monitor, which is why the overlay takes that
    // monitor's logical size of 400 x 300.
    OverlayDriver d(layout.picture(layout.first), [&](fakes::Services& services) {
        services.monitors.setMonitors(layout.monitors());
        services.screen.setMonitorPicture(layout.second.name, layout.picture(layout.second));
        services.cursor.moveTo(QPoint(700, 100));
    });
    ASSERT_EQ(d.overlay->size(), QSize(400, 300));
    for (const QPointF& corner : {QPointF(0, 0), QPointF(399, 299)}) {
        d.drag(QPointF(200, 150), corner);
        expectClearAndOnScreen(d, corner.isNull() ? "to the top-left" : "to the bottom-right");
        // A right click outside drops the region without closing the overlay, so the next drag
        // starts from a fresh draw.
        d.click(QPointF(5, 5), Qt::RightButton);
    }
}

// Goes through each state: no region, a drawn region, a press, its release, and then
// copy-and-exit.
TEST(SecondBar, FollowsTheToolbar_HiddenWithItForAPressAndACopy) {
    OverlayDriver d;
    EXPECT_TRUE(d.controls().secondBar.isHidden()) << "no region yet";
    d.drag(QPointF(200, 100), QPointF(500, 300));
    EXPECT_FALSE(d.controls().secondBar.isHidden());
    d.press(QPointF(300, 200));
    EXPECT_TRUE(d.controls().secondBar.isHidden()) << "a press hides the toolbar";
    d.release(QPointF(300, 200));
    EXPECT_FALSE(d.controls().secondBar.isHidden());
    d.controls().toolbar.click(capture::ToolbarButton::CopyAndExit);
    EXPECT_TRUE(d.controls().secondBar.isHidden()) << "the copy holds no bar";
}

TEST(SecondBar, LooksLikeTheToolbar_TooltipsNameTheKeys) {
    OverlayDriver d;
    d.drag(QPointF(200, 100), QPointF(500, 300));
    auto& toolbar = d.controls().toolbar;
    auto& second = d.controls().secondBar;
    const auto tools = capture::secondBarTools();
    // Each button takes 25 pixels, plus 5 more. Button i sits at x 7 + 25 i as a 16 x 16 square.
    EXPECT_EQ(second.size(), QSize(25 * static_cast<int>(tools.size()) + 5, 26));
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const auto* button = second.button(tools[i].button);
        EXPECT_EQ(button->geometry(), QRect(7 + 25 * static_cast<int>(i), 5, 16, 16));
        EXPECT_TRUE(button->toolTip().startsWith(tools[i].name));
        EXPECT_TRUE(button->toolTip().contains(QKeySequence(tools[i].key).toString()));
    }
    EXPECT_EQ(second.button(capture::SecondBarButton::Mosaic)->toolTip(),
              QStringLiteral("马赛克（M）"));
    // The first hover square of each bar over its background and outline:
    // the same pixels, icons aside.
    toolbar.hoverButton(capture::ToolbarButton::Rectangle);
    second.hoverButton(tools[0].button);
    EXPECT_TRUE(second.hoverSquareShown(tools[0].button));
    auto render = [](QWidget& bar) {
        QImage image(bar.size(), QImage::Format_RGB32);
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    };
    const QImage a = render(toolbar);
    const QImage b = render(second);
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 27; ++x) {
            if (QRect(7, 5, 16, 16).contains(x, y)) {
                continue;
            }
            ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
        }
    }
    second.hoverBackground();
    EXPECT_FALSE(second.hoverSquareShown(tools[0].button));
}

// Runs once with the button and once with the M key, each after the rectangle tool has opened the
// property bar. Picking the mosaic closes it again.
TEST(SecondBar, ButtonAndKey_PickTheTool) {
    for (const bool byKey : {false, true}) {
        OverlayDriver d;
        d.drag(QPointF(200, 100), QPointF(500, 300));
        d.controls().toolbar.click(capture::ToolbarButton::Rectangle);
        if (byKey) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
            QApplication::sendEvent(d.overlay.data(), &key);
        } else {
            d.controls().secondBar.click(capture::SecondBarButton::Mosaic);
        }
        EXPECT_EQ(d.state().annotation.tool, capture::Tool::Mosaic) << byKey;
        EXPECT_TRUE(d.state().annotation.toolActive);
        EXPECT_TRUE(d.controls().propertyBar.isHidden()) << "nothing to choose for a mosaic";
    }
    // Ctrl with M maps to no button, while Shift with M still gives the mosaic.
    EXPECT_EQ(capture::secondBarButtonForKey(Qt::Key_M, Qt::ControlModifier), std::nullopt);
    EXPECT_EQ(capture::secondBarButtonForKey(Qt::Key_M, Qt::ShiftModifier),
              capture::SecondBarButton::Mosaic);
}

} // namespace
