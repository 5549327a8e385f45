#pragma once

#include <QByteArray>
#include <optional>

namespace net {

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

} // namespace net
