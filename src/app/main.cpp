#include "app/AppServices.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "common/MemoryPolicy.h"
#include "common/Translations.h"
#include "instance/InstanceChannel.h"
#include "platform/SessionPlatform.h"
#include "platform/x11/X11Display.h"
#include "widgets/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    platform::returnLargeBuffersToSystem();
    // Options first, so --help, --version and a mistyped option answer on a
    // terminal with no display at all.
    const app::CommandLineOutcome commandLine =
        app::interpretCommandLine(app::argumentsFromArgv(argc, argv));
    if (commandLine.request == app::CommandLineRequest::Exit) {
        std::fputs(qPrintable(commandLine.standardOutput), stdout);
        std::fputs(qPrintable(commandLine.standardError), stderr);
        return commandLine.exitStatus;
    }

    const bool captureAtStart = commandLine.request == app::CommandLineRequest::Capture;
    const platform::InstanceRequest request =
        captureAtStart ? platform::InstanceRequest::Capture : platform::InstanceRequest::Raise;
    // A running instance takes the request before anything here talks to
    // the display: handing it over costs a connect and a write.
    platform::InstanceChannel instance(platform::privateRuntimeFolder());
    // A desktop that started us with an activation token lets the running
    // instance's window take the focus with it.
    if (instance.deliver(request, qEnvironmentVariable("XDG_ACTIVATION_TOKEN"))) {
        return 0;
    }

    // The session picks the platform plugin. In a Wayland session an X11
    // client sees only XWayland's own windows and can grab no key, so the
    // native plugin runs there; elsewhere X11, said plainly when there is
    // none rather than letting the plugin abort.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "wayland");
        } else {
            const QString problem = platform::x11DisplayProblem();
            if (!problem.isEmpty()) {
                std::fprintf(stderr, "zelcap: needs an X11 display or a Wayland session (%s)\n",
                             qPrintable(problem));
                return 1;
            }
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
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
    platform::installFontSubstitutions();
    // One face for the whole interface: the Song face the windows ask for.
    // A second CJK face for the buttons would cost 1.6 MB of resident font.
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    platform::installChineseTranslations(application);

    // Claimed again now that the socket can be served: another start may
    // have become the running instance meanwhile.
    if (instance.claim(request) == platform::InstanceChannel::Role::Delivered) {
        return 0;
    }

    platform::SessionBackends backends =
        platform::loadSessionBackends(platform::currentSessionKind());
    app::AppServices services(std::move(backends.screen), backends.fullScreenWindows);
    app::MainWindow mainWindow(services.services(), std::move(backends.hotkey),
                               std::move(backends.tray));
    QApplication::setWindowIcon(app::programIcon());
    mainWindow.startUp();
    // The main loop would start afresh and undo an exit asked for while the
    // start-up check ran.
    if (mainWindow.exitRequested()) {
        return 0;
    }
    mainWindow.show();
    QTimer::singleShot(0, &platform::giveBackFreedMemory);
    QObject::connect(&instance, &platform::InstanceChannel::requested, &mainWindow,
                     [&mainWindow](platform::InstanceRequest asked, const QString& token) {
                         if (asked == platform::InstanceRequest::Capture) {
                             mainWindow.captureNow();
                         } else {
                             mainWindow.bringForward(token);
                         }
                     });
    if (captureAtStart) {
        // Once the main window is up, as a later --capture would find it.
        QTimer::singleShot(0, &mainWindow, &app::MainWindow::captureNow);
    }
    return application.exec();
}
