#include "capture/ToolbarPlacement.h"

#include "capture/OverlayContext.h"
#include "capture/OverlayLook.h"
#include "capture/SecondBarPlacement.h"
#include "common/Units.h"

#include <QWidget>

namespace capture {

QPointF toolbarPosition(float left, float top, float width, float height, QSizeF toolbar,
                        float screenHeight) {
    const float barWidth = static_cast<float>(toolbar.width());
    const float barHeight = static_cast<float>(toolbar.height());
    const float below = top + height + 4.0f;
    const float barTop =
        screenHeight >= below + barHeight ? below : top + height - barHeight - 4.0f;
    float barLeft = left + width - barWidth;
    if (barLeft < 0) {
        barLeft = 0;
    }
    return {barLeft, barTop};
}

void placeToolbar(OverlayContext& context) {
    QWidget* toolbar = &context.controls.toolbar;
    const auto& shape = context.controls.regionOutline;
    // The toolbar's design size is 241 1/3 x 26 px; the rule works with that
    // fraction, the widget only with whole pixels.
    const QPointF at = toolbarPosition(shape.left(), shape.top(), shape.width(), shape.height(),
                                       QSizeF(kToolbarWidth, kToolbarHeight),
                                       static_cast<float>(context.screenSize.height()));
    toolbar->move(common::roundHalfEven(at.x()), common::roundHalfEven(at.y()));
    toolbar->show();
    // The labels may have moved with the region while the toolbar stayed.
    placeSecondBar(context);
}

} // namespace capture
