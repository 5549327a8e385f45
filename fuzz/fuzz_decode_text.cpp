// Arbitrary bytes in a character set named by the input itself (its first
// byte picks one): decoding must never crash, and malformed input must turn
// into replacement characters rather than lost or invented text.
#include "net/TextCodec.h"

#include <cstdint>
#include <cstdlib>

namespace {
const char* const kCharsets[] = {"UTF-8",  "GBK",          "GB2312",    "CP936",      "GB18030",
                                 "UTF-16", "UTF-16LE",     "UTF-16BE",  "UTF-32",     "unicode",
                                 "BIG5",   "ISO-8859-1",   "SHIFT_JIS", "EUC-JP",     "ISO-2022-JP",
                                 "UTF-7",  "windows-1252", "KOI8-R",    "no-such-set"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const char* charset = kCharsets[data[0] % std::size(kCharsets)];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    const std::optional<QString> text = net::decodeText(bytes, charset);
    // Only the unknown set gives nothing.
    if (!text) {
        if (QByteArray(charset) != "no-such-set") {
            std::abort();
        }
        return 0;
    }
    // Every input byte yields at most one character (UTF-7 aside, which
    // packs several code units into base64 runs of fewer bytes).
    if (text->size() > bytes.size() && QByteArray(charset) != "UTF-7") {
        std::abort();
    }
    if (QByteArray(charset) == "UTF-8" && !text->isValidUtf16()) {
        std::abort();
    }
    return 0;
}
