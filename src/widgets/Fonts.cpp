#include "widgets/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QResource>

Q_LOGGING_CATEGORY(lcFonts, "zelcap.fonts")

namespace widgets {

namespace {

// Registers the built-in font; its family, or nothing when it is missing.
QString addInterfaceFont() {
    // Stored uncompressed, so that its bytes are read in place from the
    // program's read-only data: no copy on the heap.
    const QResource resource(QStringLiteral(":/fonts/zelcap-ui-song.otf"));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
        qCWarning(lcFonts) << "the built-in interface font is missing; using the full Song face";
        return {};
    }
    const int id = QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
        reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size())));
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    if (family != interfaceFontFamily()) {
        qCWarning(lcFonts) << "the built-in interface font did not load; using the full Song face";
        return {};
    }
    return family;
}

} // namespace

QString interfaceFontFamily() {
    return QStringLiteral("Zelcap UI Song");
}

QString songFontFamily() {
    return QStringLiteral("Noto Serif CJK SC");
}

void installFontSubstitutions() {
    QStringList faces;
    if (const QString family = addInterfaceFont(); !family.isEmpty()) {
        faces << family;
    }
    // A character the first face lacks comes from the next one in this list.
    faces << songFontFamily();
    QFont::insertSubstitutions(QStringLiteral("宋体"), faces);
}

} // namespace widgets
