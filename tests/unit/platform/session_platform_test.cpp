#include "platform/QtTrayBackend.h"
#include "platform/SessionPlatform.h"
#include "support/ScopedEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using platform::SessionKind;

// The categories of our own warnings logged while one of these lives.
class WarningLog {
public:
    WarningLog() {
        s_categories.clear();
        m_previous = qInstallMessageHandler(&record);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    const QStringList& categories() const { return s_categories; }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString&) {
        const QString category = QString::fromLatin1(context.category);
        if (type == QtWarningMsg && category.startsWith(QLatin1String("zelcap."))) {
            s_categories << category;
        }
    }
    static inline QStringList s_categories;
    QtMessageHandler m_previous = nullptr;
};

TEST(SessionPlatform, OffscreenApplication_IsAnOffscreenSession) {
    EXPECT_EQ(platform::currentSessionKind(), SessionKind::Offscreen);
}

// Where the running application cannot serve the kind (no X connection, no
// global keys) the pieces are the fallbacks, Qt's grab and a Home key that
// refuses to be grabbed, and a fallback leaves a warning in its area. The
// Wayland pieces talk to the desktop portals; their own tests cover them.
TEST(SessionPlatform, KindWithoutItsSession_FallsBackWithATrace) {
    const struct {
        SessionKind kind;
        QStringList warnings;
    } cases[] = {
        {SessionKind::X11, {QStringLiteral("zelcap.grab")}},
        {SessionKind::Offscreen, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        WarningLog log;
        const platform::SessionBackends backends = platform::loadSessionBackends(c.kind);
        EXPECT_EQ(log.categories(), c.warnings);
        EXPECT_EQ(backends.kind, c.kind);
        ASSERT_TRUE(backends.screen && backends.hotkey && backends.tray);
        EXPECT_NE(dynamic_cast<platform::QtScreenGrabber*>(backends.screen.get()), nullptr);
        EXPECT_EQ(backends.hotkey->grab(), platform::GlobalHotkey::GrabResult::Unavailable);
        EXPECT_NE(dynamic_cast<platform::QtTrayBackend*>(backends.tray.get()), nullptr);
        // No X connection shows no other windows: nothing to pick.
        EXPECT_EQ(backends.windows, nullptr);
    }
}

} // namespace

namespace {

// Which plugin loads for each state of the displays. A Wayland session whose
// compositor is gone falls back to a working X display and says why; the
// program stops with both reasons only when neither can be reached, and a
// plugin the user named is left alone.
TEST(SessionPlatform, PluginChoice_FollowsTheDisplaysThatAnswer) {
    const QString gone = QStringLiteral("cannot connect to the Wayland socket");
    const QString noX = QStringLiteral("DISPLAY is not set");
    const struct {
        const char* name;
        QByteArray userPlugin;
        QByteArray waylandDisplay;
        QString waylandProblem;
        QString x11Problem;
        QByteArray plugin;
        QString fallbackReason;
        QString problem;
    } cases[] = {
        {"live compositor", {}, "wayland-1", {}, {}, "wayland", {}, {}},
        {"stale compositor, X works", {}, "wayland-1", gone, {}, "xcb", gone, {}},
        {"stale compositor, no X", {}, "wayland-1", gone, noX, {}, {}, gone + "; " + noX},
        {"X only", {}, {}, gone, {}, "xcb", {}, {}},
        {"nothing", {}, {}, {}, noX, {}, {}, noX},
        {"named by the user", "offscreen", "wayland-1", gone, noX, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::ScopedEnvironment environment;
        environment.set("QT_QPA_PLATFORM", c.userPlugin);
        environment.set("WAYLAND_DISPLAY", c.waylandDisplay);
        const platform::DisplayProbes probes{[&] { return c.waylandProblem; },
                                             [&] { return c.x11Problem; }};
        const platform::PluginChoice choice = platform::choosePlatformPlugin(probes);
        EXPECT_EQ(choice.plugin, c.plugin);
        EXPECT_EQ(choice.fallbackReason, c.fallbackReason);
        EXPECT_EQ(choice.problem, c.problem);
    }
}

// Windows ask the loader what the session needs of them: offscreen, no
// taskbar mark and no activation token.
TEST(SessionPlatform, OffscreenWindowing_NeedsNothingOfWindows) {
    EXPECT_EQ(platform::sessionWindowing().keepOutOfTaskbar, nullptr);
    EXPECT_FALSE(platform::sessionWindowing().activationNeedsToken);
}

} // namespace
