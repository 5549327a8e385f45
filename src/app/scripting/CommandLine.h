#pragma once

#include <QString>
#include <QStringList>

namespace app::scripting {

// What the command line asks for. Read before QApplication exists, because
// --help, --version and a mistyped option must answer without a display.
enum class CommandLineRequest {
    StartProgram, // no option: start as usual
    Capture,      // --capture: open an overlay now, in the running instance or a new one
    FullScreen,   // --full: a screenshot without an overlay, by this process alone
    Edit,         // --edit FILE: an overlay over a picture file instead of the screen
    ReadText,     // --edit FILE --ocr: the text of a picture file, printed by this process alone
    Exit,         // answered (usage, version or an error): print and stop
};

// Where --full puts its picture. With neither a path nor the clipboard the
// PNG goes to standard output, so `zelcap --full > shot.png` works.
struct FullScreenOptions {
    QString path; // empty: no file
    bool clipboard = false;
    bool allScreens = false; // every monitor in one picture, as they are laid out
    // --ocr: the text read in the picture goes to standard output in place
    // of the PNG.
    bool recognizeText = false;
};

struct CommandLineOutcome {
    CommandLineRequest request = CommandLineRequest::StartProgram;
    QString standardOutput;
    QString standardError;
    int exitStatus = 0;
    // --delay: how long to wait before the screen is grabbed.
    int delayMs = 0;
    FullScreenOptions full;
    // --edit's picture, as an absolute path: the running instance that opens
    // it may work in another folder.
    QString editPath;
};

// Exit status for a command line the program does not understand, as getopt
// based tools use it, so scripts can tell a usage mistake from a failure.
inline constexpr int usageErrorExitStatus = 2;
// Exit status for a request understood but not carried out (an unreadable
// picture, a file that cannot be written, no display).
inline constexpr int failureExitStatus = 1;

// A day: a longer --delay is surely a mistake (minutes typed as seconds
// would still fit).
inline constexpr int kMaxDelaySeconds = 86400;

// arguments[0] is the program name, as in argv.
CommandLineOutcome interpretCommandLine(const QStringList& arguments);

// argv as text, in the locale's encoding, without needing a QCoreApplication.
QStringList argumentsFromArgv(int argc, char* argv[]);

// The first argument (its index in argv) whose bytes are no UTF-8 text, or 0.
// As text such bytes become replacement characters: a --path would be
// written, and an --edit looked for, under another name than the one typed.
// Those starts end with failureExitStatus instead.
int firstUndecodableArgument(int argc, char* argv[]);

} // namespace app::scripting
