#include "widgets/Fonts.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Widget tests need a QApplication; the offscreen platform keeps them away
// from any real display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The main window's Load runs the version check: it gets a page of its
    // own (port 1 on loopback refuses at once, so the check reports its
    // failure) and stays off the internet however this program is started.
    // Set here rather than in ctest's ENVIRONMENT, which gtest_discover_tests
    // cuts at the first semicolon.
    if (!qEnvironmentVariableIsSet("ZELCAP_UPDATE_URL")) {
        qputenv("ZELCAP_UPDATE_URL", "http://127.0.0.1:1/version.html");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    widgets::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
