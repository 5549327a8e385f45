/*
 * Applies the session's taskbar mark when sessionWindowing() has one; otherwise does nothing.
 */
#include "platform/TaskbarHint.h"

#include "platform/SessionPlatform.h"

namespace platform {

void keepOutOfTaskbar(QWidget& window) {
    if (const auto mark = sessionWindowing().keepOutOfTaskbar) {
        mark(window);
    }
}

} // namespace platform
