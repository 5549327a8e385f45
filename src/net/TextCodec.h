#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace net {

// Decodes bytes written in any character set the C library knows by name
// (glibc's iconv: UTF-8, UTF-16, GBK, GB2312, CP936, BIG5, ISO-8859-1, ...;
// Qt alone knows only the Unicode forms and Latin-1). Names are matched
// without regard to case. Malformed input decodes to U+FFFD (one per code
// unit that cannot start a character, one for a character cut off at the
// end); a byte order mark at the start is dropped. Nothing when the character
// set is unknown.
std::optional<QString> decodeText(const QByteArray& bytes, const QString& charset);

} // namespace net
