/*
 * Turns the raw argv into text and then into one outcome: text to print with an exit status and a
 * stop, a capture request, or an ordinary start. The parser is built fresh on each call, and no
 * application object is needed.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace app {

namespace {
const QString programName = QStringLiteral("zelcap");

// QCommandLineParser's usage line names the running binary, or
// "<executable_name>" when no application object exists yet, as here. The
// command a person types is "zelcap" either way.
QString usageText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const qsizetype endOfUsage = text.indexOf(QLatin1Char('\n'));
    // Only the text up to the first newline is replaced, so the option list below the usage line
    // stays as the parser wrote it.
    text.replace(0, endOfUsage, QStringLiteral("Usage: %1 [options]").arg(programName));
    return text;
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
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(captureOption);

    CommandLineOutcome outcome;
    // Each usage error asks to stop with status 2 and writes only to standard error. For example,
    // `zelcap --captur` gives "zelcap: <parser's error>" followed by the hint to try --help.
    const auto usageError = [&](const QString& problem) {
        outcome.request = CommandLineRequest::Exit;
        outcome.exitStatus = usageErrorExitStatus;
        outcome.standardError =
            QStringLiteral("%1: %2\nTry '%1 --help' for the options.\n").arg(programName, problem);
        return outcome;
    };
    if (!parser.parse(arguments)) {
        return usageError(parser.errorText());
    }
    // The parser drops arguments[0] as the program name, so anything left here is a stray word.
    // Only the first stray word is named.
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("unexpected argument '%1'.")
                              .arg(parser.positionalArguments().constFirst()));
    }
    // Help wins over version, and version wins over capture: `zelcap -h --capture` prints the
    // usage and exits with status 0.
    if (parser.isSet(helpOption)) {
        outcome.request = CommandLineRequest::Exit;
        outcome.standardOutput = usageText(parser);
    } else if (parser.isSet(versionOption)) {
        outcome.request = CommandLineRequest::Exit;
        outcome.standardOutput =
            QStringLiteral("%1 %2\n").arg(programName, QStringLiteral(ZELCAP_VERSION));
    } else if (parser.isSet(captureOption)) {
        outcome.request = CommandLineRequest::Capture;
    }
    // With no option set, the outcome keeps its default request, StartProgram.
    return outcome;
}

QStringList argumentsFromArgv(int argc, char* argv[]) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

} // namespace app
