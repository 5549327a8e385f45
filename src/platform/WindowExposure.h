#pragma once

#include <functional>

class QWidget;

namespace platform {

// Runs `action` once the shown top-level window is first on screen, before
// Qt paints it; at once if it is on screen already. A window hidden again
// before that drops the action.
void whenExposed(QWidget& window, std::function<void()> action);

} // namespace platform
