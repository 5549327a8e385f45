#include "recognition/TextLayout.h"

#include <QStringList>
#include <vector>

namespace recognition {

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF)       // radicals
           || (c >= 0x3000 && c <= 0x303F)    // CJK punctuation: 、。「」
           || (c >= 0x3040 && c <= 0x30FF)    // kana
           || (c >= 0x3400 && c <= 0x4DBF)    // extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // unified ideographs
           || (c >= 0xF900 && c <= 0xFAFF)    // compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)    // compatibility forms
           || (c >= 0xFF00 && c <= 0xFF65)    // full-width forms: ，！（）
           || (c >= 0x20000 && c <= 0x3FFFF); // extensions B and on
}

namespace {

QString tidyLine(const QString& line) {
    const std::vector<char32_t> chars = [&] {
        const QList<uint> ucs4 = line.toUcs4();
        return std::vector<char32_t>(ucs4.begin(), ucs4.end());
    }();
    std::vector<char32_t> out;
    out.reserve(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U' ' || c == U'\t') {
            // A run of spaces between two CJK characters goes; any other run
            // becomes one space.
            std::size_t end = i;
            while (end < chars.size() && (chars[end] == U' ' || chars[end] == U'\t')) {
                ++end;
            }
            const bool cjkBefore = !out.empty() && isCjk(out.back());
            const bool cjkAfter = end < chars.size() && isCjk(chars[end]);
            if (!out.empty() && end < chars.size() && !(cjkBefore && cjkAfter)) {
                out.push_back(U' ');
            }
            i = end - 1;
            continue;
        }
        out.push_back(c);
    }
    return QString::fromUcs4(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace

QString tidyRecognizedText(const QString& raw) {
    QString text = raw;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A form feed ends each page of the recogniser's output.
    text.replace(QChar(u'\f'), QChar(u'\n'));
    QStringList lines = text.split(QChar(u'\n'));
    for (QString& line : lines) {
        line = tidyLine(line);
    }
    while (!lines.isEmpty() && lines.first().isEmpty()) {
        lines.removeFirst();
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines.join(QChar(u'\n'));
}

} // namespace recognition
