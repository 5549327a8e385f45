/*
 * Checks that net::decodeText turns bytes in a named charset into a QString, or gives nothing.
 * Known names and their aliases decode. Each malformed byte run becomes one U+FFFD while the text
 * around it survives. Names it cannot use give std::nullopt.
 */
#include "net/TextCodec.h"

#include <gtest/gtest.h>

namespace {

// One row: the charset name as a caller passes it, the raw bytes, and the text they must give.
struct DecodeCase {
    const char* charset;
    QByteArray bytes;
    QString text;
};

// The same bytes must give the same text under GBK, GB2312 and CP936, and lower-case utf-8 is
// accepted. The "unicode" row has no byte-order mark and is read little-endian, so "1\0.\0" gives
// "1.".
TEST(DecodeText, KnownCharsets_Decode) {
    const std::vector<DecodeCase> cases = {
        {"UTF-8", "1.0.0", "1.0.0"},
        {"utf-8", "\xEF\xBB\xBF\xE5\x8F\x91\xE7\x8E\xB0", QStringLiteral("发现")},
        {"GBK", "\xB7\xA2\xCF\xD6", QStringLiteral("发现")},
        {"GB2312", "\xB7\xA2\xCF\xD6", QStringLiteral("发现")},
        {"CP936", "\xB7\xA2\xCF\xD6", QStringLiteral("发现")},
        {"UTF-16",
         QByteArray("\xFF\xFE"
                    "1\0.\0"
                    "0\0",
                    8),
         "1.0"},
        {"UTF-16BE",
         QByteArray("\0"
                    "1\0"
                    ".",
                    4),
         "1."},
        {"unicode", QByteArray("1\0.\0", 4), "1."},
        {"ISO-8859-1", "caf\xE9", QStringLiteral("café")},
        {"windows-1252", "\x80", QStringLiteral("€")},
        {"BIG5", "\xA4\xA4", QStringLiteral("中")},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.charset);
        EXPECT_EQ(net::decodeText(c.bytes, c.charset), c.text);
    }
}

// A multi-byte sequence cut off by the end of the input still costs exactly one replacement
// character.
TEST(DecodeText, MalformedInput_ReplacementCharacters) {
    const QString r(QChar(0xFFFD));
    EXPECT_EQ(net::decodeText(QByteArray("a\xFF"
                                         "b"),
                              "UTF-8"),
              "a" + r + "b");
    EXPECT_EQ(net::decodeText(QByteArray("a\xE5\x8F"), "UTF-8"), "a" + r); // cut off at the end
    EXPECT_EQ(net::decodeText(QByteArray("\xB7\xA2\xFF"), "GBK"), QStringLiteral("发") + r);
    // A lone surrogate costs one code unit, the characters after it survive.
    EXPECT_EQ(net::decodeText(QByteArray("\0\xD8"
                                         "a\0",
                                         4),
                              "UTF-16LE"),
              r + "a");
}

TEST(DecodeText, UnknownOrUnusableCharset_GivesNothing) {
    // An empty name, and a known name carrying a //TRANSLIT suffix, are refused just like an
    // unknown one.
    for (const char* charset : {"no-such-charset", "", "UTF-8//TRANSLIT"}) {
        EXPECT_EQ(net::decodeText(QByteArray("x"), charset), std::nullopt) << charset;
    }
}

} // namespace
