#include "imaging/PictureMimeData.h"

#include "common/MemoryPolicy.h"
#include "imaging/QuickPng.h"

#include <QBuffer>
#include <QThreadPool>

namespace imaging {

namespace {

const QString kQtImage = QStringLiteral("application/x-qt-image");
const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

QByteArray bmpBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "bmp");
    return bytes;
}

// The encode runs on Qt's global pool, which the application waits for
// when it ends, so no encode outlives the program's objects. The job holds
// its own reference to the picture's pixels (shared, not copied) until the
// PNG is done, and no longer: the future keeps only the bytes (a
// std::packaged_task would keep the picture inside the shared state for as
// long as the clipboard holds the PNG).
struct EncodeJob {
    QImage picture;
    PictureMimeData::PngEncoder encoder;
    std::promise<QByteArray> png;
};

std::shared_future<QByteArray> encodeInBackground(const QImage& picture,
                                                  PictureMimeData::PngEncoder encoder) {
    auto job = std::make_shared<EncodeJob>(EncodeJob{picture, std::move(encoder), {}});
    std::shared_future<QByteArray> result = job->png.get_future().share();
    QThreadPool::globalInstance()->start([job]() mutable {
        try {
            job->png.set_value(job->encoder(job->picture));
        } catch (...) {
            // No PNG to offer; a request then gets nothing rather than an
            // exception thrown into the event loop.
            job->png.set_value(QByteArray());
        }
        // Lets the picture go now, then hands back what the encode's
        // buffers left in this thread's heap: nothing else on this thread
        // would, and the copy is often the last work before a long idle.
        job.reset();
        common::giveBackFreedMemory();
    });
    return result;
}

} // namespace

PictureMimeData::PictureMimeData(const QImage& picture, PngEncoder encoder)
    : m_png(encodeInBackground(picture, std::move(encoder))) {}

PictureMimeData::PngEncoder PictureMimeData::defaultPngEncoder() {
    return encodeQuickPng;
}

QStringList PictureMimeData::formats() const {
    return {kPng, kBmp};
}

bool PictureMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == kPng || mimeType == kBmp;
}

QVariant PictureMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    const bool png = mimeType == kPng || mimeType == kQtImage;
    if (!png && mimeType != kBmp) {
        return {};
    }
    if (mimeType == kQtImage && type.id() != QMetaType::QByteArray) {
        return decoded();
    }
    return png ? m_png.get() : bmpBytes(decoded());
}

QImage PictureMimeData::decoded() const {
    return QImage::fromData(m_png.get(), "png");
}

} // namespace imaging
