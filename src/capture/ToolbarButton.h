#pragma once

#include <optional>

namespace capture {

// The toolbar's buttons. Each value is the button's index in the toolbar's
// layout table (Toolbar.cpp), which runs them left to right as 7, 6, 5, 4,
// 0, 8, 2, 3, 1.
enum class ToolbarButton : int {
    Undo = 0,
    CopyAndExit = 1,
    Save = 2,
    Exit = 3,
    Arrow = 4,
    Text = 5,
    Ellipse = 6,
    Rectangle = 7,
    Redo = 8,
};

inline constexpr int kToolbarButtonCount = 9;

// The annotation tools; None until a tool button is first clicked. The
// mosaic is picked on the second bar (SecondBarButton.h).
enum class Tool { None, Arrow, Text, Ellipse, Rectangle, Mosaic };

// The tool a button picks, or nothing for the buttons that act at once.
constexpr std::optional<Tool> toolOf(ToolbarButton button) {
    switch (button) {
    case ToolbarButton::Arrow:
        return Tool::Arrow;
    case ToolbarButton::Text:
        return Tool::Text;
    case ToolbarButton::Ellipse:
        return Tool::Ellipse;
    case ToolbarButton::Rectangle:
        return Tool::Rectangle;
    case ToolbarButton::Undo:
    case ToolbarButton::CopyAndExit:
    case ToolbarButton::Save:
    case ToolbarButton::Exit:
    case ToolbarButton::Redo:
        break;
    }
    return std::nullopt;
}

} // namespace capture
