/*
 * Provides a scripted loopback HTTP server and recording wrappers around the real client. Server
 * buffers each socket's bytes until a full head and a Content-Length body have arrived, records
 * the parsed Request, and sends the Reply the test's handler returns, shaped by its fields:
 * delayed, cut short, trickled or stalled. RecordingSession and RecordingStream wrap the real
 * session and request sender made by the network openers. They log URLs, requests and each read's
 * asked and delivered sizes into a Log the test owns, which must outlive them.
 */
#pragma once

#include "net/HttpSessionQt.h"
#include "unshipped/HttpRequestSender.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

// A scripted HTTP server on loopback for the client's tests. It runs on the
// test's thread: the client waits by running this thread's events, which
// serves the requests meanwhile.
namespace httptest {

struct Request {
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// What the server sends back, and how it ends.
struct Reply {
    QByteArray head; // status line and header lines, without the empty line
    QByteArray body;
    qint64 sendOnly = -1;        // send only this many body bytes
    bool stallAfterSend = false; // keep the connection open and silent
    bool stallBeforeHead = false;
    int delayMs = 0;   // wait this long before the head
    int trickleMs = 0; // send the body one byte at a time, this far apart
};

// Connection: close means the body ends when the connection does, so passing withLength false
// tests reading to the end of the stream; e.g. reply("abc") gives the head "HTTP/1.1 200
// X\r\nConnection: close\r\nContent-Length: 3".
inline Reply reply(const QByteArray& body, bool withLength = true, int status = 200) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close";
    if (withLength) {
        head += "\r\nContent-Length: " + QByteArray::number(body.size());
    }
    return {head, body};
}

// Body bytes that show a shifted, lost or doubled block.
inline QByteArray pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        // The i / 251 term shifts the sequence every 251 bytes, so it does not simply repeat every
        // 256; e.g. byte 251 is (1757 + 1) & 0xff = 0xde.
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    }
    return bytes;
}

class Server {
public:
    explicit Server(std::function<Reply(const Request&)> handler) : m_handler(std::move(handler)) {
        // Listens on a port the system picks on loopback; port() reports it.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // Parenting each socket to the server makes the server delete it when destroyed.
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { onReadyRead(socket); });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

    std::vector<Request> requests;

private:
    void onReadyRead(QTcpSocket* socket) {
        // Bytes are collected per socket until the blank line ending the head arrives; a partial
        // head waits for the next readyRead.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        Request request;
        // Lines are split on \n alone, so each keeps a trailing \r, which trimmed() removes.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        request.version = first.value(2);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // A line without a colon gives colon -1, so both the name and the value become the
            // whole line; a repeated header keeps its last value.
            request.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
        }
        // A missing or unreadable Content-Length counts as 0, so the request ends at the head.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // e.g. a head ending at 40 with Content-Length 10 needs 54 bytes buffered: 40, the 4
        // separator bytes, then the body.
        if (buffer.size() < end + 4 + length) {
            return;
        }
        request.body = buffer.mid(end + 4, length);
        // One request per connection: the buffer is dropped and readyRead disconnected before the
        // reply goes out, so any further bytes are ignored.
        m_buffers.remove(socket);
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        requests.push_back(request);
        send(socket, m_handler(request));
    }

    static void send(QTcpSocket* socket, const Reply& reply) {
        // Nothing is sent, and the connection is left open.
        if (reply.stallBeforeHead) {
            return;
        }
        if (reply.delayMs > 0) {
            // Re-enters send with the delay cleared; the socket is the timer's context, so nothing
            // is sent if the socket is gone by then.
            Reply now = reply;
            now.delayMs = 0;
            QTimer::singleShot(reply.delayMs, socket, [socket, now] { send(socket, now); });
            return;
        }
        // The blank line is added here, which is why Reply.head carries none.
        socket->write(reply.head + "\r\n\r\n");
        // sendOnly cuts the body, e.g. to 10 of 100 bytes, while a Content-Length in the head
        // still claims the full size.
        const QByteArray body = reply.sendOnly < 0 ? reply.body : reply.body.left(reply.sendOnly);
        if (reply.trickleMs > 0) {
            trickle(socket, body, reply.stallAfterSend, reply.trickleMs);
            return;
        }
        socket->write(body);
        if (!reply.stallAfterSend) {
            // disconnectFromHost closes only after pending writes are flushed.
            socket->disconnectFromHost();
        }
    }

    static void trickle(QTcpSocket* socket, const QByteArray& body, bool stallAfterSend,
                        int intervalMs) {
        // Parented to the socket, so the timer dies with it.
        auto* timer = new QTimer(socket);
        timer->setInterval(intervalMs);
        QObject::connect(timer, &QTimer::timeout, socket,
                         [socket, timer, body, stallAfterSend, sent = qsizetype(0)]() mutable {
                             if (sent < body.size()) {
                                 socket->write(body.mid(sent++, 1));
                                 return;
                             }
                             timer->stop();
                             if (!stallAfterSend) {
                                 socket->disconnectFromHost();
                             }
                         });
        timer->start();
    }

    std::function<Reply(const Request&)> m_handler;
    QTcpServer m_server;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

// What the module asked of the platform, seen by wrapping the real client.
struct Log {
    std::vector<QByteArray> userAgents;
    std::vector<QString> urls;
    std::vector<unshipped::HttpRequest> requests;
    std::vector<int> asked;
    std::vector<qsizetype> delivered;
    int sessionsOpen = 0;
    int streamsOpen = 0;
};

// Counts itself in streamsOpen for its lifetime, so a test can see that every stream was released.
class RecordingStream final : public net::HttpStream {
public:
    RecordingStream(std::unique_ptr<net::HttpStream> inner, Log& log)
        : m_inner(std::move(inner)), m_log(log) {
        ++m_log.streamsOpen;
    }
    ~RecordingStream() override { --m_log.streamsOpen; }
    std::optional<QByteArray> contentLength() const override { return m_inner->contentLength(); }
    // Logs each read's requested count and the size actually returned, paired by position in asked
    // and delivered.
    net::HttpRead read(int count) override {
        m_log.asked.push_back(count);
        net::HttpRead result = m_inner->read(count);
        m_log.delivered.push_back(result.bytes.size());
        return result;
    }

private:
    std::unique_ptr<net::HttpStream> m_inner;
    Log& m_log;
};

// Records every call; requests for port 80 go to `port80` instead, so that
// the POST's fixed port reaches the test's server.
class RecordingSession final : public net::HttpSession, public unshipped::HttpRequestSender {
public:
    // Holds two inner objects: the session for plain URLs and the sender for raw requests.
    RecordingSession(std::unique_ptr<net::HttpSession> inner,
                     std::unique_ptr<unshipped::HttpRequestSender> innerSender, Log& log,
                     quint16 port80)
        : m_inner(std::move(inner)), m_innerSender(std::move(innerSender)), m_log(log),
          m_port80(port80) {
        ++m_log.sessionsOpen;
    }
    ~RecordingSession() override { --m_log.sessionsOpen; }

    std::unique_ptr<net::HttpStream> openUrl(const QString& url) override {
        m_log.urls.push_back(url);
        return wrap(m_inner->openUrl(url));
    }
    std::unique_ptr<net::HttpStream> sendRequest(const unshipped::HttpRequest& request) override {
        m_log.requests.push_back(request);
        unshipped::HttpRequest redirected = request;
        // Only port 80 is redirected, and only when a port80 was given; 0 leaves every request
        // unchanged.
        if (redirected.port == 80 && m_port80 != 0) {
            redirected.port = m_port80;
        }
        return wrap(m_innerSender->sendRequest(redirected));
    }

private:
    std::unique_ptr<net::HttpStream> wrap(std::unique_ptr<net::HttpStream> stream) {
        // A failed open stays null rather than being wrapped, so the caller sees the same failure.
        if (!stream) {
            return nullptr;
        }
        return std::make_unique<RecordingStream>(std::move(stream), m_log);
    }

    std::unique_ptr<net::HttpSession> m_inner;
    std::unique_ptr<unshipped::HttpRequestSender> m_innerSender;
    Log& m_log;
    quint16 m_port80;
};

// Both inner objects come from the real network openers with the same limits and user agent; the
// agent is logged once per session.
inline std::unique_ptr<RecordingSession>
recordingSession(Log& log, net::HttpLimits limits, quint16 port80, const QByteArray& userAgent) {
    log.userAgents.push_back(userAgent);
    return std::make_unique<RecordingSession>(net::networkSessionOpener(limits)(userAgent),
                                              unshipped::networkSenderOpener(limits)(userAgent),
                                              log, port80);
}

inline net::HttpSessionOpener recordingOpener(Log& log, net::HttpLimits limits = {},
                                              quint16 port80 = 0) {
    // Captures log by reference, so the Log must outlive the opener and every session it makes.
    return [&log, limits, port80](const QByteArray& userAgent) {
        return recordingSession(log, limits, port80, userAgent);
    };
}

// The same recording session, for the POST's raw requests.
inline unshipped::HttpSenderOpener recordingSenderOpener(Log& log, net::HttpLimits limits = {},
                                                         quint16 port80 = 0) {
    // Same as recordingOpener but typed as a sender opener; both record into the same Log.
    return [&log, limits, port80](const QByteArray& userAgent) {
        return recordingSession(log, limits, port80, userAgent);
    };
}

// A loopback port with nothing listening.
inline quint16 refusedPort() {
    // The system picks a free port, and the probe closes it when it is destroyed on return, so
    // nothing listens there afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace httptest
