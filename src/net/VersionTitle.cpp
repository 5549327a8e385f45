/*
 * Finds the update page's title and the version in it: pageTitle takes the text after the first
 * "<title>", and publishedVersion keeps what comes before "---", so "<title>1.0.1---notes</title>"
 * gives "1.0.1---notes" and then "1.0.1".
 */
#include "net/VersionTitle.h"

namespace net {

std::optional<QString> pageTitle(const QString& text) {
    static const QString kOpen = QStringLiteral("<title>");
    static const QString kClose = QStringLiteral("</title>");
    const qsizetype open = text.indexOf(kOpen);
    if (open < 0) {
        return std::nullopt;
    }
    const qsizetype start = open + kOpen.size();
    const qsizetype nextOpen = text.indexOf(kOpen, start);
    // Stopping at a second "<title>" keeps a first title that lacks "</title>" from running on
    // into the next one's text.
    const QString piece = text.mid(start, nextOpen < 0 ? -1 : nextOpen - start);
    const qsizetype close = piece.indexOf(kClose);
    return close < 0 ? piece : piece.left(close);
}

std::optional<QString> publishedVersion(const QString& title) {
    const qsizetype separator = title.indexOf(QStringLiteral("---"));
    if (separator < 0) {
        return std::nullopt;
    }
    return title.left(separator);
}

} // namespace net
