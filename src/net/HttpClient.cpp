#include "net/HttpClient.h"

#include "net/HttpTransfer.h"

#include "common/EventLoop.h"

#include <algorithm>
#include <limits>
#include <new>

namespace net {

namespace {

// Smallest read the GET makes; smaller requests are raised to it.
constexpr int kMinReadChunk = 1024;
void appendRead(ByteArray& reply, const HttpRead& read) {
    if (!read.ok) {
        throw TransferFailed{};
    }
    if (!read.bytes.isEmpty()) {
        appendBytes(reply, read.bytes);
    }
}

// The Content-Length header's value, trimmed, as a whole number; anything
// else is an internal failure. No header: -1.
qint64 totalLength(const HttpStream& stream) {
    const std::optional<QByteArray> header = stream.contentLength();
    if (!header) {
        return -1;
    }
    const QByteArray text = header->trimmed();
    bool digitsOnly = !text.isEmpty();
    for (const char c : text) {
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    }
    bool inRange = false;
    const qint64 length = text.toLongLong(&inRange);
    if (!digitsOnly || !inRange || length > std::numeric_limits<int>::max()) {
        throw InternalFailure{};
    }
    return length;
}

// Length known: whole reads of `readChunk`, the last one sized to the rest.
ByteArray readLength(HttpStream& stream, qint64 length, int readChunk) {
    ByteArray reply;
    const qint64 reads = length / readChunk + (length % readChunk != 0 ? 1 : 0);
    for (qint64 i = 1; i <= reads; ++i) {
        if (i == reads) {
            readChunk = static_cast<int>(length - (i - 1) * readChunk);
        }
        const HttpRead read = stream.read(readChunk);
        appendRead(reply, read);
        if (read.bytes.isEmpty()) {
            break;
        }
        common::processPendingEvents();
    }
    return reply;
}

} // namespace

// No length given: reads until a read delivers nothing. A short read sets
// the size of every later read.
ByteArray readUntilEnd(HttpStream& stream, int readChunk) {
    ByteArray reply;
    for (;;) {
        const HttpRead read = stream.read(readChunk);
        if (!read.ok) {
            throw TransferFailed{};
        }
        if (read.bytes.size() != readChunk) {
            if (read.bytes.isEmpty()) {
                break;
            }
            readChunk = static_cast<int>(read.bytes.size());
        }
        appendBytes(reply, read.bytes);
        common::processPendingEvents();
    }
    return reply;
}

ByteArray internalFailureReply() {
    return QByteArray(2, '\0');
}

void appendBytes(ByteArray& reply, const QByteArray& buffer) {
    if (isNoReply(reply)) {
        reply = buffer;
    } else {
        reply->append(buffer);
    }
}

ByteArray httpGet(const QString& url, int requestedChunk, const HttpSessionOpener& internet) {
    return runDownload([&]() -> ByteArray {
        const int readChunk = std::max(requestedChunk, kMinReadChunk);
        const std::unique_ptr<HttpSession> session = internet(kUserAgent);
        if (!session) {
            return std::nullopt;
        }
        const std::unique_ptr<HttpStream> stream = session->openUrl(url);
        if (!stream) {
            return std::nullopt;
        }
        const qint64 length = totalLength(*stream);
        return length < 0 ? readUntilEnd(*stream, readChunk)
                          : readLength(*stream, length, readChunk);
    });
}

} // namespace net
