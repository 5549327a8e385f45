#include "net/HttpClient.h"

#include "platform/EventLoop.h"

#include <algorithm>
#include <limits>
#include <new>

namespace net {

namespace {

// Smallest read the GET makes; smaller requests are raised to it.
constexpr int kMinReadChunk = 1024;
// Read size of the POST's reply.
constexpr int kPostReadChunk = 2048;

// Raised inside a download for what the routines trap: their result then is
// trappedFailureReply(). Kept apart from a transfer that fails, whose partial
// body is thrown away instead (see readUntilEnd).
struct TrappedFailure {};

// A transfer that failed on the way (time limit, connection lost, body cut
// off, size cap) gives nothing rather than the part read so far: a page cut
// short is not the page, and a caller must not take it for one.
struct TransferFailed {};

void appendRead(ByteArray& reply, const platform::HttpRead& read) {
    if (!read.ok) {
        throw TransferFailed{};
    }
    if (!read.bytes.isEmpty()) {
        AppendBytes(reply, read.bytes);
    }
}

// The Content-Length header's value, trimmed, as a whole number; anything
// else is a trapped failure. No header: -1.
qint64 totalLength(const platform::HttpStream& stream) {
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
        throw TrappedFailure{};
    }
    return length;
}

// No length given: reads until a read delivers nothing. A short read sets
// the size of every later read.
ByteArray readUntilEnd(platform::HttpStream& stream, int readChunk) {
    ByteArray reply;
    for (;;) {
        const platform::HttpRead read = stream.read(readChunk);
        if (!read.ok) {
            throw TransferFailed{};
        }
        if (read.bytes.size() != readChunk) {
            if (read.bytes.isEmpty()) {
                break;
            }
            readChunk = static_cast<int>(read.bytes.size());
        }
        AppendBytes(reply, read.bytes);
        platform::processPendingEvents();
    }
    return reply;
}

// Length known: whole reads of `readChunk`, the last one sized to the rest.
ByteArray readLength(platform::HttpStream& stream, qint64 length, int readChunk) {
    ByteArray reply;
    const qint64 reads = length / readChunk + (length % readChunk != 0 ? 1 : 0);
    for (qint64 i = 1; i <= reads; ++i) {
        if (i == reads) {
            readChunk = static_cast<int>(length - (i - 1) * readChunk);
        }
        const platform::HttpRead read = stream.read(readChunk);
        appendRead(reply, read);
        if (read.bytes.isEmpty()) {
            break;
        }
        platform::processPendingEvents();
    }
    return reply;
}

// Runs a download, turning what it raises into the module's results. The
// stream and the session close when they go out of scope, on every path.
template <typename Download> ByteArray trapped(Download download) {
    try {
        return download();
    } catch (const TransferFailed&) {
        return std::nullopt;
    } catch (const TrappedFailure&) {
        return trappedFailureReply();
    } catch (const std::bad_alloc&) {
        return trappedFailureReply();
    }
}

} // namespace

ByteArray trappedFailureReply() {
    return QByteArray(2, '\0');
}

void AppendBytes(ByteArray& reply, const QByteArray& buffer) {
    if (IsArrayEmpty(reply)) {
        reply = buffer;
    } else {
        reply->append(buffer);
    }
}

ByteArray HttpGet(const QString& URL, int ReadChunk, const platform::HttpSessionOpener& internet) {
    return trapped([&]() -> ByteArray {
        const int readChunk = std::max(ReadChunk, kMinReadChunk);
        const std::unique_ptr<platform::HttpSession> session = internet(kUserAgent);
        if (!session) {
            return std::nullopt;
        }
        const std::unique_ptr<platform::HttpStream> stream = session->openUrl(URL);
        if (!stream) {
            return std::nullopt;
        }
        const qint64 length = totalLength(*stream);
        return length < 0 ? readUntilEnd(*stream, readChunk)
                          : readLength(*stream, length, readChunk);
    });
}

ByteArray HttpPost(const QString& URL, const QString& Body,
                   const platform::HttpSessionOpener& internet) {
    return trapped([&]() -> ByteArray {
        QString rest = URL;
        if (rest.left(7).toLower() == QLatin1String("http://")) {
            rest.remove(0, 7);
        }
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        platform::HttpRequest request;
        request.method = "POST";
        request.host = slash < 0 ? rest : rest.left(slash);
        request.path = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
        request.port = 80;
        request.httpVersion = "HTTP/1.0";
        request.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
        // URL-encoded form data is ASCII: one byte per character.
        request.body = Body.toLatin1();

        const std::unique_ptr<platform::HttpSession> session = internet(kUserAgent);
        if (!session) {
            return std::nullopt;
        }
        const std::unique_ptr<platform::HttpStream> stream = session->sendRequest(request);
        if (!stream) {
            return std::nullopt;
        }
        return readUntilEnd(*stream, kPostReadChunk);
    });
}

} // namespace net
