#pragma once

#include "app/scripting/CommandLine.h"

#include "instance/InstanceChannel.h"
#include <QImage>

#include <QString>
#include <optional>

namespace platform {
struct PlatformServices;
} // namespace platform

namespace app {
class MainWindow;
} // namespace app

namespace app::scripting {

// The parts of a start that scripts ask for, in the order main() runs them.

// Before any display is opened: waits out --delay and makes sure --edit's
// file is a regular file that holds a picture, and names it by its own path
// (links resolved) for the instance that opens it. The exit status when the
// start ends here, with its error line printed.
std::optional<int> prepareStart(CommandLineOutcome& commandLine);

// What a start hands to the running instance, and the request's argument
// (the activation token of a raise, the path of an edit). Nothing for
// --full, which a start carries out alone.
std::optional<instance::InstanceRequest> instanceRequestFor(const CommandLineOutcome& commandLine);
QString instanceArgumentFor(const CommandLineOutcome& commandLine, const QString& activationToken);

// `zelcap --full`, once the application object exists: grabs, writes and
// prints its one error line. Returns the exit status. `outputClosed`: the
// program was started with standard output closed, which now leads to
// /dev/null; a picture meant for it is then an error, not a silent loss.
int runFullScreenShot(const FullScreenOptions& options, const instance::InstanceChannel& instance,
                      bool outputClosed);

// `zelcap --edit FILE --ocr` and the text half of `zelcap --full --ocr`:
// reads the text of a picture through the recognition helper and prints it,
// lines as lines; a failure is one line on standard error and status 1.
int printTextOfFile(const QString& path);
int printTextOf(const QImage& picture);

// What the running instance does with a request a later start handed over.
void answerInstanceRequest(MainWindow& mainWindow, platform::PlatformServices& services,
                           const QString& instanceFolder, instance::InstanceRequest request,
                           const QString& argument);

} // namespace app::scripting
