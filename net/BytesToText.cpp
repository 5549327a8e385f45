/*
 * Decodes a downloaded byte array into text in a named character set, throwing TextDecodeError on
 * either failure.
 */
#include "net/HttpClient.h"

#include "platform/TextCodec.h"

namespace net {

QString BytesToText(const ByteArray& Bytes, const QString& Charset) {
    if (IsArrayEmpty(Bytes)) {
        throw TextDecodeError("no bytes to decode: the array was never dimensioned");
    }
    std::optional<QString> text = platform::decodeText(*Bytes, Charset);
    if (!text) {
        throw TextDecodeError("unknown character set: " + Charset.toStdString());
    }
    return *std::move(text);
}

// Only an array holding no value counts; a present zero-length array does not.
bool IsArrayEmpty(const ByteArray& bytes) {
    return !bytes.has_value();
}

} // namespace net
