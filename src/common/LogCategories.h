#pragma once

#include <QLoggingCategory>

// One category per area, so a bug report can turn on exactly the area it
// concerns. Warnings and above print by default; debug output is off until
// QT_LOGGING_RULES turns it on (for example "zelcap.grab.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcGrab)
Q_DECLARE_LOGGING_CATEGORY(lcHotkey)
Q_DECLARE_LOGGING_CATEGORY(lcTray)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcSave)
Q_DECLARE_LOGGING_CATEGORY(lcHistory)
