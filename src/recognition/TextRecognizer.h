#pragma once

#include <QImage>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <memory>

namespace recognition {

// How a recognition ended.
enum class RecognitionStatus {
    Done,            // text holds what was read (maybe nothing)
    MissingLanguage, // missingPackages names what to install
    TooLarge,        // the picture is over the helper's limits
    Failed,          // the helper could not start, crashed or gave up
    TimedOut,        // the helper ran past its time and was stopped
};

struct RecognitionResult {
    RecognitionStatus status = RecognitionStatus::Failed;
    QString text; // tidied: lines kept, no spaces between Chinese characters
    QString missingPackages;
};

// Reads the text of a picture through the helper zelcap-ocr
// (RecognitionProtocol.h), without blocking: the helper loads the models,
// reads, writes the text and ends, while the event loop goes on. Deleting
// the recogniser stops a helper still at work.
class TextRecognizer : public QObject {
    Q_OBJECT
public:
    // The helper beside the program, where the build and the package put it.
    static QString defaultHelperPath();
    // A helper that runs longer is stopped: a 800 x 600 region takes about
    // 1 s on a slow machine, a full 4K monitor a few.
    static constexpr int kTimeLimitMs = 60'000;

    explicit TextRecognizer(QString helperPath = defaultHelperPath(), QObject* parent = nullptr);
    ~TextRecognizer() override;

    // Starts on `picture`; a recognition still under way is dropped.
    void start(const QImage& picture);
    bool running() const;

    // Starts and waits, for the command line, which has no window to keep
    // answering.
    RecognitionResult recognizeNow(const QImage& picture);

signals:
    void finished(const recognition::RecognitionResult& result);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void finish(RecognitionResult result);

    QString m_helperPath;
    std::unique_ptr<QProcess> m_process;
    QTimer m_timer;
    QByteArray m_output;
    bool m_timedOut = false;
};

} // namespace recognition
