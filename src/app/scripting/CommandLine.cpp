/*
 * Turns the argument list into a CommandLineOutcome without an application object. Parse errors
 * and stray arguments are checked first, then --help, then --version, then which options may go
 * together. Only a command line that passes every check picks its request. Every usage mistake
 * leaves the request at Exit, with status usageErrorExitStatus and a two-line message for standard
 * error. argumentsFromArgv and firstUndecodableArgument read argv directly; the second finds
 * arguments whose bytes do not come back unchanged from text.
 */
#include "app/scripting/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <optional>

namespace app::scripting {

namespace {
const QString programName = QStringLiteral("zelcap");

// QCommandLineParser's usage line names the running binary, or
// "<executable_name>" when no application object exists yet, as here. The
// command a person types is "zelcap" either way.
QString usageText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const qsizetype endOfUsage = text.indexOf(QLatin1Char('\n'));
    // Replaces only what comes before the first newline, so the usage line changes while the
    // description and option list stay as the parser wrote them.
    text.replace(0, endOfUsage, QStringLiteral("Usage: %1 [options]").arg(programName));
    return text;
}

// Seconds, whole or with a fraction ("0.5"), as sleep(1) takes them.
std::optional<int> delayInMs(const QString& text) {
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // Rejects text that is not a number, NaN and infinities, negatives and anything over a day. At
    // the bound, 86400 s is 86,400,000 ms, well inside int.
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > kMaxDelaySeconds) {
        return std::nullopt;
    }
    // Rounded to the nearest millisecond: "0.5" gives 500 and "0.0004" gives 0.
    return static_cast<int>(std::lround(seconds * 1000));
}
} // namespace

CommandLineOutcome interpretCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Region screenshot tool: press Home while capture is armed to freeze the "
                       "screen, then draw, annotate, save, copy or pin a region."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the version and exit."));
    const QCommandLineOption captureOption(
        QStringLiteral("capture"),
        QStringLiteral("Open a capture overlay now, as Home does while capture is armed, "
                       "starting Zelcap if it is not running. Bind this to a key in the "
                       "desktop's keyboard settings where Home cannot be had."));
    const QCommandLineOption fullOption(
        QStringLiteral("full"),
        QStringLiteral("Take the monitor under the pointer without an overlay and write it to "
                       "--path, put it on --clipboard, or both; with neither, write a PNG to "
                       "standard output."));
    const QCommandLineOption pathOption(
        QStringLiteral("path"),
        QStringLiteral("With --full: write the picture to FILE, in the format its extension "
                       "names (png, jpg, jpeg, bmp, gif, tif, tiff)."),
        QStringLiteral("FILE"));
    const QCommandLineOption clipboardOption(
        QStringLiteral("clipboard"),
        QStringLiteral("With --full: put the picture on the clipboard. It stays there after "
                       "zelcap ends, kept by the running Zelcap, a clipboard manager, or xclip or "
                       "wl-copy."));
    const QCommandLineOption allScreensOption(
        QStringLiteral("all-screens"),
        QStringLiteral("With --full: take every monitor, as they are laid out, in one picture."));
    const QCommandLineOption delayOption(
        QStringLiteral("delay"),
        QStringLiteral("With --full or --capture: wait SECONDS (a fraction allowed) before the "
                       "screen is taken."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption editOption(
        QStringLiteral("edit"),
        QStringLiteral("Open the overlay over the picture in FILE instead of the screen, to "
                       "annotate it and then save, copy or pin it."),
        QStringLiteral("FILE"));
    const QCommandLineOption ocrOption(
        QStringLiteral("ocr"),
        QStringLiteral("With --full or --edit: print the text read in the picture (Chinese and "
                       "English) instead of writing the picture or opening the overlay."));
    for (const QCommandLineOption* option :
         {&helpOption, &versionOption, &captureOption, &fullOption, &pathOption, &clipboardOption,
          &allScreensOption, &delayOption, &editOption, &ocrOption}) {
        parser.addOption(*option);
    }

    CommandLineOutcome outcome;
    // Fills the shared outcome and returns a copy of it. For a --delay without an action, the
    // message reads "zelcap: --delay goes with --full or --capture only." followed by the line
    // pointing to --help.
    const auto usageError = [&](const QString& problem) {
        outcome.request = CommandLineRequest::Exit;
        outcome.exitStatus = usageErrorExitStatus;
        outcome.standardError =
            QStringLiteral("%1: %2\nTry '%1 --help' for the options.\n").arg(programName, problem);
        return outcome;
    };
    // A parse error is reported before --help is looked at, so "--help --bogus" gets the usage
    // error, not the help.
    if (!parser.parse(arguments)) {
        return usageError(parser.errorText());
    }
    // The parser keeps arguments[0] out of the positional list, so any word left here was typed
    // after the program name.
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("unexpected argument '%1'.")
                              .arg(parser.positionalArguments().constFirst()));
    }
    // Checked before --version, so when both are given the help wins; neither needs the other
    // options to make sense together.
    if (parser.isSet(helpOption)) {
        outcome.request = CommandLineRequest::Exit;
        outcome.standardOutput = usageText(parser);
        return outcome;
    }
    if (parser.isSet(versionOption)) {
        outcome.request = CommandLineRequest::Exit;
        outcome.standardOutput =
            QStringLiteral("%1 %2\n").arg(programName, QStringLiteral(ZELCAP_VERSION));
        return outcome;
    }

    // Counts the three options that choose what to do. More than one is refused; none leaves the
    // request at StartProgram unless a later check fails.
    const int actions = int(parser.isSet(captureOption)) + int(parser.isSet(fullOption)) +
                        int(parser.isSet(editOption));
    if (actions > 1) {
        return usageError(QStringLiteral("--capture, --full and --edit exclude each other."));
    }
    for (const QCommandLineOption* option : {&pathOption, &clipboardOption, &allScreensOption}) {
        if (parser.isSet(*option) && !parser.isSet(fullOption)) {
            // Each of these options has a single name, so the message names "path", "clipboard" or
            // "all-screens".
            return usageError(
                QStringLiteral("--%1 goes with --full only.").arg(option->names().constFirst()));
        }
    }
    if (parser.isSet(ocrOption) && !parser.isSet(fullOption) && !parser.isSet(editOption)) {
        return usageError(QStringLiteral("--ocr goes with --full or --edit only."));
    }
    if (parser.isSet(delayOption)) {
        if (!parser.isSet(fullOption) && !parser.isSet(captureOption)) {
            return usageError(QStringLiteral("--delay goes with --full or --capture only."));
        }
        // Converted only after the pairing check, so a delay given with no action is refused for
        // the pairing before its value is judged.
        const std::optional<int> delay = delayInMs(parser.value(delayOption));
        if (!delay) {
            return usageError(QStringLiteral("--delay takes seconds from 0 to %1, not '%2'.")
                                  .arg(kMaxDelaySeconds)
                                  .arg(parser.value(delayOption)));
        }
        outcome.delayMs = *delay;
    }
    // An empty value such as "--path=" parses without error, so it is refused here.
    if (parser.isSet(pathOption) && parser.value(pathOption).isEmpty()) {
        return usageError(QStringLiteral("--path needs a file name."));
    }
    if (parser.isSet(editOption) && parser.value(editOption).isEmpty()) {
        return usageError(QStringLiteral("--edit needs a file name."));
    }

    // Capture, full and edit were shown to exclude each other, so at most one branch runs. With
    // --edit, --ocr turns the request into ReadText; with --full it only sets recognizeText.
    if (parser.isSet(captureOption)) {
        outcome.request = CommandLineRequest::Capture;
    } else if (parser.isSet(fullOption)) {
        outcome.request = CommandLineRequest::FullScreen;
        outcome.full.path = parser.value(pathOption);
        outcome.full.clipboard = parser.isSet(clipboardOption);
        outcome.full.allScreens = parser.isSet(allScreensOption);
        outcome.full.recognizeText = parser.isSet(ocrOption);
    } else if (parser.isSet(editOption)) {
        outcome.request =
            parser.isSet(ocrOption) ? CommandLineRequest::ReadText : CommandLineRequest::Edit;
        // Made absolute against this process's current folder before the request goes anywhere.
        outcome.editPath = QFileInfo(parser.value(editOption)).absoluteFilePath();
    }
    return outcome;
}

QStringList argumentsFromArgv(int argc, char* argv[]) {
    QStringList arguments;
    arguments.reserve(argc);
    // Index 0 is kept because interpretCommandLine expects the program name first, as in argv.
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

int firstUndecodableArgument(int argc, char* argv[]) {
    // Starts at 1 because index 0 is the program name, which also lets a return of 0 mean that
    // every argument survived.
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        // Decoding with the locale and encoding back with QFile::encodeName gives the same bytes
        // only when nothing was replaced along the way. The first argument that comes back
        // different is reported.
        if (QFile::encodeName(QString::fromLocal8Bit(bytes)) != bytes) {
            return i;
        }
    }
    return 0;
}

} // namespace app::scripting
