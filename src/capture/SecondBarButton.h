#pragma once

#include <QString>
#include <Qt>
#include <optional>
#include <span>

namespace capture {

// The tools beyond the toolbar's nine: they sit on the second bar beside it,
// so the toolbar keeps its buttons, order and pixels as users know them.
enum class SecondBarButton : int {
    Mosaic,
    RecognizeText,
};

// One button of the second bar: a new tool is one row of secondBarTools().
struct SecondBarTool {
    SecondBarButton button;
    // What the tool does, in the interface's words; the tooltip adds its key.
    QString name;
    // The key that stands for the button while a region is chosen, pressed
    // with no modifier (Shift aside: a capital letter is the same key).
    Qt::Key key;
    // A 16 x 16 icon in the toolbar's resources.
    const char* icon;
};

// The second bar's buttons, left to right.
std::span<const SecondBarTool> secondBarTools();

// The tooltip of a button: its name and its key, "马赛克（M）".
QString secondBarTipText(const SecondBarTool& tool);

// The button a key stands for, or nothing.
std::optional<SecondBarButton> secondBarButtonForKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace capture
