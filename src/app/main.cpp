#include "app/AppServices.h"
#include "app/MainWindow.h"
#include "app/scripting/CommandLine.h"
#include "app/scripting/ScriptRequests.h"
#include "app/tray/ProgramIcon.h"
#include "common/MemoryPolicy.h"
#include "common/StandardStreams.h"
#include "common/TerminationSignals.h"
#include "common/Translations.h"
#include "instance/InstanceChannel.h"
#include "instance/StartupRequestGate.h"
#include "keeper/ClipboardKeeper.h"
#include "platform/SessionPlatform.h"
#include "widgets/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Before anything opens a file: see StandardStreams.h.
    const common::ClosedStreams closedStreams = common::openClosedStandardStreams();
    common::returnLargeBuffersToSystem();
    common::shareOneHeap();
    if (const int undecodable = app::scripting::firstUndecodableArgument(argc, argv)) {
        std::fprintf(stderr,
                     "zelcap: argument %d is not UTF-8 text; a file of that name can be neither "
                     "written nor opened under its exact name\n",
                     undecodable);
        return app::scripting::failureExitStatus;
    }
    // Options first, so --help, --version and a mistyped option answer on a
    // terminal with no display at all.
    app::scripting::CommandLineOutcome commandLine =
        app::scripting::interpretCommandLine(app::scripting::argumentsFromArgv(argc, argv));
    if (commandLine.request == app::scripting::CommandLineRequest::Exit) {
        std::fputs(qPrintable(commandLine.standardOutput), stdout);
        std::fputs(qPrintable(commandLine.standardError), stderr);
        return commandLine.exitStatus;
    }
    if (const std::optional<int> status = app::scripting::prepareStart(commandLine)) {
        return *status;
    }

    const bool captureAtStart = commandLine.request == app::scripting::CommandLineRequest::Capture;
    const std::optional<instance::InstanceRequest> request =
        app::scripting::instanceRequestFor(commandLine);
    // A desktop that started us with an activation token lets the running
    // instance's window take the focus with it.
    const QString requestArgument = app::scripting::instanceArgumentFor(
        commandLine, qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
    // A running instance takes the request before anything here talks to
    // the display: handing it over costs a connect and a write.
    instance::InstanceChannel instance(instance::privateRuntimeFolder());
    if (request && instance.deliver(*request, requestArgument)) {
        return 0;
    }

    const platform::PluginChoice plugin = platform::choosePlatformPlugin();
    if (!plugin.problem.isEmpty()) {
        std::fprintf(stderr, "zelcap: needs an X11 display or a Wayland session (%s)\n",
                     qPrintable(plugin.problem));
        return 1;
    }
    if (!plugin.plugin.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", plugin.plugin);
    }
    // Nothing here draws with OpenGL; without this Qt loads the GLX
    // integration and its libraries (about 1 MB resident) at start.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelcap"));
    QApplication::setApplicationVersion(QStringLiteral(ZELCAP_VERSION));
    // The desktop entry's id: the Wayland app id, and the name under which
    // desktop portals store the permissions the user grants.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zelcap.Zelcap"));
    // The main window may sit hidden in the tray while the last overlay
    // closes; that must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    widgets::installFontSubstitutions();
    // One face for the whole interface: the Song face the windows ask for.
    // A second CJK face for the buttons would cost 1.6 MB of resident font.
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    common::installChineseTranslations(application);
    if (!request) {
        if (commandLine.request == app::scripting::CommandLineRequest::ReadText) {
            return app::scripting::printTextOfFile(commandLine.editPath);
        }
        return app::scripting::runFullScreenShot(commandLine.full, instance, closedStreams.output);
    }

    // Claimed again now that the socket can be served: another start may
    // have become the running instance meanwhile.
    const instance::InstanceChannel::Role role = instance.claim(*request, requestArgument);
    if (role == instance::InstanceChannel::Role::Delivered) {
        return 0;
    }
    if (role == instance::InstanceChannel::Role::Alone) {
        std::fputs("zelcap: running alone: a later start or zelcap --capture cannot reach this "
                   "program and starts one of its own\n",
                   stderr);
    }

    platform::SessionBackends backends =
        platform::loadSessionBackends(platform::currentSessionKind());
    app::AppServices services(backends);
    app::MainWindow mainWindow(services.services(), std::move(backends.hotkey),
                               std::move(backends.tray));
    QApplication::setWindowIcon(app::tray::programIcon());
    // A logout, a closed terminal or `kill` quits as the exit menu does, so
    // that the copied picture is handed on.
    common::TerminationSignals terminations;
    QObject::connect(&terminations, &common::TerminationSignals::received, &mainWindow,
                     &app::MainWindow::endProgram);
    // Later starts are heard from here on; what they ask during the start-up
    // check is done once the main window is up.
    instance::StartupRequestGate laterStarts(instance);
    QObject::connect(&laterStarts, &instance::StartupRequestGate::requested, &mainWindow,
                     [&](instance::InstanceRequest asked, const QString& argument) {
                         app::scripting::answerInstanceRequest(mainWindow, services.services(),
                                                               instance.folder(), asked, argument);
                     });
    mainWindow.startUp();
    // The main loop would start afresh and undo an exit asked for while the
    // start-up check ran.
    if (mainWindow.exitRequested()) {
        return 0;
    }
    mainWindow.show();
    if (role == instance::InstanceChannel::Role::Alone) {
        auto* notice = new QMessageBox(
            QMessageBox::Information, QStringLiteral("系统提示"),
            QStringLiteral("Zelcap 未能建立单实例通道，本程序独立运行：\n"
                           "再次启动 Zelcap 或运行 zelcap --capture 将另开一个程序，"
                           "而不会到达这个窗口。"),
            QMessageBox::Ok, &mainWindow);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->open();
    }
    QTimer::singleShot(0, &common::giveBackFreedMemory);
    if (captureAtStart) {
        // Once the main window is up, as a later --capture would find it.
        QTimer::singleShot(0, &mainWindow, &app::MainWindow::captureNow);
    }
    if (commandLine.request == app::scripting::CommandLineRequest::Edit) {
        QTimer::singleShot(0, &mainWindow, [&] { mainWindow.editPicture(commandLine.editPath); });
    }
    laterStarts.open();
    const int status = application.exec();
    // While the application object still serves the clipboard.
    keeper::keepLastCopy(platform::clipboardKeeping());
    return status;
}
