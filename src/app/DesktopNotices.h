#pragma once

#include "platform/GlobalHotkey.h"
#include "platform/MessageBoxes.h"
#include "platform/ScreenGrabber.h"

#include <QString>

namespace app {

// The command a desktop's own keyboard settings can run for a capture where
// the program gets no global key.
inline const QString kCaptureCommand = QStringLiteral("zelcap --capture");

// What the user is told when arming got no global key, by what the desktop
// answered: what happened and what to do, with the capture command to bind.
// No text for a key that was grabbed.
platform::Notice hotkeyNotice(platform::GlobalHotkey::GrabResult result);

// The caption of the refusal notice's offer to have the desktop ask again.
inline const QString kAskAgain = QStringLiteral("重新询问(&A)");

// What the user is told when the screen could not be grabbed, worded by what
// the failure means: a denial the desktop remembers comes with the offer to
// forget it, a broken service says so. No text where no notice is due.
platform::Notice grabFailureNotice(platform::GrabFailure failure);

// Told when the remembered denial could not be forgotten.
QString forgetRefusalFailedNotice();

} // namespace app
