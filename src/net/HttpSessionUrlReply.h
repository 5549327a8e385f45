#pragma once

#include "net/HttpSession.h"
#include "net/HttpSessionWait.h"

#include <QNetworkReply>
#include <QPointer>

namespace net {

// A GET reply of Qt's network module, read by pulling so that the caller's
// loop decides the chunk size. Transport failures, the time limits and the
// size cap end the reply for good; an HTTP error status does not, its body is read like any other.
class HttpSessionUrlReply final : public HttpStream {
public:
    HttpSessionUrlReply(QNetworkReply* reply, const HttpLimits& limits);
    ~HttpSessionUrlReply() override;

    // Waits for the headers of the final reply; false when they never came.
    bool waitForHeaders();

    std::optional<QByteArray> contentLength() const override;
    HttpRead read(int count) override;

private:
    bool transportFailed() const;
    void fail();

    // Context of this object's connections, so none outlives it.
    QObject m_context;
    QPointer<QNetworkReply> m_reply;
    HttpLimits m_limits;
    HttpDeadline m_deadline;
    bool m_requestSent = false;
    bool m_headersSeen = false;
    bool m_failed = false;
};

} // namespace net
