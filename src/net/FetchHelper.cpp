/*
 * Runs a GET in a child helper process and reads its reply through the HttpStream interface.
 * HelperSession::openUrl starts a HelperStream with the request encoded by helperArguments, then
 * reads the header line before handing the stream out, so callers get the Content-Length at once.
 * Each read blocks in waitForMore, which drains the helper's output into m_bytes and otherwise
 * waits for more output, its exit, an error or the deadline. A short read counts only when the
 * helper exited with BodyComplete, and a helper still running when the stream goes is killed.
 */
#include "net/FetchHelper.h"

#include "common/LogCategories.h"
#include "net/FetchHelperProtocol.h"
#include "net/HttpDeadline.h"
#include "net/NetworkWait.h"

#include <QCoreApplication>
#include <QProcess>

namespace net {

namespace {

// Loading Qt into the helper takes 30 to 100 ms on a busy machine; the
// helper's own limits start after that, so its parent allows it this much
// more before it gives up on a helper that hangs.
constexpr int kHelperStartMs = 5000;

class HelperStream final : public HttpStream {
public:
    // The deadline starts here, before the helper runs, so the helper's start-up counts against
    // it.
    HelperStream(const QString& helper, const QStringList& arguments, int totalMs)
        : m_deadline(totalMs) {
        m_process.setProgram(helper);
        m_process.setArguments(arguments);
        // The helper's warnings belong in the program's own log.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QIODevice::ReadOnly);
    }

    ~HelperStream() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    // Reads the header line; false when the helper ends without one.
    bool readHeader() {
        qsizetype lineEnd = -1;
        // Bytes after the newline stay in m_bytes as the start of the body.
        while ((lineEnd = m_bytes.indexOf('\n')) < 0) {
            if (!waitForMore()) {
                return false;
            }
        }
        const std::optional<HelperHeader> header = parseHeaderLine(m_bytes.left(lineEnd));
        // The line and its newline go even when the line does not parse, since the stream is
        // dropped then anyway.
        m_bytes.remove(0, lineEnd + 1);
        if (!header) {
            qCWarning(lcNet) << "the fetch helper wrote no header";
            return false;
        }
        m_contentLength = header->contentLength;
        return true;
    }

    std::optional<QByteArray> contentLength() const override { return m_contentLength; }

    HttpRead read(int count) override {
        // The body is empty on purpose: waiting continues until enough bytes are buffered or the
        // helper has ended.
        while (m_bytes.size() < count && waitForMore()) {
        }
        // Fewer bytes than asked are a normal end only after a complete body. For example, 1024
        // asked with 300 left after exit code 0 gives those 300, and the next read gives none.
        // After CutOff the read fails.
        if (m_bytes.size() < count && !endedWell()) {
            return {};
        }
        HttpRead result{true, m_bytes.left(count)};
        m_bytes.remove(0, result.bytes.size());
        return result;
    }

private:
    // Waits for more of the helper's output; false once it has ended (or
    // ran out of time, when it is ended here).
    bool waitForMore() {
        for (;;) {
            // Output is drained before the state is checked, so bytes written just before the
            // helper exited are still delivered.
            const QByteArray more = m_process.readAllStandardOutput();
            if (!more.isEmpty()) {
                m_bytes.append(more);
                return true;
            }
            if (m_process.state() == QProcess::NotRunning) {
                return false;
            }
            if (m_deadline.expired()) {
                qCWarning(lcNet) << "the fetch helper outlived its time; ended";
                m_process.kill();
                m_process.waitForFinished(1000);
                m_timedOut = true;
                return false;
            }
            // Waits up to the start allowance or the time left, whichever is less; with 300 ms
            // left, at most 300 ms.
            NetworkWait wait(m_deadline.waitMs(kHelperStartMs));
            wait.wakeOn(&m_process, &QProcess::readyReadStandardOutput);
            wait.wakeOn(&m_process, &QProcess::finished);
            wait.wakeOn(&m_process, &QProcess::errorOccurred);
            wait.run();
        }
    }

    // False after a timeout kill, a crash, any exit code but BodyComplete, or a process error such
    // as a failed start.
    bool endedWell() const {
        return !m_timedOut && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == static_cast<int>(HelperExit::BodyComplete) &&
               m_process.error() == QProcess::UnknownError;
    }

    QProcess m_process;
    HttpDeadline m_deadline;
    QByteArray m_bytes;
    std::optional<QByteArray> m_contentLength;
    bool m_timedOut = false;
};

class HelperSession final : public HttpSession {
public:
    HelperSession(QString helper, QByteArray userAgent, HttpLimits limits)
        : m_helper(std::move(helper)), m_userAgent(std::move(userAgent)), m_limits(limits) {}

    std::unique_ptr<HttpStream> openUrl(const QString& url) override {
        auto stream =
            std::make_unique<HelperStream>(m_helper, helperArguments({url, m_userAgent, m_limits}),
                                           m_limits.totalTimeoutMs + kHelperStartMs);
        if (!stream->readHeader()) {
            return nullptr;
        }
        return stream;
    }

private:
    QString m_helper;
    QByteArray m_userAgent;
    HttpLimits m_limits;
};

} // namespace

QString fetchHelperPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zelcap-fetch");
}

HttpSessionOpener helperSessionOpener(HttpLimits limits, const QString& helper) {
    return [limits, helper](const QByteArray& userAgent) -> std::unique_ptr<HttpSession> {
        return std::make_unique<HelperSession>(helper, userAgent, limits);
    };
}

} // namespace net
