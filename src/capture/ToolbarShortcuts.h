#pragma once

#include "capture/ToolbarButton.h"

#include <Qt>
#include <optional>

namespace capture {

// The toolbar button a key stands for while a region is chosen, as the
// other screenshot tools have them: Ctrl+C "复制退出" (Enter too, the key
// that ends a choice), Ctrl+S "保存", Ctrl+Z and Ctrl+Y undo and redo.
// Nothing for any other key or with other modifiers held (Ctrl+Shift+Z is
// no redo here: one key for each button keeps the list short enough to
// remember).
std::optional<ToolbarButton> toolbarButtonForKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace capture
