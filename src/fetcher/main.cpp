// `zelcap-fetch`: one GET on Qt's network module, for the program's
// start-up version check. It runs as a process of its own so that the
// program, which stays resident in the tray, never maps the network module
// (see net/HttpSessionHelper.h for why and for what it writes).

#include "net/HttpSessionHelper.h"
#include "net/HttpSessionQt.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

bool writeOut(const QByteArray& bytes) {
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) ==
               static_cast<size_t>(bytes.size()) &&
           std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const std::optional<net::HelperRequest> request =
        net::parseHelperArguments(QCoreApplication::arguments().mid(1));
    if (!request) {
        std::fputs("usage: zelcap-fetch URL USER_AGENT CONNECT_MS READ_MS TOTAL_MS REDIRECTS "
                   "MAX_BYTES\n",
                   stderr);
        return 1;
    }
    net::HttpSessionQt session(request->userAgent, request->limits);
    const std::unique_ptr<net::HttpStream> stream = session.openUrl(request->url);
    if (!stream) {
        return net::kHelperNoReply;
    }
    const std::optional<QByteArray> length = stream->contentLength();
    if (!writeOut(length ? "=" + length->toHex() + "\n" : QByteArray("-\n"))) {
        return net::kHelperCutOff;
    }
    // Reads of 16 KiB: the version page is a few hundred bytes, and any
    // reply is capped by the limits the program passed.
    constexpr int kChunk = 16 * 1024;
    for (;;) {
        const net::HttpRead read = stream->read(kChunk);
        if (!read.ok || !writeOut(read.bytes)) {
            return net::kHelperCutOff;
        }
        if (read.bytes.isEmpty()) {
            return 0;
        }
    }
}
