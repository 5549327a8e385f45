#pragma once

#include "net/HttpSession.h"

#include <QNetworkAccessManager>

namespace net {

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

// The real network with the given limits, in this process. The program
// itself goes through helperSessionOpener() (HttpSessionHelper.h).
HttpSessionOpener networkSessionOpener(HttpLimits limits = {});

} // namespace net
