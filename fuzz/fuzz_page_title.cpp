// The update page arrives from the network: whatever it holds, decoding it
// and reading the version from its title must neither crash nor return a
// title or version that is not part of the page.
#include "net/TextCodec.h"
#include "net/VersionTitle.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> page = net::decodeText(bytes, "UTF-8");
    if (!page) {
        std::abort(); // UTF-8 is always known
    }
    const std::optional<QString> title = net::pageTitle(*page);
    if (!title) {
        if (page->contains(QStringLiteral("<title>"))) {
            std::abort();
        }
        return 0;
    }
    if (!page->contains(*title) || title->contains(QStringLiteral("</title>"))) {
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
