#pragma once

#include "platform/HttpSession.h"
#include "platform/MessageBoxes.h"

#include <QString>

namespace net {

// The version this program was built as, compared with the published one.
QString builtInVersion();

// The page whose title carries the published version.
QString updatePageUrl();

// Reads the published version from the update page and tells the user when
// it differs from ours, or that it could not be read. Runs to its end,
// message box included, before it returns.
void CheckVersion(platform::MessageBoxes& messages, const QString& url = updatePageUrl(),
                  const platform::HttpSessionOpener& internet = platform::networkSessionOpener());

} // namespace net
