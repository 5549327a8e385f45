/*
 * Tests the two functions that turn KWin's ScreenShot2 reply into a picture. kwinScreenShotSize
 * tells from the metadata how many pipe bytes to expect, and pictureFromKWinScreenShot builds an
 * RGB32 picture from the metadata and those bytes. rawMetadata and rawBytes build a raw reply from
 * a reference picture. Empty metadata means the older streamed form, a QImage written with
 * QDataStream, whose size is not known in advance (-1). Metadata that does not match its bytes
 * must give a null picture.
 */
#include "platform/wayland/KWinScreenShotReply.h"
#include "support/FakeServices.h"

#include <QDataStream>
#include <QIODevice>
#include <gtest/gtest.h>

namespace {

// The metadata KWin 5.27 sends with a raw picture.
QVariantMap rawMetadata(const QImage& picture, int stride, qreal scale = 1.0) {
    return {{QStringLiteral("type"), QStringLiteral("raw")},
            {QStringLiteral("width"), uint(picture.width())},
            {QStringLiteral("height"), uint(picture.height())},
            {QStringLiteral("stride"), uint(stride)},
            {QStringLiteral("format"), uint(picture.format())},
            {QStringLiteral("scale"), scale}};
}

// The picture's rows as KWin writes them into the pipe, each padded to
// `stride` bytes.
QByteArray rawBytes(const QImage& picture, int stride) {
    // Padding is filled with a nonzero byte, so a reader that took padding for pixels would show
    // wrong colours in the comparison.
    QByteArray bytes(qsizetype(stride) * picture.height(), '\x5a');
    for (int y = 0; y < picture.height(); ++y) {
        // Only bytesPerLine bytes are copied per row; the rest of each stride stays padding.
        memcpy(bytes.data() + qsizetype(y) * stride, picture.constScanLine(y),
               size_t(picture.bytesPerLine()));
    }
    return bytes;
}

TEST(KWinScreenShotReply, RawPicture_IsReadByItsMetadata) {
    const QImage screen = fakes::noisyPicture(7, 5);
    const struct {
        const char* name;
        QImage::Format format;
        int padding;
        qreal scale;
    } cases[] = {
        {"rgb32", QImage::Format_RGB32, 0, 1.0},
        {"padded rows", QImage::Format_RGB32, 12, 1.0},
        // What KWin reads back from the GPU, with its ratio.
        {"premultiplied, scaled", QImage::Format_ARGB32_Premultiplied, 4, 2.0},
        {"rgba bytes", QImage::Format_RGBA8888, 0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage sent = screen.convertToFormat(c.format);
        // For example, the 7-pixel-wide RGB32 picture has 28 bytes per line. With 12 bytes of
        // padding the stride is 40, and the pipe holds 40 x 5 = 200 bytes.
        const int stride = int(sent.bytesPerLine()) + c.padding;
        const QVariantMap metadata = rawMetadata(sent, stride, c.scale);
        QByteArray bytes = rawBytes(sent, stride);
        EXPECT_EQ(platform::wayland::kwinScreenShotSize(metadata), bytes.size());
        const QImage picture = platform::wayland::pictureFromKWinScreenShot(metadata, bytes);
        // Its own pixels: the pipe's bytes go once read.
        bytes.fill('\0');
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        EXPECT_EQ(picture.devicePixelRatio(), c.scale);
        EXPECT_EQ(picture, screen.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(KWinScreenShotReply, OlderKWinsStreamedPicture_IsRead) {
    const QImage screen = fakes::noisyPicture(7, 5).convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << screen;
    EXPECT_EQ(platform::wayland::kwinScreenShotSize({}), -1);
    EXPECT_EQ(platform::wayland::pictureFromKWinScreenShot({}, bytes), screen);
}

TEST(KWinScreenShotReply, ReplyThatDoesNotDescribeTheBytes_GivesNoPicture) {
    const QImage sent = fakes::noisyPicture(7, 5).convertToFormat(QImage::Format_RGB32);
    // A stride of 28 is exactly one 7-pixel RGB32 row, so the good metadata describes unpadded
    // bytes. Each case then spoils one key or cuts the bytes short, for example a stride of 20,
    // below the 28 bytes a row needs.
    const QByteArray bytes = rawBytes(sent, 28);
    const QVariantMap good = rawMetadata(sent, 28);
    const struct {
        const char* name;
        QString key;
        QVariant value;
        qsizetype bytes;
    } cases[] = {
        {"the pipe ended early", {}, {}, bytes.size() - 1},
        {"rows shorter than the width", QStringLiteral("stride"), 20u, bytes.size()},
        {"no such format", QStringLiteral("format"), 999u, bytes.size()},
        {"no width", QStringLiteral("width"), 0u, bytes.size()},
        {"another type", QStringLiteral("type"), QStringLiteral("dmabuf"), bytes.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap metadata = good;
        // An empty key leaves the metadata good, so only the shortened bytes are wrong.
        if (!c.key.isEmpty()) {
            metadata[c.key] = c.value;
        }
        EXPECT_TRUE(
            platform::wayland::pictureFromKWinScreenShot(metadata, bytes.left(c.bytes)).isNull());
    }
}

} // namespace
