/*
 * Runs each GET in a child process and reads its reply back from the child's standard output.
 * HelperSession::openUrl starts a HelperStream with the arguments from helperArguments, and
 * readHeader consumes the first line before the stream is handed out. read then serves the body
 * from the bytes buffered in m_bytes. All waiting goes through waitForMore, which runs this
 * thread's event loop until output arrives, the helper exits or the deadline passes.
 * parseHelperArguments turns the same argument list back into a request on the helper's side.
 */
#include "net/HttpSessionHelper.h"

#include "common/LogCategories.h"
#include "net/HttpSessionWait.h"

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
    // The deadline starts in the member initialiser, before the process starts, so loading the
    // helper counts against totalMs.
    HelperStream(const QString& helper, const QStringList& arguments, int totalMs)
        : m_deadline(totalMs) {
        m_process.setProgram(helper);
        m_process.setArguments(arguments);
        // The helper's warnings belong in the program's own log.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A start that fails leaves the process NotRunning, so the first waitForMore returns false
        // and openUrl gives nothing.
        m_process.start(QIODevice::ReadOnly);
    }

    ~HelperStream() override {
        // Dropping a stream early kills a helper that is still running, then waits up to 1 s for
        // it to finish.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    // Reads the header line; false when the helper ends without one.
    bool readHeader() {
        qsizetype lineEnd = -1;
        // Body bytes that arrive with the header line stay in m_bytes after the line is removed,
        // for read to return.
        while ((lineEnd = m_bytes.indexOf('\n')) < 0) {
            if (!waitForMore()) {
                return false;
            }
        }
        const QByteArray line = m_bytes.left(lineEnd);
        m_bytes.remove(0, lineEnd + 1);
        if (line == "-") {
            return true;
        }
        if (line.startsWith('=')) {
            // The header text travels as hex, so a Content-Length of "26" arrives as "=3236", and
            // fromHex gives back "26".
            m_contentLength = QByteArray::fromHex(line.mid(1));
            return true;
        }
        qCWarning(lcNet) << "the fetch helper wrote no header";
        return false;
    }

    std::optional<QByteArray> contentLength() const override { return m_contentLength; }

    HttpRead read(int count) override {
        while (m_bytes.size() < count && waitForMore()) {
        }
        // At the end of output, a short buffer counts as the body's end only after a clean exit
        // with code 0. With count 4096, 1000 bytes left and exit 0, the call returns those 1000
        // bytes and the next call returns an empty ok read.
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
            // The output is drained before the process state is checked, so bytes written just
            // before the helper exits are not lost.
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
            // Each wait lasts at most kHelperStartMs, or less near the deadline; after any wake
            // the loop checks the output, the state and the deadline again.
            HttpSessionWait wait(m_deadline.waitMs(kHelperStartMs));
            wait.wakeOn(&m_process, &QProcess::readyReadStandardOutput);
            wait.wakeOn(&m_process, &QProcess::finished);
            wait.wakeOn(&m_process, &QProcess::errorOccurred);
            wait.run();
        }
    }

    bool endedWell() const {
        return !m_timedOut && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0 && m_process.error() == QProcess::UnknownError;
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
        // The helper gets its own total limit plus the start allowance: 60000 + 5000 = 65000 ms
        // with the default limits.
        auto stream =
            std::make_unique<HelperStream>(m_helper, helperArguments(url, m_userAgent, m_limits),
                                           m_limits.totalTimeoutMs + kHelperStartMs);
        // A helper that exits without writing a line, as with kHelperNoReply, ends here with
        // nothing.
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

QStringList helperArguments(const QString& url, const QByteArray& userAgent,
                            const HttpLimits& limits) {
    // The order must match the indices parseHelperArguments reads.
    return {url,
            QString::fromUtf8(userAgent),
            QString::number(limits.connectTimeoutMs),
            QString::number(limits.readTimeoutMs),
            QString::number(limits.totalTimeoutMs),
            QString::number(limits.maxRedirects),
            QString::number(limits.maxBodyBytes)};
}

std::optional<HelperRequest> parseHelperArguments(const QStringList& arguments) {
    if (arguments.size() != 7) {
        return std::nullopt;
    }
    HelperRequest request;
    request.url = arguments[0];
    request.userAgent = arguments[1].toUtf8();
    // If any of the five numbers fails to parse, the whole argument list is rejected.
    bool ok[5] = {};
    request.limits.connectTimeoutMs = arguments[2].toInt(&ok[0]);
    request.limits.readTimeoutMs = arguments[3].toInt(&ok[1]);
    request.limits.totalTimeoutMs = arguments[4].toInt(&ok[2]);
    request.limits.maxRedirects = arguments[5].toInt(&ok[3]);
    request.limits.maxBodyBytes = arguments[6].toLongLong(&ok[4]);
    for (const bool parsed : ok) {
        if (!parsed) {
            return std::nullopt;
        }
    }
    return request;
}

QString fetchHelperPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zelcap-fetch");
}

HttpSessionOpener helperSessionOpener(HttpLimits limits, const QString& helper) {
    // The lambda keeps copies of the limits and the path, and each call builds a fresh session.
    return [limits, helper](const QByteArray& userAgent) -> std::unique_ptr<HttpSession> {
        return std::make_unique<HelperSession>(helper, userAgent, limits);
    };
}

} // namespace net
