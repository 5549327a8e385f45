#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <functional>
#include <future>

namespace imaging {

// Clipboard contents holding one picture, offered as PNG and BMP.
//
// Qt's own image type is answered (this program's own paste asks for it)
// but not offered. Offered, it made Qt serve every paste the expensive way:
// on X11 it adds each format Qt can write (JPEG, TIFF, WebP, PPM and more)
// to the targets, each made on request by decoding the picture and
// encoding it again on the interface thread; on Wayland it makes Qt
// answer even image/png that way, with its slow default PNG writer, and
// never read the bytes below. At 7680 x 4320 one such paste froze the
// program for seconds, while other pastes under way stood still.
//
// The PNG is what other programs paste, and they may ask for it many times
// (every paste, and some ask twice per paste). It is encoded once, when the
// picture is copied, on a pool thread: every request is served the same
// bytes, and the interface thread only waits when a paste comes before the
// encode is done. Encoding it at every request on the interface thread
// froze an 8K capture for seconds while three programs read the clipboard.
//
// The PNG is also all that is held: requests for the picture itself (this
// program's own paste) and for BMP, rarely asked for, decode it. Holding the
// picture packed beside it kept more than the region's own pixel bytes on a
// photo-like screen (2.6 MB for a 960 x 594 region), where the PNG is a
// tenth of them. The picture's pixels live only until the encode is done.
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
    QImage decoded() const;

    std::shared_future<QByteArray> m_png;
};

} // namespace imaging
