#include "unshipped/HttpRequestSender.h"

#include "unshipped/HttpSessionRawRequest.h"

namespace platform {

namespace {
class RawRequestSender final : public HttpRequestSender {
public:
    RawRequestSender(QByteArray userAgent, HttpLimits limits)
        : m_userAgent(std::move(userAgent)), m_limits(limits) {}

    std::unique_ptr<HttpStream> sendRequest(const HttpRequest& request) override {
        auto stream = std::make_unique<HttpSessionRawRequest>(m_limits);
        if (!stream->send(request, m_userAgent)) {
            return nullptr;
        }
        return stream;
    }

private:
    QByteArray m_userAgent;
    HttpLimits m_limits;
};
} // namespace

HttpSenderOpener networkSenderOpener(HttpLimits limits) {
    return [limits](const QByteArray& userAgent) -> std::unique_ptr<HttpRequestSender> {
        return std::make_unique<RawRequestSender>(userAgent, limits);
    };
}

} // namespace platform
