/*
 * Tests net::checkVersion, which fetches the update page and reads the version as the text of the
 * first lower-case <title> before "---". It reports through the MessageBoxes service: no box when
 * the version equals the built-in 1.0.0, a question box naming any other version, and a stop box
 * when the page cannot be had or read. Most cases fetch through the helper process, as the program
 * does. One uses net::networkSessionOpener with its own limits. The rest cover which update page
 * is used, and that no page means no request and no box.
 */
#include "net/HttpSessionQt.h"
#include "net/VersionCheck.h"
#include "support/FakeServices.h"
#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

namespace {

// page is the body the server sends; box is the single box expected, or none when nothing should
// show.
struct TitleCase {
    const char* name;
    std::optional<QByteArray> page; // nothing: the server cannot be reached
    std::optional<fakes::ShownMessage> box;
};

// The body holds a second <title> with version 2.0. A reader taking the last title instead of the
// first would show a box for the same-version rows.
QByteArray pageWithTitle(const QByteArray& title) {
    return "<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body><title>2.0---second</title></body></html>";
}

// The box for any version other than the built-in one: the version as read, embedded in fixed
// text, with a question icon.
fakes::ShownMessage newVersion(const QString& version) {
    return {QStringLiteral("发现新版本[") + version + QStringLiteral("],请您及时更新！"),
            platform::MessageIcon::Question,
            QStringLiteral("系统提示"),
            {},
            {}};
}

// The single box every failure shows, with a stop icon.
const fakes::ShownMessage kFailure{QStringLiteral("获取服务器版本号失败..."),
                                   platform::MessageIcon::Stop,
                                   QStringLiteral("系统提示"),
                                   {},
                                   {}};

// The program's own way to the page: the GET runs in the helper process
// built beside it, while this thread's loop serves the test page.
net::HttpSessionOpener throughHelper(const QString& helper = QStringLiteral(ZELCAP_FETCH_HELPER)) {
    // Uses the version page's own limits, so the size cap and timeouts match the real check.
    return net::helperSessionOpener(net::versionPageLimits(), helper);
}

TEST(CheckVersion, Titles_ShowTheRightBox) {
    // Only the part before "---" counts, taken as is. A leading space makes it differ from 1.0.0,
    // an empty one still gets a box, and a long one is cut to 64 UTF-16 units. When the cut would
    // split a surrogate pair, the whole character is kept: 63 letters plus the emoji make 65
    // units. A missing separator, an upper-case tag or no title gives the failure box.
    const std::vector<TitleCase> cases = {
        {"same version", pageWithTitle("1.0.0---"), std::nullopt},
        {"same version with notes", pageWithTitle("1.0.0---any text"), std::nullopt},
        {"newer", pageWithTitle("1.0.1---notes"), newVersion("1.0.1")},
        {"older", pageWithTitle("0.9---x"), newVersion("0.9")},
        {"no version", pageWithTitle("---x"), newVersion("")},
        {"leading space", pageWithTitle(" 1.0.0---x"), newVersion(" 1.0.0")},
        {"version in UTF-8", pageWithTitle("测试版---x"), newVersion(QStringLiteral("测试版"))},
        {"long version, cut to 64 characters", pageWithTitle(QByteArray(100, '9') + "---x"),
         newVersion(QString(64, u'9'))},
        {"character outside the basic plane kept whole at the cut",
         pageWithTitle(QByteArray(63, 'a') + "😀b---x"),
         newVersion(QString(63, u'a') + QStringLiteral("😀"))},
        {"no separator", pageWithTitle("1.0.0"), kFailure},
        {"capital tag", "<html><head><TITLE>1.0.0---x</TITLE></head></html>", kFailure},
        {"no title", "<html><body>1.0.0---x</body></html>", kFailure},
        {"unclosed title", "<title>1.0.0---x", std::nullopt},
        {"unreachable", std::nullopt, kFailure},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        httptest::Server server([&](const httptest::Request&) { return httptest::reply(*c.page); });
        // The unreachable row's URL points at a port that refuses, so its server's handler, which
        // reads *c.page, is not reached.
        const QString url =
            c.page
                ? server.url("/version.html")
                : QStringLiteral("http://127.0.0.1:%1/version.html").arg(httptest::refusedPort());
        fakes::MessageBoxes messages;
        net::checkVersion(messages, url, throughHelper());

        ASSERT_EQ(messages.shown.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(messages.shown[0].text, c.box->text);
            EXPECT_EQ(messages.shown[0].icon, c.box->icon);
            EXPECT_EQ(messages.shown[0].title, c.box->title);
        }
    }
}

TEST(CheckVersion, TricklingServer_GetsTheFailureBoxAtTheDeadline) {
    // One byte every 40 ms never trips the 10 s silence limit; the page
    // would take about 4 s in all and then need no box at all.
    httptest::Reply trickling = httptest::reply(pageWithTitle("1.0.0---"));
    trickling.trickleMs = 40;
    httptest::Server server([&](const httptest::Request&) { return trickling; });
    net::HttpLimits limits = net::versionPageLimits();
    // Only the total limit, cut to 1 s, can end this fetch. It must count as failure, not as
    // whatever part of the page had arrived.
    limits.totalTimeoutMs = 1000;
    fakes::MessageBoxes messages;
    net::checkVersion(messages, server.url("/version.html"), net::networkSessionOpener(limits));

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kFailure.text);
    EXPECT_EQ(messages.shown[0].icon, kFailure.icon);
}

// A helper path that does not exist must end in the failure box, not in silence.
TEST(CheckVersion, HelperMissing_GetsTheFailureBox) {
    httptest::Server server(
        [&](const httptest::Request&) { return httptest::reply(pageWithTitle("1.0.0---")); });
    fakes::MessageBoxes messages;
    net::checkVersion(messages, server.url("/version.html"),
                      throughHelper(QStringLiteral(ZELCAP_FETCH_HELPER) + QStringLiteral(".gone")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kFailure.text);
}

TEST(CheckVersion, PageOver1MiB_GetsTheFailureBox) {
    struct Case {
        const char* name;
        qsizetype size;
        bool withLength;
        std::optional<fakes::ShownMessage> box;
    };
    const Case cases[] = {
        {"1 MiB with its length", 1024 * 1024, true, std::nullopt},
        {"1 MiB and a byte with its length", 1024 * 1024 + 1, true, kFailure},
        {"1 MiB and a byte until the end", 1024 * 1024 + 1, false, kFailure},
    };
    // The body cap is 1 MiB (1048576 bytes): a page of exactly that size is read and matches. One
    // byte more fails, whether the size is announced or found by reading to the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray page = pageWithTitle("1.0.0---");
        // Pads with spaces after </html>, so the title is untouched and the page has exactly
        // c.size bytes.
        page.append(c.size - page.size(), ' ');
        httptest::Server server(
            [&](const httptest::Request&) { return httptest::reply(page, c.withLength); });
        fakes::MessageBoxes messages;
        net::checkVersion(messages, server.url("/version.html"), throughHelper());
        ASSERT_EQ(messages.shown.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(messages.shown[0].text, c.box->text);
        }
    }
}

// Sets ZELCAP_UPDATE_URL for one test, then puts back what the test run had.
class UpdateUrlOverride {
public:
    // Saves both the value and whether the variable is set, so that an unset variable and an empty
    // one are each restored as they were.
    explicit UpdateUrlOverride(const std::optional<QByteArray>& value)
        : m_saved(qgetenv("ZELCAP_UPDATE_URL")),
          m_wasSet(qEnvironmentVariableIsSet("ZELCAP_UPDATE_URL")) {
        if (value) {
            qputenv("ZELCAP_UPDATE_URL", *value);
        } else {
            qunsetenv("ZELCAP_UPDATE_URL");
        }
    }
    ~UpdateUrlOverride() {
        if (m_wasSet) {
            qputenv("ZELCAP_UPDATE_URL", m_saved);
        } else {
            qunsetenv("ZELCAP_UPDATE_URL");
        }
    }

private:
    QByteArray m_saved;
    bool m_wasSet;
};

// An unset or empty override falls back to the build's ZELCAP_UPDATE_URL; any other value is used
// as is.
TEST(CheckVersion, UpdatePage_IsTheOverrideOrElseTheBuildsPage) {
    {
        UpdateUrlOverride unset(std::nullopt);
        EXPECT_EQ(net::updatePageUrl(), QStringLiteral(ZELCAP_UPDATE_URL));
    }
    {
        UpdateUrlOverride empty(QByteArray(""));
        EXPECT_EQ(net::updatePageUrl(), QStringLiteral(ZELCAP_UPDATE_URL));
    }
    UpdateUrlOverride local(QByteArray("http://127.0.0.1:9/v.html"));
    EXPECT_EQ(net::updatePageUrl(), QStringLiteral("http://127.0.0.1:9/v.html"));
}

TEST(CheckVersion, NoUpdatePage_MakesNoRequestAndShowsNoBox) {
    // Counts sessions opened, to prove an empty URL makes no request at all.
    int sessionsOpened = 0;
    const net::HttpSessionOpener countingOpener =
        [&](const QByteArray& userAgent) -> std::unique_ptr<net::HttpSession> {
        ++sessionsOpened;
        return net::networkSessionOpener()(userAgent);
    };
    fakes::MessageBoxes messages;
    net::checkVersion(messages, QString(), countingOpener);
    EXPECT_EQ(sessionsOpened, 0);
    EXPECT_TRUE(messages.shown.empty());

    // The same start-up path in a build configured without a page: what an
    // installed package does at every login.
    if (!QStringLiteral(ZELCAP_UPDATE_URL).isEmpty()) {
        GTEST_SKIP() << "this build names an update page";
    }
    // With the override unset, updatePageUrl falls back to the build's page, which the skip above
    // has just shown to be empty.
    UpdateUrlOverride unset(std::nullopt);
    net::checkVersion(messages, net::updatePageUrl(), countingOpener);
    EXPECT_EQ(sessionsOpened, 0);
    EXPECT_TRUE(messages.shown.empty());
}

// Pins the version that the same-version rows are compared against.
TEST(CheckVersion, BuiltInVersion_Is100) {
    EXPECT_EQ(net::builtInVersion(), "1.0.0");
}

} // namespace
