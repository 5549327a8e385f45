#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace capture {

struct OverlayContext;

// Where the toolbar goes for a region: 4 px below it, or 4 px inside its
// bottom edge when the screen has no room below; right edges flush; never
// left of 0. Only the bottom and the left screen edge are considered: a
// region at the top or right edge keeps the toolbar where the rule puts it.
QPointF toolbarPosition(float left, float top, float width, float height, QSizeF toolbar,
                        float screenHeight);

// Moves the toolbar next to the region outline and shows it. Ends
// every left release on the overlay and every handle drag.
void placeToolbar(OverlayContext& context);

} // namespace capture
