#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace capture {

struct OverlayContext;

// Where the second bar goes, in the overlay's logical pixels: beside the
// toolbar in its row (left of it, else right of it), else under or over the
// toolbar and its property bar, right edges flush with the toolbar's. A place
// is taken only when the whole bar is on the monitor and covers none of
// `keepClear` (the toolbar, a shown property bar, the shown region labels),
// with a 4 px gap to the toolbar as the toolbar keeps to the region. When no
// place qualifies (a monitor too small for both bars) the first one is moved
// onto the monitor.
QPointF secondBarPosition(const QRectF& toolbar, const std::vector<QRectF>& keepClear, QSizeF bar,
                          QSizeF screen);

// Places the second bar for the toolbar where it stands now and shows it.
void placeSecondBar(OverlayContext& context);

// Shows the notice beside the bars, clear of them and of the labels, as the
// second bar is placed.
void placeNotice(OverlayContext& context);

// Keeps the second bar with the toolbar: it shows and hides when the toolbar
// does, and moves out of the property bar's way when that bar comes or goes.
// Every place that shows or hides the toolbar (a press, a handle drag, a
// copy, a save) thereby acts on both bars at once; placeToolbar places it
// with the toolbar.
void followToolbar(OverlayContext& context);

} // namespace capture
