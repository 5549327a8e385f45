/*
 * Defines the per-area logging categories that the header declares.
 */
#include "common/LogCategories.h"

// QtInfoMsg turns on info messages and above; debug output needs a logging rule.
Q_LOGGING_CATEGORY(lcGrab, "zelcap.grab", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHotkey, "zelcap.hotkey", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTray, "zelcap.tray", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "zelcap.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSave, "zelcap.save", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHistory, "zelcap.history", QtInfoMsg)
