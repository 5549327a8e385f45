#pragma once

#include "net/HttpLimits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What the program and its fetch helper (zelcap-fetch, FetchHelper.h) say to
// each other. The program passes the request as arguments: URL, user agent,
// then the limits in the order of HttpLimits' fields. The helper writes, on
// its standard output, one header line, then the body's bytes, and exits
// with one of HelperExit's codes.
namespace net {

enum class HelperExit : int {
    BodyComplete = 0,
    BadArguments = 1,
    // The URL could not be opened; nothing was written.
    NoReply = 2,
    // The body broke off after the header line.
    CutOff = 3,
};

struct HelperRequest {
    QString url;
    QByteArray userAgent;
    HttpLimits limits;
};

QStringList helperArguments(const HelperRequest& request);
// Back from the helper's argument list (after the program name); nothing
// when it is malformed.
std::optional<HelperRequest> parseHelperArguments(const QStringList& arguments);

// The header line, newline included: "-" when the reply has no
// Content-Length header, or "=" and the header's value in hexadecimal (the
// value is the server's, and may hold any byte).
QByteArray headerLine(const std::optional<QByteArray>& contentLength);
// What a header line (without its newline) says; nothing when it is no
// header line.
struct HelperHeader {
    std::optional<QByteArray> contentLength;
};
std::optional<HelperHeader> parseHeaderLine(const QByteArray& line);

} // namespace net
