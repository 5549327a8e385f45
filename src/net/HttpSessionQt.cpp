#include "net/HttpSessionQt.h"

#include "net/HttpSessionUrlReply.h"

#include <QNetworkProxyFactory>
#include <QNetworkRequest>
#include <QUrl>

namespace net {

namespace {
// The proxy the system is set up with (http_proxy and friends), so the
// version check works behind the proxy a user has configured; for this
// manager only, without changing the application-wide setting.
class SystemProxyFactory final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};
} // namespace

HttpSessionQt::HttpSessionQt(QByteArray userAgent, HttpLimits limits)
    : m_userAgent(std::move(userAgent)), m_limits(limits) {
    m_manager.setProxyFactory(new SystemProxyFactory); // the manager takes ownership
    m_manager.setAutoDeleteReplies(false);
}

std::unique_ptr<HttpStream> HttpSessionQt::openUrl(const QString& url) {
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    // Only the web: Qt would also open file: and data: URLs.
    if (!target.isValid() || target.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        return nullptr;
    }
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    // Asking for the plain body keeps Content-Length the length of the bytes
    // read; Qt would otherwise ask for gzip and inflate behind our back.
    request.setRawHeader("Accept-Encoding", "identity");
    // Always from the server, never from a cache on the way.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed, but never from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);

    auto stream = std::make_unique<HttpSessionUrlReply>(m_manager.get(request), m_limits);
    if (!stream->waitForHeaders()) {
        return nullptr;
    }
    return stream;
}

HttpSessionOpener networkSessionOpener(HttpLimits limits) {
    return [limits](const QByteArray& userAgent) -> std::unique_ptr<HttpSession> {
        return std::make_unique<HttpSessionQt>(userAgent, limits);
    };
}

} // namespace net
