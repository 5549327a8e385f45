#pragma once

#include "platform/GlobalHotkey.h"
#include "platform/ScreenGrabber.h"

#include <QString>

namespace app {

// The command a desktop's own keyboard settings can run for a capture where
// the program gets no global key.
inline const QString kCaptureCommand = QStringLiteral("zelcap --capture");

// What the user is told when arming got no global key, by what the desktop
// answered: what happened and what to do. Empty for a key that was grabbed.
// The capture command stands on a line of its own: inside a sentence, the
// message box wrapped it after its "--" where the line ran full, and a
// command in two pieces cannot be copied (no-break characters would stop the
// break, but a copied command would then hold them and fail in a shell).
QString hotkeyNotice(platform::GlobalHotkey::GrabResult result);

// What the user is told when the screen could not be grabbed, worded by what
// the failure means: a denial points at the desktop's privacy settings, a
// broken service says so. Empty where no notice is due.
QString grabFailureNotice(platform::GrabFailure failure);

} // namespace app
