/*
 * Decodes the bytes KWin wrote into the pipe, by the metadata of its reply. Both the size check
 * and the decoder go through rawLayout, so the reader waits for exactly the byte count that the
 * decoder later demands. A null width from rawLayout means no usable raw description.
 */
#include "platform/wayland/KWinScreenShotReply.h"

#include <QDataStream>

namespace platform::wayland {

namespace {

struct RawLayout {
    int width = 0;
    int height = 0;
    int stride = 0;
    QImage::Format format = QImage::Format_Invalid;
};

// Null width when the metadata tells no usable raw layout.
RawLayout rawLayout(const QVariantMap& metadata) {
    if (metadata.value(QStringLiteral("type")).toString() != QLatin1String("raw")) {
        return {};
    }
    RawLayout layout;
    layout.width = metadata.value(QStringLiteral("width")).toInt();
    layout.height = metadata.value(QStringLiteral("height")).toInt();
    layout.stride = metadata.value(QStringLiteral("stride")).toInt();
    const int format = metadata.value(QStringLiteral("format")).toInt();
    // Range-checked before the cast, so a number outside QImage's formats gives no layout.
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats) {
        return {};
    }
    layout.format = QImage::Format(format);
    const int depth = QImage::toPixelFormat(layout.format).bitsPerPixel();
    // The stride must hold a whole row: 1920 pixels at 32 bits need at least 7680 bytes. Both
    // products are taken in 64 bits.
    if (layout.width <= 0 || layout.height <= 0 ||
        qint64(layout.stride) * 8 < qint64(layout.width) * depth) {
        return {};
    }
    return layout;
}

} // namespace

qsizetype kwinScreenShotSize(const QVariantMap& metadata) {
    const RawLayout layout = rawLayout(metadata);
    return layout.width > 0 ? qsizetype(layout.stride) * layout.height : -1;
}

QImage pictureFromKWinScreenShot(const QVariantMap& metadata, const QByteArray& bytes) {
    QImage picture;
    const RawLayout layout = rawLayout(metadata);
    if (layout.width > 0) {
        if (bytes.size() < qsizetype(layout.stride) * layout.height) {
            return {};
        }
        // Read in place, then copied out of the bytes, which go when this
        // returns.
        picture = QImage(reinterpret_cast<const uchar*>(bytes.constData()), layout.width,
                         layout.height, layout.stride, layout.format);
        // For an RGB32 picture, convertToFormat below would keep sharing memory that points into
        // bytes. Other formats convert into new memory, so only RGB32 needs this copy.
        if (picture.format() == QImage::Format_RGB32) {
            picture = picture.copy();
        }
    } else if (metadata.value(QStringLiteral("type")).toString().isEmpty()) {
        QDataStream stream(bytes);
        stream >> picture;
    }
    if (picture.isNull()) {
        return {};
    }
    // KWin reads the screen back from the GPU with its alpha: an opaque
    // desktop, shown as one.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const qreal scale = metadata.value(QStringLiteral("scale"), 1.0).toReal();
    picture.setDevicePixelRatio(scale > 0 ? scale : 1.0);
    return picture;
}

} // namespace platform::wayland
