#include "app/AppServices.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "platform/Fonts.h"
#include "platform/GlobalHotkey.h"
#include "platform/Translations.h"
#include "platform/TrayBackend.h"
#include "platform/X11Display.h"

#include <QApplication>
#include <QFont>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Options first, so --help, --version and a mistyped option answer on a
    // terminal with no display at all.
    const app::CommandLineOutcome commandLine =
        app::interpretCommandLine(app::argumentsFromArgv(argc, argv));
    if (commandLine.request == app::CommandLineRequest::Exit) {
        std::fputs(qPrintable(commandLine.standardOutput), stdout);
        std::fputs(qPrintable(commandLine.standardError), stderr);
        return commandLine.exitStatus;
    }

    // X11 first: unless told otherwise, run on X11 and say so plainly when
    // there is none, rather than letting the platform plugin abort.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString problem = platform::x11DisplayProblem();
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "zelcap: needs an X11 display (%s)\n", qPrintable(problem));
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // Nothing here draws with OpenGL; without this Qt loads the GLX
    // integration and its libraries (about 1 MB resident) at start.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelcap"));
    QApplication::setApplicationVersion(QStringLiteral(ZELCAP_VERSION));
    // The installed desktop entry's id: desktops tie the program's windows
    // to its menu entry and icon through it.
    QApplication::setDesktopFileName(QStringLiteral("io.github.zelcap.Zelcap"));
    // The main window may sit hidden in the tray while the last overlay
    // closes; that must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutions();
    // One face for the whole interface: the Song face the windows ask for.
    // A second CJK face for the buttons would cost 1.6 MB of resident font.
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    platform::installChineseTranslations(application);

    app::AppServices services;
    app::MainWindow mainWindow(services.services(), platform::createHomeHotkey(),
                               platform::createTrayBackend());
    QApplication::setWindowIcon(app::programIcon());
    mainWindow.Form_Load();
    // The main loop would start afresh and undo an exit asked for while the
    // start-up check ran.
    if (mainWindow.exitRequested()) {
        return 0;
    }
    mainWindow.show();
    return application.exec();
}
