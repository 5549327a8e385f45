#pragma once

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
// 100 ms, which start-up spends waiting for the page anyway.
//
// Between the two processes, on the helper's standard output: one line, "-"
// when the reply has no Content-Length header, or "=" and the header's value
// in hexadecimal; then the body's bytes. The helper exits with 0 once the
// body is complete, with kHelperNoReply when the URL could not be opened
// (nothing written), and with kHelperCutOff when the body broke off.
inline constexpr int kHelperNoReply = 2;
inline constexpr int kHelperCutOff = 3;

// The helper's arguments: URL, user agent, then the limits in the order of
// HttpLimits' fields.
QStringList helperArguments(const QString& url, const QByteArray& userAgent,
                            const HttpLimits& limits);
// Back from the helper's argument list (after the program name); nothing
// when it is malformed.
struct HelperRequest {
    QString url;
    QByteArray userAgent;
    HttpLimits limits;
};
std::optional<HelperRequest> parseHelperArguments(const QStringList& arguments);

// The helper beside the running program.
QString fetchHelperPath();

// Sessions whose requests run in `helper` with the given limits.
HttpSessionOpener helperSessionOpener(HttpLimits limits = {},
                                      const QString& helper = fetchHelperPath());

} // namespace net
