#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace net {

// Limits every request carries. The defaults suit any download; a caller
// with tighter needs passes its own.
struct HttpLimits {
    // Start-up waits for the version check, so a dead server must cost seconds,
    // not the minutes a bare TCP connect may take. 5 s covers the name lookup
    // and a handshake with two lost SYNs (Linux resends after 1 s and 3 s); a
    // reachable server answers in well under one second even on a poor link.
    int connectTimeoutMs = 5000;
    // Longest silence once the request is sent: waiting for the reply headers
    // or for the next body bytes. A live server sending a page of a few KiB
    // never pauses this long, a stalled one is given up after 10 s.
    int readTimeoutMs = 10000;
    // Longest a whole request may take, redirects and body included. The
    // silence limit alone never ends a server that trickles a byte every few
    // seconds; this one does. A caller that others wait for (the start-up
    // version check) sets a shorter one.
    int totalTimeoutMs = 60000;
    int maxRedirects = 5;
    // A bigger reply is a failure: the pages read here are a few KiB, and a
    // runaway or hostile reply must not grow the process without bound.
    qint64 maxBodyBytes = 16 * 1024 * 1024;
};

// Outcome of one pull read: ok with no bytes is the end of the body; not ok is
// a transport failure (timeout, connection lost, body cut off, size cap).
struct HttpRead {
    bool ok = false;
    QByteArray bytes;
};

// The reply of one request, positioned after its headers. Destroying it closes it.
class HttpStream {
public:
    virtual ~HttpStream() = default;
    // The Content-Length header's value as the server wrote it, or nothing when
    // the reply carries none.
    virtual std::optional<QByteArray> contentLength() const = 0;
    // Blocks until `count` bytes arrived or the body ended, and returns them
    // (fewer than `count` only at the end). Pending events other than user
    // input run while it waits: the network is driven by this thread's loop.
    virtual HttpRead read(int count) = 0;
};

// One client with its user agent; every request it opens bypasses any cache.
class HttpSession {
public:
    virtual ~HttpSession() = default;
    // GET of an http or https URL, following up to the redirect limit. Nothing
    // when the URL cannot be opened (bad URL, no connection, timeout, size cap).
    virtual std::unique_ptr<HttpStream> openUrl(const QString& url) = 0;
};

// Opens a session for a user agent; callers that need other limits (tests)
// pass their own.
using HttpSessionOpener = std::function<std::unique_ptr<HttpSession>(const QByteArray& userAgent)>;

} // namespace net
