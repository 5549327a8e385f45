#include "app/AppServices.h"
#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "platform/Fonts.h"
#include "platform/SessionPlatform.h"
#include "platform/Translations.h"
#include "platform/X11Display.h"

#include <QApplication>
#include <QFont>
#include <cstdio>

int main(int argc, char* argv[]) {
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
    // The main window may sit hidden in the tray while the last overlay
    // closes; that must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutions();
    // One face for the whole interface: the Song face the windows ask for.
    // A second CJK face for the buttons would cost 1.6 MB of resident font.
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    platform::installChineseTranslations(application);

    platform::SessionBackends backends =
        platform::loadSessionBackends(platform::currentSessionKind());
    app::AppServices services(std::move(backends.screen));
    app::MainWindow mainWindow(services.services(), std::move(backends.hotkey),
                               std::move(backends.tray));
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
