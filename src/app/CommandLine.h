#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the command line asks for. Read before QApplication exists, because
// --help, --version and a mistyped option must answer without a display.
enum class CommandLineRequest {
    StartProgram, // no option: start as usual
    Capture,      // --capture: open an overlay now, in the running instance or a new one
    Exit,         // answered (usage, version or an error): print and stop
};

struct CommandLineOutcome {
    CommandLineRequest request = CommandLineRequest::StartProgram;
    QString standardOutput;
    QString standardError;
    int exitStatus = 0;
};

// Exit status for a command line the program does not understand, as getopt
// based tools use it, so scripts can tell a usage mistake from a failure.
inline constexpr int usageErrorExitStatus = 2;

// arguments[0] is the program name, as in argv.
CommandLineOutcome interpretCommandLine(const QStringList& arguments);

// argv as text, in the locale's encoding, without needing a QCoreApplication.
QStringList argumentsFromArgv(int argc, char* argv[]);

} // namespace app
