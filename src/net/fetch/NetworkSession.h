#pragma once

#include "net/HttpLimits.h"
#include "net/HttpSession.h"

#include <QNetworkAccessManager>

namespace net::fetch {

// One client session on Qt's network module: GET through Qt's HTTP stack
// (HTTPS, redirects, chunked replies, the system's proxy). What lies in
// net/fetch/ links that module: the build puts it into zelcap-fetch and the
// tests, never into the program (net/FetchHelper.h says why).
class NetworkSession final : public HttpSession {
public:
    NetworkSession(QByteArray userAgent, HttpLimits limits);

    std::unique_ptr<HttpStream> openUrl(const QString& url) override;

private:
    QByteArray m_userAgent;
    HttpLimits m_limits;
    QNetworkAccessManager m_manager;
};

// The real network with the given limits, in this process. The program
// itself goes through helperSessionOpener() (net/FetchHelper.h).
HttpSessionOpener networkSessionOpener(HttpLimits limits = {});

} // namespace net::fetch
