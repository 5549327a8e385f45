#pragma once

#include "capture/Loupe.h"
#include "capture/OverlayLook.h"
#include "capture/OverlayNotice.h"
#include "capture/PropertyBar.h"
#include "capture/SecondBar.h"
#include "capture/TextBox.h"
#include "capture/Toolbar.h"
#include "widgets/PaintedControls.h"

#include <array>

namespace capture {

// The overlay's controls. The region outline, the labels and the handles are
// painted by the overlay itself (a drag step then repaints only the few
// pixels they cover); the bars and the text box are real child widgets,
// made with the controls, so every piece may count on them being there.
struct OverlayControls {
    // The bars and the text box become children of `overlay`, hidden.
    OverlayControls(QWidget* overlay, platform::MousePointer& pointer)
        : toolbar(pointer, overlay), propertyBar(pointer, overlay), textEdit(overlay),
          secondBar(pointer, overlay), notice(overlay) {}

    widgets::OutlineBox windowOutline;             // the window a click would pick
    widgets::OutlineBox regionOutline;             // the region
    widgets::PaintedLabel sizeLabel;               // size label, "320x200"
    widgets::PaintedLabel colorLabel;              // colour label, "RGB(255,255,255)"
    std::array<widgets::FilledBox, 8> handleBoxes; // resize handles
    Toolbar toolbar;
    PropertyBar propertyBar;
    TextBox textEdit; // text entry of a text annotation
    // The tools beyond the toolbar's nine, beside it (SecondBarPlacement.h).
    SecondBar secondBar;
    // What an action of the second bar did, beside the bars.
    OverlayNotice notice;
    Loupe loupe; // over everything else it is painted with

    template <typename F> void forEachPainted(F&& f) {
        f(windowOutline);
        f(regionOutline);
        f(sizeLabel);
        f(colorLabel);
        for (auto& handle : handleBoxes) {
            f(handle);
        }
        f(loupe);
    }
};
} // namespace capture
