#include "net/HttpClient.h"

#include "net/TextCodec.h"

namespace net {

QString bytesToText(const ByteArray& bytes, const QString& charset) {
    if (isArrayEmpty(bytes)) {
        throw TextDecodeError("no bytes to decode: the array was never dimensioned");
    }
    std::optional<QString> text = platform::decodeText(*bytes, charset);
    if (!text) {
        throw TextDecodeError("unknown character set: " + charset.toStdString());
    }
    return *std::move(text);
}

bool isArrayEmpty(const ByteArray& bytes) {
    return !bytes.has_value();
}

} // namespace net
