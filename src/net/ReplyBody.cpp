/*
 * Turns a stream's reply into a body or a FetchError. readBody takes the length from totalLength
 * and then either reads exactly that many bytes in chunks, or, with no header, reads until an
 * empty read. A failed read becomes CutOff, and an unusable header becomes BadContentLength.
 */
#include "net/ReplyBody.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace net {

namespace {

// The Content-Length header's value, trimmed, as a whole number. Nothing
// for a value that is not one (or does not fit a body); -1 for no header.
std::optional<qint64> totalLength(const HttpStream& stream) {
    const std::optional<QByteArray> header = stream.contentLength();
    if (!header) {
        return -1;
    }
    const QByteArray text = header->trimmed();
    // The digit check rejects a sign or other text that toLongLong alone would accept, such as
    // "-1" or "+5".
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    bool inRange = false;
    const qint64 length = text.toLongLong(&inRange);
    // Capping the length at the int maximum keeps the int cast in readLength's read sizes exact.
    if (!digitsOnly || !inRange || length > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return length;
}

FetchResult readLength(HttpStream& stream, qint64 length, int readChunk) {
    QByteArray body;
    while (body.size() < length) {
        const HttpRead read =
            stream.read(static_cast<int>(std::min<qint64>(readChunk, length - body.size())));
        if (!read.ok) {
            return FetchError::CutOff;
        }
        // An empty read ends the body early, and the shorter body is returned as it is.
        if (read.bytes.isEmpty()) {
            break;
        }
        body += read.bytes;
    }
    return body;
}

} // namespace

FetchResult readBody(HttpStream& stream, int readChunk) {
    const std::optional<qint64> length = totalLength(stream);
    if (!length) {
        return FetchError::BadContentLength;
    }
    return *length < 0 ? readUntilEnd(stream, readChunk) : readLength(stream, *length, readChunk);
}

FetchResult readUntilEnd(HttpStream& stream, int readChunk) {
    QByteArray body;
    for (;;) {
        const HttpRead read = stream.read(readChunk);
        if (!read.ok) {
            return FetchError::CutOff;
        }
        if (read.bytes.isEmpty()) {
            return body;
        }
        // With a chunk of 4096, a read of 1000 bytes makes every later read ask for 1000.
        if (read.bytes.size() < readChunk) {
            readChunk = static_cast<int>(read.bytes.size());
        }
        body += read.bytes;
    }
}

} // namespace net
