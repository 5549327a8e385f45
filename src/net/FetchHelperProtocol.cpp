/*
 * Encodes a request as seven arguments and a reply's Content-Length as one header line, and
 * decodes both; each parser gives nothing on malformed input.
 */
#include "net/FetchHelperProtocol.h"

namespace net {

QStringList helperArguments(const HelperRequest& request) {
    const HttpLimits& limits = request.limits;
    return {request.url,
            QString::fromUtf8(request.userAgent),
            QString::number(limits.connectTimeoutMs),
            QString::number(limits.readTimeoutMs),
            QString::number(limits.totalTimeoutMs),
            QString::number(limits.maxRedirects),
            QString::number(limits.maxBodyBytes)};
}

std::optional<HelperRequest> parseHelperArguments(const QStringList& arguments) {
    if (arguments.size() != 7) {
        return std::nullopt;
    }
    HelperRequest request;
    request.url = arguments[0];
    request.userAgent = arguments[1].toUtf8();
    // Every number must parse, so a value such as "5s" for any limit rejects the whole request.
    bool ok[5] = {};
    request.limits.connectTimeoutMs = arguments[2].toInt(&ok[0]);
    request.limits.readTimeoutMs = arguments[3].toInt(&ok[1]);
    request.limits.totalTimeoutMs = arguments[4].toInt(&ok[2]);
    request.limits.maxRedirects = arguments[5].toInt(&ok[3]);
    request.limits.maxBodyBytes = arguments[6].toLongLong(&ok[4]);
    for (const bool parsed : ok) {
        if (!parsed) {
            return std::nullopt;
        }
    }
    return request;
}

QByteArray headerLine(const std::optional<QByteArray>& contentLength) {
    // Hexadecimal keeps any byte of the server's value, a newline included, from breaking the
    // line: "12" becomes "=3132\n".
    return contentLength ? "=" + contentLength->toHex() + "\n" : QByteArray("-\n");
}

std::optional<HelperHeader> parseHeaderLine(const QByteArray& line) {
    if (line == "-") {
        return HelperHeader{};
    }
    if (line.startsWith('=')) {
        // A bare "=" gives a present but empty length, which is not the same as "-".
        return HelperHeader{QByteArray::fromHex(line.mid(1))};
    }
    return std::nullopt;
}

} // namespace net
