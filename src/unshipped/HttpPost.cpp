/*
 * Builds an HTTP/1.0 form POST from a URL and a body, sends it through a sender made by the given
 * opener, and reads the whole reply body in 2048-byte reads. All the work runs inside the callable
 * handed to net::runDownload. When no sender can be made or the request cannot be sent, the result
 * is an empty optional instead of bytes.
 */
#include "unshipped/HttpPost.h"

#include "net/HttpTransfer.h"

namespace unshipped {

namespace {
// Read size of the POST's reply.
constexpr int kPostReadChunk = 2048;
} // namespace

net::ByteArray httpPost(const QString& url, const QString& body, const HttpSenderOpener& internet) {
    return net::runDownload([&]() -> net::ByteArray {
        QString rest = url;
        if (rest.left(7).toLower() == QLatin1String("http://")) {
            rest.remove(0, 7);
        }
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        HttpRequest request;
        request.method = "POST";
        request.host = slash < 0 ? rest : rest.left(slash);
        request.path = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
        request.port = 80;
        request.httpVersion = "HTTP/1.0";
        request.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
        // URL-encoded form data is ASCII: one byte per character.
        request.body = body.toLatin1();

        const std::unique_ptr<HttpRequestSender> session = internet(net::kUserAgent);
        if (!session) {
            return std::nullopt;
        }
        const std::unique_ptr<net::HttpStream> stream = session->sendRequest(request);
        if (!stream) {
            return std::nullopt;
        }
        return net::readUntilEnd(*stream, kPostReadChunk);
    });
}

} // namespace unshipped
