#include "net/HttpSessionUrlReply.h"

#include "net/HttpSessionWait.h"

namespace net {

namespace {
// Qt reports an HTTP error status (404, 500, ...) as a content or server
// error of the reply; the body still arrives and belongs to the caller.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code > 200 && code < 300) || (code > 400 && code < 500);
}

// The statuses Qt's redirect policy follows when a Location is given.
bool isFollowedRedirect(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool redirect =
        status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return redirect && reply.hasRawHeader("Location");
}
} // namespace

HttpSessionUrlReply::HttpSessionUrlReply(QNetworkReply* reply, const HttpLimits& limits)
    : m_reply(reply), m_limits(limits), m_deadline(limits.totalTimeoutMs) {
    QObject::connect(reply, &QNetworkReply::requestSent, &m_context,
                     [this] { m_requestSent = true; });
    // A redirect starts a new connection, which gets the connect limit again;
    // the request's total time goes on.
    QObject::connect(reply, &QNetworkReply::redirected, &m_context,
                     [this] { m_requestSent = false; });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_context, [this] {
        if (isFollowedRedirect(*m_reply)) {
            return; // Qt goes on to the target; its headers are the ones wanted
        }
        m_headersSeen = true;
        bool known = false;
        const qint64 length =
            m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > m_limits.maxBodyBytes) {
            fail();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &m_context,
                     [this](qint64 received, qint64) {
                         if (received > m_limits.maxBodyBytes) {
                             fail();
                         }
                     });
}

HttpSessionUrlReply::~HttpSessionUrlReply() {
    if (m_reply) {
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HttpSessionUrlReply::fail() {
    m_failed = true;
    if (m_reply && m_reply->isRunning()) {
        m_reply->abort();
    }
}

bool HttpSessionUrlReply::transportFailed() const {
    if (m_failed || !m_reply) {
        return true;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    return error != QNetworkReply::NoError && !isHttpStatusError(error);
}

bool HttpSessionUrlReply::waitForHeaders() {
    while (!m_headersSeen && !transportFailed() && !m_reply->isFinished()) {
        if (m_deadline.expired()) {
            fail();
            break;
        }
        HttpSessionWait wait(
            m_deadline.waitMs(m_requestSent ? m_limits.readTimeoutMs : m_limits.connectTimeoutMs));
        wait.wakeOn(m_reply.data(), &QNetworkReply::metaDataChanged);
        wait.wakeOn(m_reply.data(), &QNetworkReply::requestSent);
        wait.wakeOn(m_reply.data(), &QNetworkReply::redirected);
        wait.wakeOn(m_reply.data(), &QNetworkReply::readyRead);
        wait.wakeOn(m_reply.data(), &QNetworkReply::finished);
        if (!wait.run()) {
            fail();
        }
    }
    if (transportFailed()) {
        fail();
        return false;
    }
    return true;
}

std::optional<QByteArray> HttpSessionUrlReply::contentLength() const {
    if (!m_reply || !m_reply->hasRawHeader("Content-Length")) {
        return std::nullopt;
    }
    return m_reply->rawHeader("Content-Length");
}

HttpRead HttpSessionUrlReply::read(int count) {
    while (!transportFailed()) {
        if (m_reply->isFinished()) {
            return {true, m_reply->read(count)}; // the whole body is here
        }
        // Checked before the bytes on hand too: a body that keeps coming must
        // not outlast the request's time either.
        if (m_deadline.expired()) {
            break;
        }
        if (m_reply->bytesAvailable() >= count) {
            return {true, m_reply->read(count)};
        }
        HttpSessionWait wait(m_deadline.waitMs(m_limits.readTimeoutMs));
        wait.wakeOn(m_reply.data(), &QNetworkReply::readyRead);
        wait.wakeOn(m_reply.data(), &QNetworkReply::finished);
        if (!wait.run()) {
            fail();
        }
    }
    fail();
    return {false, {}};
}

} // namespace net
