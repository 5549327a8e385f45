/*
 * Keeps the fixed table of second-bar tools and derives from it each button's tooltip and the
 * button a key press picks.
 */
#include "capture/SecondBarButton.h"

#include <QKeySequence>
#include <array>

namespace capture {

std::span<const SecondBarTool> secondBarTools() {
    static const std::array<SecondBarTool, 2> tools = {{
        {SecondBarButton::Mosaic, QStringLiteral("马赛克"), Qt::Key_M, ":/toolbar/mosaic.svg"},
        {SecondBarButton::RecognizeText, QStringLiteral("识别文字"), Qt::Key_O,
         ":/toolbar/recognize-text.svg"},
    }};
    return tools;
}

QString secondBarTipText(const SecondBarTool& tool) {
    // The key is written by QKeySequence, so Qt::Key_M shows as M.
    return tool.name + QStringLiteral("（") + QKeySequence(tool.key).toString() +
           QStringLiteral("）");
}

std::optional<SecondBarButton> secondBarButtonForKey(int key, Qt::KeyboardModifiers modifiers) {
    // Any modifier besides Shift or the keypad flag rejects the key: Shift+M still gives Mosaic,
    // Ctrl+M gives nothing.
    if ((modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier) {
        return std::nullopt;
    }
    for (const SecondBarTool& tool : secondBarTools()) {
        if (tool.key == key) {
            return tool.button;
        }
    }
    return std::nullopt;
}

} // namespace capture
