#pragma once

#include "platform/HttpSession.h"

#include <QNetworkAccessManager>

namespace platform {

// The stand-in for one WinINet root handle on Qt's network module: GET
// through Qt's HTTP stack (HTTPS, redirects, chunked replies, the system's
// proxy), other requests written as asked (HttpSessionRawRequest).
class HttpSessionQt final : public HttpSession {
public:
    HttpSessionQt(QByteArray userAgent, HttpLimits limits);

    std::unique_ptr<HttpStream> openUrl(const QString& url) override;
    std::unique_ptr<HttpStream> sendRequest(const HttpRequest& request) override;

private:
    QByteArray m_userAgent;
    HttpLimits m_limits;
    QNetworkAccessManager m_manager;
};

} // namespace platform
