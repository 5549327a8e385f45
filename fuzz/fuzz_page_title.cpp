// The update page arrives from the network: whatever it holds, decoding it
// and reading the version from its title must neither crash nor return a
// title or version that is not part of the page.
#include "net/HttpClient.h"
#include "net/VersionTitle.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0; // a reply is never dimensioned rather than empty
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString page = net::bytesToText(bytes, "UTF-8");
    const std::optional<QString> title = net::pageTitle(page);
    if (!title) {
        if (page.contains(QStringLiteral("<title>"))) {
            std::abort();
        }
        return 0;
    }
    if (!page.contains(*title) || title->contains(QStringLiteral("</title>"))) {
        std::abort();
    }
    if (const std::optional<QString> version = net::publishedVersion(*title)) {
        if (!title->startsWith(*version + QStringLiteral("---")) ||
            version->contains(QStringLiteral("---"))) {
            std::abort();
        }
    }
    return 0;
}
