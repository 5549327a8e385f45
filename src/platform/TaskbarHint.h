#pragma once

class QWidget;

namespace platform {

// Asks the window manager to leave a top-level window out of the taskbar
// and the pager. Call before the window is first shown. Qt has no flag for
// this: Qt::Tool only marks the window a utility, which many taskbars still
// list. Does nothing where the session has no such mark.
void keepOutOfTaskbar(QWidget& window);

} // namespace platform
