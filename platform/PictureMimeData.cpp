/*
 * Serves one clipboard picture in three formats and encodes PNG or BMP bytes only when a reader
 * asks through retrieveData. formats() and hasFormat() name the same three types, so what is
 * offered and what can be served stay in step.
 */
#include "platform/PictureMimeData.h"

#include <QBuffer>

namespace platform {

namespace {

const QString kQtImage = QStringLiteral("application/x-qt-image");
const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

// Encodes into an in-memory QByteArray through a QBuffer; a quality of -1 leaves the format's
// default in place.
QByteArray encoded(const QImage& picture, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, quality);
    return bytes;
}

} // namespace

PictureMimeData::PictureMimeData(QImage picture) : m_picture(std::move(picture)) {}

QStringList PictureMimeData::formats() const {
    return {kQtImage, kPng, kBmp};
}

bool PictureMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == kQtImage || mimeType == kPng || mimeType == kBmp;
}

QVariant PictureMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    // A request for the Qt image type as anything but raw bytes gets the QImage itself, with
    // nothing encoded.
    if (mimeType == kQtImage && type.id() != QMetaType::QByteArray) {
        return m_picture;
    }
    if (mimeType == kPng || mimeType == kQtImage) {
        // Uncompressed: a paste arrives at once, and the bytes live only for
        // the transfer.
        return encoded(m_picture, "png", 100);
    }
    if (mimeType == kBmp) {
        return encoded(m_picture, "bmp", -1);
    }
    return {};
}

} // namespace platform
