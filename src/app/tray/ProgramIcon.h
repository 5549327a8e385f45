#pragma once

#include <QIcon>

namespace app::tray {

// The program icon: a white dashed selection square with a plus sign at its
// lower-right corner, on a blue rounded square. Painted rather than loaded
// from SVG so that start-up does not load the SVG module (about 0.4 MB
// resident) for one icon; resources/zelcap.svg is the same picture for
// desktop launchers.
QIcon programIcon();

} // namespace app::tray
