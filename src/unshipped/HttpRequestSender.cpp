/*
 * Supplies the default sender factory: each opener call makes a sender that keeps one user agent
 * and one set of limits, and each request gets a raw-socket stream of its own.
 */
#include "unshipped/HttpRequestSender.h"

#include "unshipped/HttpSessionRawRequest.h"

namespace unshipped {

namespace {
class RawRequestSender final : public HttpRequestSender {
public:
    RawRequestSender(QByteArray userAgent, net::HttpLimits limits)
        : m_userAgent(std::move(userAgent)), m_limits(limits) {}

    std::unique_ptr<net::HttpStream> sendRequest(const HttpRequest& request) override {
        auto stream = std::make_unique<HttpSessionRawRequest>(m_limits);
        // send does the connect, the write and the header read; on any failure the stream is
        // destroyed here and null is returned.
        if (!stream->send(request, m_userAgent)) {
            return nullptr;
        }
        return stream;
    }

private:
    QByteArray m_userAgent;
    net::HttpLimits m_limits;
};
} // namespace

HttpSenderOpener networkSenderOpener(net::HttpLimits limits) {
    return [limits](const QByteArray& userAgent) -> std::unique_ptr<HttpRequestSender> {
        return std::make_unique<RawRequestSender>(userAgent, limits);
    };
}

} // namespace unshipped
