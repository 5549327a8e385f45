#include "net/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace net {

namespace {
struct IconvCloser {
    void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Names that iconv spells differently from the web and Windows components.
QByteArray iconvName(const QString& charset) {
    const QString name = charset.trimmed().toLower();
    if (name == QLatin1String("unicode") || name == QLatin1String("utf-16le")) {
        return "UTF-16LE"; // Windows' "Unicode" is UTF-16 in little-endian order
    }
    if (name == QLatin1String("x-gbk") || name == QLatin1String("gb_2312-80")) {
        return "GBK";
    }
    return name.toLatin1();
}

// iconv takes "//" suffixes as conversion options, which no character set
// name carries.
bool isPlainName(const QByteArray& name) {
    return !name.isEmpty() && !name.contains('/');
}

// Bytes to skip past an invalid sequence: a code unit, so that a bad unit
// of UTF-16 or UTF-32 does not shift every later character.
size_t codeUnitSize(const QByteArray& name) {
    const QByteArray upper = name.toUpper();
    if (upper.startsWith("UTF-32") || upper.startsWith("UCS-4") || upper.startsWith("UTF32")) {
        return 4;
    }
    if (upper.startsWith("UTF-16") || upper.startsWith("UCS-2") || upper.startsWith("UTF16")) {
        return 2;
    }
    return 1;
}
} // namespace

std::optional<QString> decodeText(const QByteArray& bytes, const QString& charset) {
    const QByteArray name = iconvName(charset);
    if (!isPlainName(name)) {
        return std::nullopt;
    }
    iconv_t raw = iconv_open("UTF-8", name.constData());
    if (raw == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    const IconvHandle handle(raw);

    static const QByteArray kReplacement("\xEF\xBF\xBD");
    QByteArray utf8;
    char output[4096];
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* out = output;
        size_t outLeft = sizeof output;
        const size_t result = iconv(raw, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        utf8.append(output, out - output);
        if (result != static_cast<size_t>(-1)) {
            break;
        }
        if (error == EILSEQ) {
            const size_t skip = std::min(codeUnitSize(name), inLeft);
            utf8 += kReplacement;
            in += skip;
            inLeft -= skip;
        } else if (error == EINVAL) {
            utf8 += kReplacement; // the input ends inside a character
            break;
        } else if (error != E2BIG) {
            return std::nullopt;
        }
    }
    // Flush a stateful decoder's pending shift sequence.
    char* out = output;
    size_t outLeft = sizeof output;
    iconv(raw, nullptr, nullptr, &out, &outLeft);
    utf8.append(output, out - output);

    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

} // namespace net
