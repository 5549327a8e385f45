/*
 * Runs the recognition helper as a child process for each picture and reports its end through one
 * finished signal. start() refuses empty or oversized pictures with a queued result; otherwise it
 * spawns the process, writes the grey request and arms the timer. Output gathers as it arrives,
 * and onFinished turns the exit into a status. finish() is the one place that stops the timer,
 * lets go of the process and emits, and recognizeNow() runs the same path inside a local event
 * loop.
 */
#include "recognition/TextRecognizer.h"

#include "recognition/RecognitionProtocol.h"
#include "recognition/TextLayout.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstring>

namespace recognition {

namespace {

// Text beyond this is no screen's: a helper that writes more is cut off.
constexpr qsizetype kMaxOutput = 16 * 1024 * 1024;

// Header then bare rows: a 3 x 2 picture gives "ZOCR1 3 2\n" and 6 bytes. Rows are copied one by
// one because a QImage scan line is padded to 4 bytes, so stride and width can differ.
QByteArray requestFor(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray request = QByteArray(kRequestMagic) + ' ' + QByteArray::number(grey.width()) + ' ' +
                         QByteArray::number(grey.height()) + '\n';
    const qsizetype header = request.size();
    request.resize(header + static_cast<qsizetype>(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        std::memcpy(request.data() + header + static_cast<qsizetype>(y) * grey.width(),
                    grey.constScanLine(y), static_cast<std::size_t>(grey.width()));
    }
    return request;
}

// The same bounds the helper checks on its header, so an oversized picture is refused without
// starting a process; the product is taken in long long so 16384 x 16384 cannot overflow int.
bool withinLimits(const QImage& picture) {
    return picture.width() <= kMaxSide && picture.height() <= kMaxSide &&
           static_cast<long long>(picture.width()) * picture.height() <= kMaxPixels;
}

} // namespace

QString TextRecognizer::defaultHelperPath() {
    // Only for the tests, whose programs live in another folder than the
    // helper.
    if (const QString path = qEnvironmentVariable("ZELCAP_OCR_HELPER"); !path.isEmpty()) {
        return path;
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zelcap-ocr");
}

TextRecognizer::TextRecognizer(QString helperPath, QObject* parent)
    : QObject(parent), m_helperPath(std::move(helperPath)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Set before the kill, so onFinished reports TimedOut rather than the crash the kill
        // causes.
        m_timedOut = true;
        if (m_process) {
            m_process->kill();
        }
    });
}

TextRecognizer::~TextRecognizer() {
    if (m_process) {
        // Disconnected first so the kill cannot reach onFinished or finish on an object being
        // destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

bool TextRecognizer::running() const {
    return m_process != nullptr;
}

void TextRecognizer::start(const QImage& picture) {
    if (m_process) {
        // The dropped helper's signals are cut before the kill, so it never emits a finished of
        // its own.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
        m_process.reset();
    }
    m_output.clear();
    m_timedOut = false;
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        // Nothing to read: said at once, from the event loop, as any result.
        QMetaObject::invokeMethod(
            this,
            [this] {
                finish({RecognitionStatus::Done, {}, {}});
            },
            Qt::QueuedConnection);
        return;
    }
    if (!withinLimits(picture)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                finish({RecognitionStatus::TooLarge, {}, {}});
            },
            Qt::QueuedConnection);
        return;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, [this] {
        m_output += m_process->readAllStandardOutput();
        if (m_output.size() > kMaxOutput) {
            // Past the cap the helper is killed, and onFinished sees the oversized buffer and
            // reports Failed.
            m_process->kill();
        }
    });
    connect(m_process.get(), &QProcess::finished, this, &TextRecognizer::onFinished);
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start is handled here: a helper that crashes still ends in
        // QProcess::finished and goes through onFinished.
        if (error == QProcess::FailedToStart) {
            finish({RecognitionStatus::Failed, {}, {}});
        }
    });
    m_process->start(m_helperPath, {});
    // The pipe takes the picture as the helper reads it; the event loop
    // runs meanwhile.
    m_process->write(requestFor(picture));
    m_process->closeWriteChannel();
    m_timer.start(kTimeLimitMs);
}

void TextRecognizer::onFinished(int exitCode, QProcess::ExitStatus status) {
    m_output += m_process->readAllStandardOutput();
    RecognitionResult result;
    // The timeout is checked first because the kill it caused also gives a CrashExit.
    if (m_timedOut) {
        result.status = RecognitionStatus::TimedOut;
    } else if (status != QProcess::NormalExit || m_output.size() > kMaxOutput) {
        result.status = RecognitionStatus::Failed;
    } else if (exitCode == kExitDone) {
        result.status = RecognitionStatus::Done;
        result.text = tidyRecognizedText(QString::fromUtf8(m_output));
    } else if (exitCode == kExitMissingLanguage) {
        result.status = RecognitionStatus::MissingLanguage;
        result.missingPackages = QString::fromUtf8(m_output).trimmed();
    } else {
        result.status = RecognitionStatus::Failed;
    }
    finish(std::move(result));
}

void TextRecognizer::finish(RecognitionResult result) {
    m_timer.stop();
    if (m_process) {
        m_process->disconnect(this);
        // Deleted from the event loop: this may run inside its own signal.
        m_process.release()->deleteLater();
    }
    m_output.clear();
    emit finished(result);
}

RecognitionResult TextRecognizer::recognizeNow(const QImage& picture) {
    RecognitionResult result;
    QEventLoop loop;
    const auto connection =
        connect(this, &TextRecognizer::finished, &loop, [&](const RecognitionResult& r) {
            result = r;
            loop.quit();
        });
    start(picture);
    loop.exec();
    disconnect(connection);
    return result;
}

} // namespace recognition
