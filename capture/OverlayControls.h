#pragma once

#include "capture/PropertyBar.h"
#include "capture/Toolbar.h"
#include "platform/WindowlessControls.h"

#include <array>

class QLineEdit;

namespace capture {

// The overlay's controls. The region outline, the labels and the handles are
// painted by the overlay itself (a drag step then repaints only the few
// pixels they cover); the bars and the text box are real child widgets.
struct OverlayControls {
    platform::ShapeControl regionOutline;              // the region
    platform::LabelControl sizeLabel;                  // size label, "320x200"
    platform::LabelControl colourLabel;                // colour label, "RGB(255,255,255)"
    std::array<platform::BlockControl, 8> handleBoxes; // resize handles
    Toolbar* toolbar = nullptr;                        // toolbar
    PropertyBar* propertyBar = nullptr;                // property bar
    QLineEdit* TextEdit = nullptr;                     // text entry of a text annotation

    template <typename F> void forEachWindowless(F&& f) {
        f(regionOutline);
        f(sizeLabel);
        f(colourLabel);
        for (auto& handle : handleBoxes) {
            f(handle);
        }
    }
};

// Design sizes in logical pixels (twips / 15).
inline constexpr float kToolbarWidth = 3620.0f / 15.0f; // 241 1/3
inline constexpr float kToolbarHeight = 390.0f / 15.0f; // 26
inline constexpr float kPropertyBarHeight = 560.0f / 15.0f;
inline constexpr float kLblPosWidth = 2775.0f / 15.0f;  // 185
inline constexpr float kLblInfoWidth = 2625.0f / 15.0f; // 175
inline constexpr float kLabelHeight = 255.0f / 15.0f;   // 17
inline constexpr float kHandleSize = 4.0f;
inline constexpr platform::Rgb kRegionColor = 0x00EC7A00; // RGB(0, 122, 236)
inline constexpr platform::Rgb kBarBackColor = 0x00FFEEDE;

} // namespace capture
