/*
 * Chooses a spot beside the toolbar for the second bar or the notice. secondBarPosition tries four
 * candidates in order and takes the first that lies wholly on the screen and overlaps no
 * keep-clear rectangle; if none does, it clamps the first onto the screen. placeSecondBar and
 * placeNotice collect those rectangles from the overlay's controls, then move, show and raise
 * their widget. followToolbar ties re-placing and hiding to the visibility signals of the toolbar
 * and the property bar.
 */
#include "capture/SecondBarPlacement.h"

#include "capture/OverlayContext.h"
#include "common/Units.h"

#include <algorithm>
#include <array>

namespace capture {

namespace {

constexpr double kGap = 4.0;

bool fits(const QRectF& place, QSizeF screen) {
    return place.left() >= 0 && place.top() >= 0 && place.right() <= screen.width() &&
           place.bottom() <= screen.height();
}

bool keepsClear(const QRectF& place, const std::vector<QRectF>& keepClear) {
    return std::none_of(keepClear.begin(), keepClear.end(),
                        [&](const QRectF& area) { return place.intersects(area); });
}

QRectF stackOf(const QRectF& toolbar, const std::vector<QRectF>& keepClear) {
    // The property bar lies right under or over the toolbar, within its width.
    QRectF stack = toolbar;
    for (const QRectF& area : keepClear) {
        // Only areas within the toolbar's horizontal span join the stack, so a label off to one
        // side does not push the below and above candidates away.
        if (area.left() >= toolbar.left() && area.right() <= toolbar.right()) {
            stack |= area;
        }
    }
    return stack;
}

} // namespace

QPointF secondBarPosition(const QRectF& toolbar, const std::vector<QRectF>& keepClear, QSizeF bar,
                          QSizeF screen) {
    const double w = bar.width();
    const double h = bar.height();
    const QRectF stack = stackOf(toolbar, keepClear);
    // Toolbar at 500, 300 sized 241 x 26 and a 55 x 26 bar: left 441, 300; right 745, 300; below
    // 686, 330 with no property bar; above 686, 270.
    const std::array<QPointF, 4> places = {{
        {toolbar.left() - kGap - w, toolbar.top()},
        {toolbar.right() + kGap, toolbar.top()},
        {toolbar.right() - w, stack.bottom() + kGap},
        {toolbar.right() - w, stack.top() - kGap - h},
    }};
    for (const QPointF& at : places) {
        const QRectF place(at, bar);
        if (fits(place, screen) && keepsClear(place, keepClear)) {
            return at;
        }
    }
    // The max keeps the clamp's upper bound from falling below 0 when the bar is wider or taller
    // than the screen, which std::clamp does not allow.
    const double x = std::clamp(places[0].x(), 0.0, std::max(0.0, screen.width() - w));
    const double y = std::clamp(places[0].y(), 0.0, std::max(0.0, screen.height() - h));
    return {x, y};
}

namespace {

std::vector<QRectF> areasToKeepClear(const OverlayControls& controls) {
    std::vector<QRectF> keepClear = {QRectF(controls.toolbar.geometry())};
    if (!controls.propertyBar.isHidden()) {
        keepClear.emplace_back(controls.propertyBar.geometry());
    }
    for (const auto* label : {&controls.sizeLabel, &controls.colorLabel}) {
        if (label->visible()) {
            keepClear.emplace_back(label->left(), label->top(), label->width(), label->height());
        }
    }
    return keepClear;
}

} // namespace

void placeSecondBar(OverlayContext& context) {
    auto& controls = context.controls;
    const std::vector<QRectF> keepClear = areasToKeepClear(controls);
    const QPointF at = secondBarPosition(QRectF(controls.toolbar.geometry()), keepClear,
                                         QSizeF(controls.secondBar.size()), context.screenSize);
    // Half-even rounding turns the logical position into whole widget pixels.
    controls.secondBar.move(common::roundHalfEven(at.x()), common::roundHalfEven(at.y()));
    controls.secondBar.show();
    controls.secondBar.raise();
}

void placeNotice(OverlayContext& context) {
    auto& controls = context.controls;
    std::vector<QRectF> keepClear = areasToKeepClear(controls);
    // Unlike the second bar, the notice also has to avoid the second bar while that bar is shown.
    if (!controls.secondBar.isHidden()) {
        keepClear.emplace_back(controls.secondBar.geometry());
    }
    const QPointF at = secondBarPosition(QRectF(controls.toolbar.geometry()), keepClear,
                                         QSizeF(controls.notice.size()), context.screenSize);
    controls.notice.move(common::roundHalfEven(at.x()), common::roundHalfEven(at.y()));
    controls.notice.show();
    controls.notice.raise();
}

void followToolbar(OverlayContext& context) {
    auto& controls = context.controls;
    // The second bar is the connection's context, so the connection ends with it; the lambdas hold
    // the context by reference and so need it to outlive the second bar.
    QObject::connect(&controls.toolbar, &Toolbar::visibilityChanged, &controls.secondBar,
                     [&context](bool visible) {
                         if (visible) {
                             placeSecondBar(context);
                         } else {
                             context.controls.secondBar.hide();
                             context.controls.notice.hide();
                         }
                     });
    QObject::connect(&controls.propertyBar, &PropertyBar::visibilityChanged, &controls.secondBar,
                     [&context] {
                         // A property bar change while the toolbar is hidden leaves the second bar
                         // hidden too.
                         if (!context.controls.toolbar.isHidden()) {
                             placeSecondBar(context);
                         }
                     });
}

} // namespace capture
