#pragma once

#include "unshipped/Picture.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace unshipped::controls {

// State codes of a button, used both for drawing and for picking a cell.
inline constexpr qint32 kStateNormal = 0;
inline constexpr qint32 kStateHover = 1;
inline constexpr qint32 kStatePressed = 2;
inline constexpr qint32 kStateDisabled = 3;

// The styles a button has: one set of four faces in its strip for a push
// button, two sets for a toggle button. Only `Style` 1 toggles; any other
// value is kept as it was written, and shows the first set.
inline constexpr qint32 kPushStyle = 0;
inline constexpr qint32 kToggleStyle = 1;

// The strip is cut into cells 0 to Style x 4 + 3, but no face past the
// second set is ever shown: `Value` stays False unless `Style` is 1. The cut
// stops there, since a style of two billion would cut cells until memory
// ran out.
inline constexpr qint64 kLastFaceCell = qint64(kToggleStyle) * 4 + 3;

// Button codes of the mouse events.
inline constexpr qint16 kLeftButton = 1;

// Key codes the button acts on.
inline constexpr qint16 kKeyEnter = 13;
inline constexpr qint16 kKeySpace = 32;

// What one button keeps between events. A new button has all of it zero,
// empty or none: no picture, push style, Value False, AutoSize False.
struct ButtonControlState {
    std::vector<unshipped::Picture> Frames; // the cells cut from the strip
    unshipped::Picture BackPicture;         // the strip
    bool Hovering = false;    // set on entering; cleared once the timer finds the pointer gone
    bool Pressed = false;     // the left button went down on the control, not yet up
    qint16 LastButton = 0;    // button of the latest press: 1 left, 2 right, 4 middle
    bool Value = false;       // the "on" value of a toggle button
    qint32 Style = 0;         // 0 push button, 1 toggle button
    QString Caption;          // printed centred over the face
    qint32 CurrentAction = 0; // the state code last drawn
    bool AutoSize = false;    // the control takes the size of one cell
    bool FramesReady = false; // the strip has been cut into Frames
    QString ShownMarker;      // "1" once the first showing has cut the strip
};

} // namespace unshipped::controls
