#pragma once

#include "net/HttpSession.h"

namespace unshipped {

// A request sent as written, for servers reached by host and port.
struct HttpRequest {
    QByteArray method;
    QString host;
    quint16 port = 80;
    QString path;
    QByteArray httpVersion;
    // Extra header lines, each ending in CR LF.
    QByteArray headers;
    QByteArray body;
};

// Sends requests written exactly as asked over plain HTTP, with one user
// agent; Qt's own HTTP stack cannot, since it speaks HTTP/1.1 only.
class HttpRequestSender {
public:
    virtual ~HttpRequestSender() = default;
    // Nothing when the request cannot be sent.
    virtual std::unique_ptr<net::HttpStream> sendRequest(const HttpRequest& request) = 0;
};

using HttpSenderOpener =
    std::function<std::unique_ptr<HttpRequestSender>(const QByteArray& userAgent)>;

// Raw sockets with the given limits.
HttpSenderOpener networkSenderOpener(net::HttpLimits limits = {});

} // namespace unshipped
