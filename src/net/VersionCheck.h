#pragma once

#include "net/HttpSessionHelper.h"
#include "platform/MessageBoxes.h"

#include <QString>

namespace net {

// The version this program was built as, compared with the published one.
QString builtInVersion();

// The page whose title carries the published version; empty when the build
// names none.
QString updatePageUrl();

// Limits of the update page's request. Start-up waits for it, hidden main
// window included, so the whole request ends within 15 s however slowly the
// server trickles its bytes; and the page, a few hundred bytes of HTML, is
// refused past 1 MiB rather than decoded.
HttpLimits versionPageLimits();

// The published version as the new-version box shows it: its first 64
// characters. The page is not ours to trust, and a box as wide as a
// megabyte of title helps nobody.
QString shownVersion(const QString& published);

// Reads the published version from the update page and tells the user when
// it differs from ours, or that it could not be read. Runs to its end,
// message box included, before it returns.
//
// Without a page it does nothing: no request, no box. Builds default to that
// because a distribution's archive updates its packages, and a tray program
// that reports an unreachable page at every login teaches its user to ignore
// its boxes. A build that publishes its versions sets the page.
void checkVersion(platform::MessageBoxes& messages, const QString& url = updatePageUrl(),
                  const HttpSessionOpener& internet = helperSessionOpener(versionPageLimits()));

} // namespace net
