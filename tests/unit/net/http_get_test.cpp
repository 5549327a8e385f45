/*
 * Drives net::httpGet against a local httptest::Server through a recording opener. Its Log keeps
 * the size each body read asked for, the bytes each read delivered, and how many streams and
 * sessions are still open. A table of read plans pins how read sizes follow the announced length,
 * the chunk argument and short reads. Further cases check the request headers, and that broken or
 * oversized transfers give no reply. Others cover the redirect limit and the total time limit, and
 * that every handle is closed whatever the outcome. net::ByteArray is an optional byte array in
 * which nothing means no reply.
 */
#include "net/HttpClient.h"
#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

using httptest::Log;
using httptest::Reply;
using httptest::Request;
using httptest::Server;

namespace {

// One read plan: the server's reply, the chunk size passed to httpGet, the sizes the reads ask for
// and receive, and the body expected back.
struct ReadPlanCase {
    const char* name;
    Reply reply;
    int readChunk;
    std::vector<int> asked;
    std::vector<qsizetype> delivered;
    std::optional<QByteArray> body; // nothing: no reply
};

// Encodes body in the chunked transfer coding, in pieces of at most 700 bytes, each headed by its
// size in hex. For example, 3000 bytes become four pieces of 700 and one of 200, then the
// zero-size terminator. No Content-Length is sent, so the reader cannot know the size ahead.
Reply chunked(const QByteArray& body) {
    QByteArray encoded;
    for (qsizetype at = 0; at < body.size(); at += 700) {
        const QByteArray piece = body.mid(at, 700);
        encoded += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    encoded += "0\r\n\r\n";
    return {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close", encoded};
}

std::vector<ReadPlanCase> readPlanCases() {
    using httptest::pattern;
    using httptest::reply;
    // With a length, a read never asks past what is left: 5000 bytes with chunk 2048 asks 2048,
    // 2048, then 904. Without a length, reading stops at a read of nothing, and after a short read
    // of 904 the next read asks only 904. A chunk of 100 still reads 1024 at a time. An empty body
    // with a length makes no read at all.
    return {
        {"Length4096Chunk2048_TwoReads",
         reply(pattern(4096)),
         2048,
         {2048, 2048},
         {2048, 2048},
         pattern(4096)},
        {"Length5000Chunk2048_LastReadAsksForTheRest",
         reply(pattern(5000)),
         2048,
         {2048, 2048, 904},
         {2048, 2048, 904},
         pattern(5000)},
        // Without a length the end is a read of nothing; the short read
        // before it sets the size of the read after it.
        {"NoLength_ReadsUntilNothing_ShortReadShrinksLaterReads",
         reply(pattern(5000), false),
         2048,
         {2048, 2048, 2048, 904},
         {2048, 2048, 904, 0},
         pattern(5000)},
        {"NoLengthChunked_ReadsUntilNothing",
         chunked(pattern(3000)),
         2048,
         {2048, 2048, 952},
         {2048, 952, 0},
         pattern(3000)},
        {"Chunk100_ReadAs1024",
         reply(pattern(2500)),
         100,
         {1024, 1024, 452},
         {1024, 1024, 452},
         pattern(2500)},
        {"ErrorStatus_BodyReturnedLikeAnyOther",
         reply("gone", true, 404),
         2048,
         {4},
         {4},
         QByteArray("gone")},
        {"LengthZero_NoReply", reply(""), 2048, {}, {}, std::nullopt},
        {"NoLengthEmpty_NoReply", reply("", false), 2048, {2048}, {0}, std::nullopt},
        {"LengthNotANumber_TwoZeroBytes",
         {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 12abc", "body"},
         2048,
         {},
         {},
         QByteArray(2, '\0')},
    };
}

// Test names come from the table; the cases themselves print as their names.
void PrintTo(const ReadPlanCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpGetReadPlan : public ::testing::TestWithParam<ReadPlanCase> {};

// Whatever the row, httpGet must return with no stream and no session left open.
TEST_P(HttpGetReadPlan, ReadsAndReply) {
    const ReadPlanCase& c = GetParam();
    Server server([&](const Request&) { return c.reply; });
    Log log;
    const net::ByteArray result =
        net::httpGet(server.url("/page.html"), c.readChunk, httptest::recordingOpener(log));

    EXPECT_EQ(log.asked, c.asked);
    EXPECT_EQ(log.delivered, c.delivered);
    ASSERT_EQ(result.has_value(), c.body.has_value());
    if (c.body) {
        EXPECT_EQ(*result, *c.body);
    }
    // isNoReply must agree with the optional being empty.
    EXPECT_EQ(net::isNoReply(result), !c.body.has_value());
    EXPECT_EQ(log.streamsOpen, 0);
    EXPECT_EQ(log.sessionsOpen, 0);
}

// Each row's name becomes its test name, so names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HttpGetReadPlan, ::testing::ValuesIn(readPlanCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpGet, Request_SendsUserAgentAndBypassesCaches) {
    Server server([](const Request&) { return httptest::reply("x"); });
    Log log;
    net::httpGet(server.url("/v.html"), 2048, httptest::recordingOpener(log));

    ASSERT_EQ(server.requests.size(), 1u);
    const Request& request = server.requests.front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/v.html");
    EXPECT_EQ(request.headers.value("user-agent"),
              "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)");
    EXPECT_EQ(request.headers.value("cache-control"), "no-cache");
    EXPECT_EQ(request.headers.value("pragma"), "no-cache");
    EXPECT_EQ(request.headers.value("accept-encoding"), "identity");
}

// A transfer that breaks off gives nothing rather than the part read so far.
struct FailureCase {
    const char* name;
    Reply reply;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpGetFailure : public ::testing::TestWithParam<FailureCase> {};

// The limits are shrunk so failures show quickly. 300 ms of silence ends a stalled transfer, and
// an 8192-byte cap lets 8193 bytes stand for an oversized body.
TEST_P(HttpGetFailure, NoReply_EveryHandleClosed) {
    Server server([&](const Request&) { return GetParam().reply; });
    Log log;
    net::HttpLimits limits;
    limits.readTimeoutMs = 300;
    limits.maxBodyBytes = 8192;
    const net::ByteArray result =
        net::httpGet(server.url("/"), 2048, httptest::recordingOpener(log, limits));

    EXPECT_TRUE(net::isNoReply(result));
    EXPECT_EQ(log.streamsOpen, 0);
    EXPECT_EQ(log.sessionsOpen, 0);
}

// A reply announcing length bytes of which only the first sent go out; stall decides whether the
// connection then goes quiet. CutOffBody and StalledInBody differ only in that flag.
Reply cutOff(int length, int sent, bool stall) {
    Reply r = httptest::reply(httptest::pattern(length));
    r.sendOnly = sent;
    r.stallAfterSend = stall;
    return r;
}

// The three over-cap rows send one byte past the 8192 cap by each way a body's end can be known:
// an announced length, reading to the end, and chunked coding.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpGetFailure,
    ::testing::Values(FailureCase{"CutOffBody", cutOff(5000, 3000, false)},
                      FailureCase{"StalledInBody", cutOff(5000, 3000, true)},
                      FailureCase{"StalledBeforeHeaders", Reply{{}, {}, -1, false, true}},
                      FailureCase{"LengthOverCap", httptest::reply(httptest::pattern(8193))},
                      FailureCase{"NoLengthOverCap",
                                  httptest::reply(httptest::pattern(8193), false)},
                      FailureCase{"ChunkedOverCap", chunked(httptest::pattern(8193))}),
    [](const auto& info) { return std::string(info.param.name); });

// Exactly 8192 bytes with no length to check ahead are still read whole; the cap refuses only what
// goes past it.
TEST(HttpGet, BodyAtCap_Read) {
    Server server([](const Request&) { return httptest::reply(httptest::pattern(8192), false); });
    Log log;
    net::HttpLimits limits;
    limits.maxBodyBytes = 8192;
    const net::ByteArray result =
        net::httpGet(server.url("/"), 2048, httptest::recordingOpener(log, limits));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, httptest::pattern(8192));
}

// 16777217 is 16 MiB plus one. With the default limits, the announced length alone must refuse it
// before any body read is asked for. The server stalls rather than closing, so the result cannot
// come from the connection ending.
TEST(HttpGet, DefaultCap_RefusesAnnounced16MiBPlusOne) {
    Reply announced{"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 16777217", "x"};
    announced.stallAfterSend = true;
    Server server([&](const Request&) { return announced; });
    Log log;
    EXPECT_TRUE(
        net::isNoReply(net::httpGet(server.url("/"), 2048, httptest::recordingOpener(log))));
    EXPECT_TRUE(log.asked.empty());
}

// A 302 reply with an empty body, pointing at location.
Reply redirectTo(const QByteArray& location) {
    return {"HTTP/1.1 302 Found\r\nContent-Length: 0\r\nConnection: close\r\nLocation: " + location,
            {}};
}

// /hop/N redirects to /hop/N-1; /hop/0 is the page.
Reply redirectChain(const Request& request) {
    // mid(5) skips the five characters of "/hop/" and leaves N; for example, /hop/5 gives 5 and
    // redirects to /hop/4.
    const int hops = request.target.mid(5).toInt();
    return hops == 0 ? httptest::reply("arrived")
                     : redirectTo("/hop/" + QByteArray::number(hops - 1));
}

// Starting at /hop/5 means exactly five redirects before /hop/0 answers.
TEST(HttpGet, Redirects_FollowsFiveAndReadsTheFinalBody) {
    Server server(redirectChain);
    Log log;
    const net::ByteArray result =
        net::httpGet(server.url("/hop/5"), 2048, httptest::recordingOpener(log));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "arrived");
    EXPECT_EQ(log.asked, std::vector<int>{7}); // the final reply's length, not a redirect's
}

TEST(HttpGet, Redirects_SixthIsRefused) {
    Server server(redirectChain);
    Log log;
    EXPECT_TRUE(
        net::isNoReply(net::httpGet(server.url("/hop/6"), 2048, httptest::recordingOpener(log))));
    // Qt may send a request again on a fresh connection, so the count of
    // requests says little; the page behind the sixth redirect is never asked for.
    ASSERT_FALSE(server.requests.empty());
    for (const Request& request : server.requests) {
        EXPECT_NE(request.target, "/hop/0");
    }
    // The last request seen is the one that answered with the sixth, refused redirect.
    EXPECT_EQ(server.requests.back().target, "/hop/1");
}

TEST(HttpGet, Redirects_DoNotRestartTheRequestsTotalTime) {
    // Every hop answers after 300 ms, well inside the silence limit: the
    // chain of five takes 1.5 s in all.
    struct Case {
        int totalMs;
        bool arrives;
    };
    // From /hop/4 there are four redirects and the page, five replies of 300 ms each. A 1 s total
    // limit can only fail the fetch if its clock keeps running across hops; 5 s lets the page
    // arrive.
    for (const Case c : {Case{1000, false}, Case{5000, true}}) {
        SCOPED_TRACE(testing::Message() << "total " << c.totalMs << " ms");
        Server server([](const Request& request) {
            Reply reply = redirectChain(request);
            reply.delayMs = 300;
            return reply;
        });
        Log log;
        net::HttpLimits limits;
        limits.totalTimeoutMs = c.totalMs;
        const net::ByteArray result =
            net::httpGet(server.url("/hop/4"), 2048, httptest::recordingOpener(log, limits));
        EXPECT_EQ(result.has_value(), c.arrives);
        // A fetch ended by the total limit must still leave no stream open.
        EXPECT_EQ(log.streamsOpen, 0);
    }
}

// Covers a refused connection, text that is no URL, a non-HTTP scheme and an http URL without a
// host. Each gives no reply and leaves no session open.
TEST(HttpGet, UnreachableOrUnusableUrl_NoReply) {
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(httptest::refusedPort());
    for (const QString& url :
         {refused, QStringLiteral("not a url"), QStringLiteral("file:///etc/hostname"),
          QStringLiteral("http:///nohost")}) {
        Log log;
        EXPECT_TRUE(net::isNoReply(net::httpGet(url, 2048, httptest::recordingOpener(log))))
            << url.toStdString();
        EXPECT_EQ(log.sessionsOpen, 0);
    }
}

// appendBytes turns a no-reply value into a reply holding the bytes, and later calls add to it.
TEST(HttpGet, AppendBytes_GrowsFromNoReply) {
    net::ByteArray reply;
    net::appendBytes(reply, "ab");
    net::appendBytes(reply, "c");
    ASSERT_FALSE(net::isNoReply(reply));
    EXPECT_EQ(*reply, "abc");
}

} // namespace
