#pragma once

#include "net/HttpSession.h"

#include <QNetworkAccessManager>

namespace platform {

// One client session on Qt's network module: GET through Qt's HTTP stack
// (HTTPS, redirects, chunked replies, the system's proxy).
class HttpSessionQt final : public HttpSession {
public:
    HttpSessionQt(QByteArray userAgent, HttpLimits limits);

    std::unique_ptr<HttpStream> openUrl(const QString& url) override;

private:
    QByteArray m_userAgent;
    HttpLimits m_limits;
    QNetworkAccessManager m_manager;
};

} // namespace platform
