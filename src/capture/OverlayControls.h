#pragma once

#include "capture/Loupe.h"
#include "capture/OverlayNotice.h"
#include "capture/PropertyBar.h"
#include "capture/SecondBar.h"
#include "capture/Toolbar.h"
#include "widgets/PaintedControls.h"

#include <QLineEdit>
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

    platform::OutlineBox windowOutline;             // the window a click would pick
    platform::OutlineBox regionOutline;             // the region
    platform::PaintedLabel sizeLabel;               // size label, "320x200"
    platform::PaintedLabel colorLabel;              // colour label, "RGB(255,255,255)"
    std::array<platform::FilledBox, 8> handleBoxes; // resize handles
    Toolbar toolbar;
    PropertyBar propertyBar;
    QLineEdit textEdit; // text entry of a text annotation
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

// Sizes in logical pixels. The toolbar's width is a third of a pixel over
// 241: its placement beside the region keeps that fraction (a region at the
// left edge 200 px wide puts the bar at 0, not at -41), and the bar itself is
// 241 px wide once rounded.
inline constexpr float kToolbarWidth = 241.0f + 1.0f / 3.0f;
inline constexpr float kToolbarHeight = 26.0f;
inline constexpr float kPropertyBarHeight = 37.0f + 1.0f / 3.0f;
inline constexpr float kSizeLabelWidth = 185.0f;
inline constexpr float kColorLabelWidth = 175.0f;
inline constexpr float kLabelHeight = 17.0f;
inline constexpr float kHandleSize = 4.0f;
inline constexpr QRgb kRegionColor = qRgb(0, 122, 236);
inline constexpr QRgb kBarBackColor = qRgb(222, 238, 255);

} // namespace capture
