/*
 * Carries out one hand-written HTTP request over a QTcpSocket. send checks the host, path and
 * headers, connects, writes the whole message and reads the reply's header block; read then hands
 * out the body in pieces sized by the caller. Every wait goes through waitFor, which gives up once
 * the single deadline started at construction has passed. m_pending holds bytes taken from the
 * socket but not yet returned, and may already hold the start of the body when the headers end.
 */
#include "unshipped/HttpSessionRawRequest.h"

#include "net/HttpSessionWait.h"

#include <algorithm>

namespace unshipped {

namespace {
// Far more than any real reply's header block; a server that never ends its
// headers is cut off here.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// A host or path with spaces or control characters would let the caller
// write extra header lines into the request.
bool isSafeRequestToken(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f) {
            return false;
        }
    }
    return !text.isEmpty();
}
} // namespace

HttpSessionRawRequest::HttpSessionRawRequest(const net::HttpLimits& limits)
    : m_limits(limits), m_deadline(limits.totalTimeoutMs) {}

bool HttpSessionRawRequest::waitFor(int silenceMs) {
    if (m_deadline.expired()) {
        return false;
    }
    net::HttpSessionWait wait(m_deadline.waitMs(silenceMs));
    wait.wakeOn(&m_socket, &QTcpSocket::connected);
    wait.wakeOn(&m_socket, &QTcpSocket::readyRead);
    wait.wakeOn(&m_socket, &QTcpSocket::disconnected);
    wait.wakeOn(&m_socket, &QTcpSocket::errorOccurred);
    return wait.run();
}

bool HttpSessionRawRequest::send(const HttpRequest& request, const QByteArray& userAgent) {
    if (!isSafeRequestToken(request.host) || !isSafeRequestToken(request.path) ||
        request.headers.contains("\r\n\r\n")) {
        return false;
    }
    m_socket.connectToHost(request.host, request.port);
    // connectToHost is asynchronous, so this loop waits until connected; it gives up when the
    // socket falls back to unconnected (lookup or connect failure) or a wait times out.
    while (m_socket.state() != QAbstractSocket::ConnectedState) {
        if (m_socket.state() == QAbstractSocket::UnconnectedState ||
            !waitFor(m_limits.connectTimeoutMs)) {
            m_socket.abort();
            return false;
        }
    }

    // Content-Length is always sent, "0" for an empty body; the caller's headers follow the fixed
    // ones, then come the blank line and the body.
    QByteArray message = request.method + ' ' + request.path.toUtf8() + ' ' + request.httpVersion +
                         "\r\n" + "Host: " + request.host.toUtf8() + "\r\n" +
                         "User-Agent: " + userAgent + "\r\n" +
                         // Never answered from a cache, not even a proxy's.
                         "Pragma: no-cache\r\nCache-Control: no-cache\r\n" +
                         "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n" +
                         request.headers + "\r\n" + request.body;
    m_socket.write(message);
    return readHeaders();
}

bool HttpSessionRawRequest::readHeaders() {
    for (;;) {
        m_pending += m_socket.readAll();
        const qsizetype end = m_pending.indexOf("\r\n\r\n");
        if (end >= 0) {
            // Lines are split on LF alone, and the CR left at each line's end is removed by
            // trimmed() below. Only the status line's prefix is checked, so the status code itself
            // is never examined.
            const QList<QByteArray> lines = m_pending.left(end).split('\n');
            m_pending.remove(0, end + 4);
            if (lines.isEmpty() || !lines.first().startsWith("HTTP/")) {
                return false;
            }
            for (const QByteArray& line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                if (colon < 0) {
                    continue;
                }
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-length") {
                    m_contentLength = value;
                    bool valid = false;
                    const qint64 length = value.toLongLong(&valid);
                    // An unreadable or negative length counts as none, so the body is read until
                    // the server closes, though the raw text is still kept for contentLength(). If
                    // the header repeats, the last one counts.
                    m_expectedBody = valid && length >= 0 ? length : -1;
                } else if (name == "transfer-encoding" && value.toLower() != "identity") {
                    // Not allowed in a reply to HTTP/1.0, and not decoded here.
                    return false;
                }
            }
            if (m_expectedBody > m_limits.maxBodyBytes) {
                return false;
            }
            return true;
        }
        if (m_pending.size() > kMaxHeaderBytes ||
            m_socket.state() != QAbstractSocket::ConnectedState ||
            !waitFor(m_limits.readTimeoutMs)) {
            m_socket.abort();
            return false;
        }
    }
}

qint64 HttpSessionRawRequest::bodyBytesLeft() const {
    // With no length announced, the allowance is one byte past the limit so that an oversized body
    // can be detected: a limit of 100 with nothing read yet gives 101.
    return m_expectedBody < 0 ? m_limits.maxBodyBytes + 1 - m_bodyRead
                              : m_expectedBody - m_bodyRead;
}

net::HttpRead HttpSessionRawRequest::read(int count) {
    while (!m_failed) {
        // Reading at most room leaves socket bytes past the body's end unread. When m_pending
        // already holds more than is left, such as bytes that came in after the headers, the
        // surplus is dropped.
        const qint64 room = bodyBytesLeft() - m_pending.size();
        if (room > 0) {
            m_pending += m_socket.read(room);
        } else {
            m_pending.truncate(std::max<qint64>(0, bodyBytesLeft()));
        }
        // Once an announced body has been fully read, wanted is 0 and the call succeeds with no
        // bytes.
        const qint64 wanted = std::min<qint64>(count, bodyBytesLeft());
        const bool closed =
            m_socket.state() != QAbstractSocket::ConnectedState && m_socket.bytesAvailable() == 0;
        if (m_bodyRead + m_pending.size() > m_limits.maxBodyBytes) {
            break;
        }
        if (m_pending.size() >= wanted || closed) {
            if (closed && m_expectedBody >= 0 && m_bodyRead + m_pending.size() < m_expectedBody) {
                break; // cut off before the announced length
            }
            const QByteArray bytes = m_pending.left(wanted);
            m_pending.remove(0, bytes.size());
            m_bodyRead += bytes.size();
            return {true, bytes};
        }
        if (!waitFor(m_limits.readTimeoutMs)) {
            break;
        }
    }
    m_failed = true;
    m_socket.abort();
    return {false, {}};
}

} // namespace unshipped
