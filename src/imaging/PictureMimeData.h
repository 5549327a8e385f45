#pragma once

#include "imaging/PackedPicture.h"

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <functional>
#include <future>

namespace platform {

// Clipboard contents holding one picture, offered as PNG, BMP and Qt's own
// image type.
//
// The PNG is what other programs paste, and they may ask for it many times
// (every paste, and some ask twice per paste). It is encoded once, when the
// picture is copied, on a pool thread: every request is served the same
// bytes, and the interface thread only waits when a paste comes before the
// encode is done. Encoding it at every request on the interface thread
// froze an 8K capture for seconds while three programs read the clipboard.
//
// Beside the PNG the picture is held packed for requests of the picture
// itself (a pin, this program's own paste), which want its exact format.
// BMP, rarely asked for, is encoded at each request.
class PictureMimeData final : public QMimeData {
public:
    using PngEncoder = std::function<QByteArray(const QImage&)>;

    explicit PictureMimeData(const QImage& picture, PngEncoder encoder = defaultPngEncoder());

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    static PngEncoder defaultPngEncoder();

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    PackedPicture m_picture;
    std::shared_future<QByteArray> m_png;
};

} // namespace platform
