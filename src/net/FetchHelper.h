#pragma once

#include "net/HttpLimits.h"
#include "net/HttpSession.h"

#include <QString>

namespace net {

// Requests made by a short-lived helper process (zelcap-fetch, beside the
// program) that runs Qt's network module, so that this process never loads
// it. The program's only request is the start-up version check, made only
// where the build names an update page; loaded here, the network module and
// the Kerberos, proxy and resolver libraries it links stayed mapped for the
// whole run, about 3 MB of the idle program's resident memory (see
// docs/PERFORMANCE.md). Starting the helper costs the check some 30 to
// 100 ms, which start-up spends waiting for the page anyway. What the two
// processes say to each other is in FetchHelperProtocol.h.

// The helper beside the running program.
QString fetchHelperPath();

// Sessions whose requests run in `helper` with the given limits.
HttpSessionOpener helperSessionOpener(HttpLimits limits = {},
                                      const QString& helper = fetchHelperPath());

} // namespace net
