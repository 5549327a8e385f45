#include "imaging/PictureMimeData.h"

#include <QBuffer>

namespace platform {

namespace {

const QString kQtImage = QStringLiteral("application/x-qt-image");
const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

QByteArray encoded(const QImage& picture, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, quality);
    return bytes;
}

} // namespace

PictureMimeData::PictureMimeData(const QImage& picture) : m_picture(picture) {}

QStringList PictureMimeData::formats() const {
    return {kQtImage, kPng, kBmp};
}

bool PictureMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == kQtImage || mimeType == kPng || mimeType == kBmp;
}

QVariant PictureMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    const bool png = mimeType == kPng || mimeType == kQtImage;
    if (!png && mimeType != kBmp) {
        return {};
    }
    const QImage picture = m_picture.unpacked();
    if (mimeType == kQtImage && type.id() != QMetaType::QByteArray) {
        return picture;
    }
    // PNG uncompressed: a paste arrives at once, and the bytes live only for
    // the transfer.
    return png ? encoded(picture, "png", 100) : encoded(picture, "bmp", -1);
}

} // namespace platform
