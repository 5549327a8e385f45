/*
 * Saves a picture as a BMP file, and turns it into a property-bag map of its bitmap and HIMETRIC
 * size and back again. A null picture gives an empty map, and saving it fails.
 */
#include "unshipped/Picture.h"

#include <QVariantMap>

namespace unshipped {

namespace {
const QString kBitmapKey = QStringLiteral("bitmap");
const QString kHimetricKey = QStringLiteral("himetric");
} // namespace

bool Picture::saveAsBmp(const QString& fileName) const {
    return !m_image.isNull() && m_image.save(fileName, "BMP");
}

QVariant Picture::toVariant() const {
    QVariantMap map;
    if (!isNull()) {
        map.insert(kBitmapKey, m_image);
        map.insert(kHimetricKey, himetricSize());
    }
    return map;
}

Picture Picture::fromVariant(const QVariant& value) {
    const QVariantMap map = value.toMap();
    const QImage image = map.value(kBitmapKey).value<QImage>();
    if (image.isNull()) {
        return {};
    }
    const QVariant himetric = map.value(kHimetricKey);
    // A map without a usable size keeps only the bitmap, so the size is measured again from its
    // pixels.
    if (himetric.canConvert<QSize>()) {
        return Picture(image, himetric.toSize());
    }
    return Picture(image);
}

} // namespace unshipped
