#pragma once

#include "net/HttpSessionWait.h"
#include "unshipped/HttpRequestSender.h"

#include <QTcpSocket>

namespace unshipped {

// A request written to the socket exactly as asked (method, path, protocol
// version, headers), for what Qt's network module cannot send: it speaks
// HTTP/1.1 only. The reply is read as HTTP/1.0 allows: a body of
// Content-Length bytes, or everything until the server closes.
class HttpSessionRawRequest final : public net::HttpStream {
public:
    explicit HttpSessionRawRequest(const net::HttpLimits& limits);

    // Connects, sends, and reads the reply headers; false on any failure.
    bool send(const HttpRequest& request, const QByteArray& userAgent);

    std::optional<QByteArray> contentLength() const override { return m_contentLength; }
    net::HttpRead read(int count) override;

private:
    // Waits for the socket for up to `silenceMs`, or less when the request's
    // total time runs out first; false when nothing came in time.
    bool waitFor(int silenceMs);
    bool readHeaders();
    qint64 bodyBytesLeft() const;

    net::HttpLimits m_limits;
    net::HttpDeadline m_deadline;
    QTcpSocket m_socket;
    QByteArray m_pending;
    std::optional<QByteArray> m_contentLength;
    qint64 m_expectedBody = -1;
    qint64 m_bodyRead = 0;
    bool m_failed = false;
};

} // namespace unshipped
