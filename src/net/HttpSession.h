#pragma once

#include "net/HttpStream.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace net {

// What every request of the program sends as its user agent.
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)";

// One client with its user agent; every request it opens bypasses any cache.
class HttpSession {
public:
    virtual ~HttpSession() = default;
    // GET of an http or https URL, following up to the redirect limit. Nothing
    // when the URL cannot be opened (bad URL, no connection, timeout, size cap).
    virtual std::unique_ptr<HttpStream> openUrl(const QString& url) = 0;
};

// Opens a session for a user agent. The program's opener runs its requests
// in the fetch helper (FetchHelper.h); the tests pass their own, with other
// limits or in this process.
using HttpSessionOpener = std::function<std::unique_ptr<HttpSession>(const QByteArray& userAgent)>;

} // namespace net
