#include "app/AppServices.h"
#include "app/FrmMain.h"
#include "platform/Fonts.h"
#include "platform/GlobalHotkey.h"
#include "platform/Translations.h"
#include "platform/TrayBackend.h"
#include "platform/X11Display.h"

#include <QApplication>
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

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelcap"));
    QApplication::setApplicationVersion(QStringLiteral(ZELCAP_VERSION));
    // The main window may sit hidden in the tray while the last overlay
    // closes; that must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutions();
    platform::installChineseTranslations(application);

    app::AppServices services;
    app::FrmMain mainWindow(services.services(), platform::createHomeHotkey(),
                            platform::createTrayBackend());
    QApplication::setWindowIcon(app::programIcon());
    mainWindow.Form_Load();
    mainWindow.show();
    return application.exec();
}
