/*
 * Turns a reply's bytes into text, throwing TextDecodeError when there was no reply or when
 * decodeText knows no such character set.
 */
#include "net/HttpClient.h"

#include "net/TextCodec.h"

namespace net {

QString bytesToText(const ByteArray& bytes, const QString& charset) {
    if (isNoReply(bytes)) {
        throw TextDecodeError("no bytes to decode: there was no reply");
    }
    std::optional<QString> text = decodeText(*bytes, charset);
    if (!text) {
        throw TextDecodeError("unknown character set: " + charset.toStdString());
    }
    return *std::move(text);
}

bool isNoReply(const ByteArray& bytes) {
    return !bytes.has_value();
}

} // namespace net
