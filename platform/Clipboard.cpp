#include "platform/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {
QByteArray encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, format == QByteArrayLiteral("png") ? 100 : -1);
    return bytes;
}
} // namespace

void QtClipboard::setImage(const QImage& picture) {
    if (picture.isNull()) {
        // An empty region: the clipboard is emptied and offers no picture.
        clear();
        return;
    }
    auto* data = new QMimeData;
    // Qt's own image data offers whatever its writers can produce; PNG and
    // BMP are added explicitly so that they are there even for an empty
    // region, which Qt would otherwise offer as nothing at all.
    QImage plain = picture;
    plain.setDevicePixelRatio(1.0);
    data->setImageData(plain);
    data->setData(QStringLiteral("image/png"), encoded(plain, "png"));
    data->setData(QStringLiteral("image/bmp"), encoded(plain, "bmp"));
    QGuiApplication::clipboard()->setMimeData(data);
}

QImage QtClipboard::image() const {
    return QGuiApplication::clipboard()->image();
}

bool QtClipboard::ownsContents() const {
    return QGuiApplication::clipboard()->ownsClipboard();
}

void QtClipboard::clear() {
    QGuiApplication::clipboard()->clear();
}

} // namespace platform
