/*
 * Checks unshipped::httpPost, which sends a form body by POST and returns the reply body, or a
 * no-reply value when it fails. Each case runs a local test server and passes a recording opener.
 * The opener logs the host, port and path the function asked for and each read size, steers the
 * connection to the server's port, and counts the streams and sessions still open. The cases cover
 * URL forms, the request's method, version and headers, reading a long reply, and failures from
 * refusal, stalls, slow trickles and a path carrying header lines.
 */
#include "support/HttpTestServer.h"
#include "unshipped/HttpPost.h"

#include <gtest/gtest.h>

using httptest::Log;
using httptest::Request;
using httptest::Server;

namespace {

// One URL, with the host and path it is expected to split into.
struct PostUrlCase {
    QString url;
    QString host;
    QString path;
};

// Port 80 is fixed; the recording session sends it to the test's server.
TEST(HttpPost, UrlForms_SplitIntoHostAndPathOnPort80) {
    // The scheme matches in any letter case and may be left out, and a URL with no path is sent to
    // "/".
    const std::vector<PostUrlCase> cases = {
        {"http://127.0.0.1/form/send?a=1", "127.0.0.1", "/form/send?a=1"},
        {"HTTP://127.0.0.1/Upper", "127.0.0.1", "/Upper"},
        {"hTtP://127.0.0.1", "127.0.0.1", "/"},
        {"127.0.0.1/no/scheme", "127.0.0.1", "/no/scheme"},
        {"127.0.0.1", "127.0.0.1", "/"},
    };
    for (const PostUrlCase& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // Each case gets a fresh server, so each server sees exactly one request.
        Server server([](const Request&) { return httptest::reply("thanks"); });
        Log log;
        const net::ByteArray result = unshipped::httpPost(
            c.url, "a=1&b=%E4", httptest::recordingSenderOpener(log, {}, server.port()));

        ASSERT_EQ(log.requests.size(), 1u);
        EXPECT_EQ(log.requests[0].host, c.host);
        EXPECT_EQ(log.requests[0].port, 80);
        EXPECT_EQ(log.requests[0].path, c.path);
        ASSERT_EQ(server.requests.size(), 1u);
        const Request& seen = server.requests[0];
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.target, c.path.toLatin1());
        EXPECT_EQ(seen.version, "HTTP/1.0");
        EXPECT_EQ(seen.headers.value("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(seen.headers.value("user-agent"),
                  "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)");
        EXPECT_EQ(seen.headers.value("host"), c.host.toLatin1());
        // The body goes out unchanged, and its percent escape is neither decoded nor re-encoded.
        EXPECT_EQ(seen.body, "a=1&b=%E4");
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, "thanks");
        // Both counters at zero show that the stream and the session were closed after the reply.
        EXPECT_EQ(log.streamsOpen, 0);
        EXPECT_EQ(log.sessionsOpen, 0);
    }
}

TEST(HttpPost, Reply_ReadUntilNothingWithShrinkingReads) {
    const QByteArray body = httptest::pattern(5000);
    Server server([&](const Request&) { return httptest::reply(body, false); });
    Log log;
    const net::ByteArray result = unshipped::httpPost(
        "127.0.0.1/x", "q=1", httptest::recordingSenderOpener(log, {}, server.port()));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, body);
    // 5000 bytes is two full reads of 2048 plus 904; the log keeps each size asked for, and
    // reading stops once a read returns nothing.
    EXPECT_EQ(log.asked, (std::vector<int>{2048, 2048, 2048, 904}));
}

TEST(HttpPost, Failures_NoReply) {
    // The short limits keep the stalled and trickling cases to about a second each.
    net::HttpLimits limits;
    limits.readTimeoutMs = 300;
    limits.totalTimeoutMs = 1000;
    {
        SCOPED_TRACE("refused port");
        Log log;
        EXPECT_TRUE(net::isNoReply(unshipped::httpPost(
            "127.0.0.1/x", "q=1",
            httptest::recordingSenderOpener(log, limits, httptest::refusedPort()))));
    }
    {
        SCOPED_TRACE("stalled server");
        httptest::Reply stalled = httptest::reply(httptest::pattern(100));
        stalled.stallBeforeHead = true;
        Server server([&](const Request&) { return stalled; });
        Log log;
        EXPECT_TRUE(net::isNoReply(unshipped::httpPost(
            "127.0.0.1/x", "q=1", httptest::recordingSenderOpener(log, limits, server.port()))));
        // The session is closed even though no reply head arrived.
        EXPECT_EQ(log.sessionsOpen, 0);
    }
    {
        // A byte every 50 ms never trips the 300 ms silence limit; the whole
        // body would take 5 s, past the request's 1 s.
        SCOPED_TRACE("trickling server");
        httptest::Reply trickling = httptest::reply(httptest::pattern(100));
        trickling.trickleMs = 50;
        Server server([&](const Request&) { return trickling; });
        Log log;
        EXPECT_TRUE(net::isNoReply(unshipped::httpPost(
            "127.0.0.1/x", "q=1", httptest::recordingSenderOpener(log, limits, server.port()))));
        EXPECT_EQ(log.sessionsOpen, 0);
    }
    {
        SCOPED_TRACE("path that would add header lines");
        Log log;
        // The path holds CR and LF, which would end the request line and add a header, and the
        // call must give no reply.
        EXPECT_TRUE(net::isNoReply(unshipped::httpPost(
            "127.0.0.1/x HTTP/1.0\r\nX-Injected: 1\r\n", "q=1",
            httptest::recordingSenderOpener(log, limits, httptest::refusedPort()))));
    }
}

} // namespace
