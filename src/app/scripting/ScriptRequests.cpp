/*
 * Holds the steps of a command-line start. prepareStart checks an edit or read-text file and waits
 * out the delay, before any display opens. instanceRequestFor and instanceArgumentFor turn the
 * command into what the running instance is handed. runFullScreenShot and printTextOf do their
 * work inside the starting process, writing to standard output while SIGPIPE is ignored.
 * answerInstanceRequest is the running instance's side of that exchange. Each failure prints one
 * line to standard error and returns the failure status.
 */
#include "app/scripting/ScriptRequests.h"

#include "app/MainWindow.h"
#include "app/scripting/ClipboardHandover.h"
#include "app/scripting/FullScreenShot.h"
#include "app/scripting/PictureFileReading.h"
#include "platform/Clipboard.h"
#include "platform/MonitorLayout.h"
#include "platform/PlatformServices.h"
#include "platform/ScreenCursor.h"
#include "platform/SessionPlatform.h"
#include "recognition/TextRecognizer.h"

#include <QImageReader>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace app::scripting {

namespace {

// qPrintable gives the line in local 8-bit encoding, and the line break is added here.
void printError(const QString& line) {
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

// Everything, or an error: a pipe that closes early must not pass for a
// finished picture.
bool writeAll(const QByteArray& bytes, std::FILE* stream) {
    // A short write or a failed flush both return false. The flush makes a closed pipe's error
    // show here rather than when the program exits.
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream) ==
               static_cast<size_t>(bytes.size()) &&
           std::fflush(stream) == 0;
}

// Only while the picture is written: programs started later must inherit
// SIGPIPE's default action, which an ignored one would replace.
class ScopedIgnoredSigpipe {
public:
    // The previous action is saved in m_previous. While SIGPIPE is ignored, writing to a closed
    // pipe fails with EPIPE instead of ending the process.
    ScopedIgnoredSigpipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &m_previous);
    }
    // Restores whatever action was in place before, which need not be the default one.
    ~ScopedIgnoredSigpipe() { ::sigaction(SIGPIPE, &m_previous, nullptr); }
    // A copy would restore the saved action twice.
    ScopedIgnoredSigpipe(const ScopedIgnoredSigpipe&) = delete;
    ScopedIgnoredSigpipe& operator=(const ScopedIgnoredSigpipe&) = delete;

private:
    struct sigaction m_previous {};
};

} // namespace

std::optional<int> prepareStart(CommandLineOutcome& commandLine) {
    // Read-text requests carry their file in editPath too, so they go through the same check.
    if (commandLine.request == CommandLineRequest::Edit ||
        commandLine.request == CommandLineRequest::ReadText) {
        // Read now, so a script hears of a bad file from its own command
        // and not from a message box in the running instance.
        const QString path = commandLine.editPath;
        const PictureFile read = readPictureFile(path);
        switch (read.problem) {
        case PictureFileProblem::None:
            break;
        case PictureFileProblem::NotAFile:
            printError(QStringLiteral("zelcap: cannot edit '%1': not a regular file (a pipe, a "
                                      "device or a folder); save the picture to a file first")
                           .arg(path));
            return failureExitStatus;
        case PictureFileProblem::Unopenable:
        case PictureFileProblem::NoPicture:
            printError(QStringLiteral("zelcap: cannot read '%1': %2").arg(path, read.detail));
            return failureExitStatus;
        }
        // Qt's canonicalFilePath is empty when the file does not exist, which is caught just
        // below.
        commandLine.editPath = resolvedPicturePath(path);
        if (commandLine.editPath.isEmpty()) {
            printError(QStringLiteral("zelcap: cannot edit '%1': it has no name the running "
                                      "Zelcap could open")
                           .arg(path));
            return failureExitStatus;
        }
    }
    // The delay comes after the file check, so a bad file fails at once rather than after the
    // wait.
    if (commandLine.delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(commandLine.delayMs));
    }
    // No status means the start goes on.
    return std::nullopt;
}

std::optional<instance::InstanceRequest> instanceRequestFor(const CommandLineOutcome& commandLine) {
    switch (commandLine.request) {
    case CommandLineRequest::Capture:
        return instance::InstanceRequest::Capture;
    case CommandLineRequest::Edit:
        return instance::InstanceRequest::Edit;
    // These two are carried out by the starting process itself, so nothing is handed over.
    case CommandLineRequest::FullScreen:
    case CommandLineRequest::ReadText:
        return std::nullopt;
    // These fall through to a raise, as a start that simply brings the instance forward.
    case CommandLineRequest::StartProgram:
    case CommandLineRequest::Exit:
        break;
    }
    return instance::InstanceRequest::Raise;
}

QString instanceArgumentFor(const CommandLineOutcome& commandLine, const QString& activationToken) {
    // Only an edit carries a path; every other request carries the activation token.
    return commandLine.request == CommandLineRequest::Edit ? commandLine.editPath : activationToken;
}

int printTextOf(const QImage& picture) {
    const recognition::RecognitionResult result =
        recognition::TextRecognizer().recognizeNow(picture);
    using recognition::RecognitionStatus;
    switch (result.status) {
    case RecognitionStatus::Done:
        // Empty text writes nothing at all, not even a line break; otherwise exactly one line
        // break ends the text.
        if (!writeAll(result.text.isEmpty() ? QByteArray() : result.text.toUtf8() + '\n', stdout)) {
            printError(QStringLiteral("zelcap: cannot write the text to standard output"));
            return failureExitStatus;
        }
        return 0;
    case RecognitionStatus::MissingLanguage:
        printError(
            QStringLiteral("zelcap: cannot read text: install %1").arg(result.missingPackages));
        break;
    case RecognitionStatus::TooLarge:
        printError(QStringLiteral("zelcap: cannot read text: the picture is too large"));
        break;
    case RecognitionStatus::TimedOut:
        printError(QStringLiteral("zelcap: cannot read text: the recogniser took too long"));
        break;
    case RecognitionStatus::Failed:
        printError(QStringLiteral("zelcap: cannot read text: the recogniser failed"));
        break;
    }
    // Every failing status reaches this return once its line has been printed.
    return failureExitStatus;
}

int printTextOfFile(const QString& path) {
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        // errorString gives the image reader's own reason.
        printError(QStringLiteral("zelcap: cannot read '%1': %2").arg(path, reader.errorString()));
        return failureExitStatus;
    }
    return printTextOf(picture);
}

int runFullScreenShot(const FullScreenOptions& options, const instance::InstanceChannel& instance,
                      bool outputClosed) {
    // This is checked before any session backend is loaded or any screen is grabbed.
    if (outputClosed && options.path.isEmpty() && !options.clipboard) {
        printError(QStringLiteral("zelcap: standard output is closed: nowhere to write the "
                                  "picture (give --path or --clipboard)"));
        return failureExitStatus;
    }
    platform::SessionBackends backends =
        platform::loadSessionBackends(platform::currentSessionKind());
    // The monitor layout is built from the backends' monitor pixels; the cursor backend supplies
    // the pointer position used to pick a monitor.
    platform::QtMonitorLayout monitors(std::move(backends.monitorPixels));
    platform::QtClipboard clipboard;
    ClipboardHandover keeper(instance, clipboard);
    const FullScreenOutcome outcome = takeFullScreenShot(options, *backends.screen, monitors,
                                                         backends.cursor->position(), keeper);
    if (!outcome.errorLine.isEmpty()) {
        printError(outcome.errorLine);
        // The status here is the failure status set by takeFullScreenShot.
        return outcome.exitStatus;
    }
    // A reader that went away (`zelcap --full | head -c 10`) is a failed
    // write, not a death by SIGPIPE that a script would misread.
    const ScopedIgnoredSigpipe ignored;
    if (options.recognizeText) {
        // Text is printed instead of PNG bytes, under the same SIGPIPE handling.
        return printTextOf(outcome.picture);
    }
    // The bytes are empty when a file or the clipboard was the target, and then nothing is
    // written.
    if (!outcome.standardOutput.isEmpty() && !writeAll(outcome.standardOutput, stdout)) {
        printError(QStringLiteral("zelcap: cannot write the picture to standard output"));
        return failureExitStatus;
    }
    return outcome.exitStatus;
}

// Called in the running instance with the request and argument that a later start's
// instanceRequestFor and instanceArgumentFor produced.
void answerInstanceRequest(MainWindow& mainWindow, platform::PlatformServices& services,
                           const QString& instanceFolder, instance::InstanceRequest request,
                           const QString& argument) {
    switch (request) {
    case instance::InstanceRequest::Raise:
        mainWindow.bringForward(argument);
        break;
    case instance::InstanceRequest::Capture:
        mainWindow.captureNow();
        break;
    case instance::InstanceRequest::Edit:
        mainWindow.editPicture(argument);
        break;
    case instance::InstanceRequest::TakeClipboard:
        takeHandedOverPicture(instanceFolder, argument, services.clipboard);
        break;
    }
}

} // namespace app::scripting
