#include "net/HttpGet.h"

#include "net/ReplyBody.h"

#include <algorithm>

namespace net {

namespace {
// Smallest read the GET makes; smaller requests are raised to it.
constexpr int kMinReadChunk = 1024;
} // namespace

FetchResult httpGet(const QString& url, int readChunk, const HttpSessionOpener& internet) {
    // The stream closes before the session that opened it, on every path.
    const std::unique_ptr<HttpSession> session = internet(kUserAgent);
    if (!session) {
        return FetchError::Unreachable;
    }
    const std::unique_ptr<HttpStream> stream = session->openUrl(url);
    if (!stream) {
        return FetchError::Unreachable;
    }
    return readBody(*stream, std::max(readChunk, kMinReadChunk));
}

} // namespace net
