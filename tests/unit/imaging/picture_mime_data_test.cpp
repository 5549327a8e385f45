/*
 * Checks a fast PNG encoder and a clipboard MIME object built on it. The encoder must give back
 * exactly the pixels for thin, odd and padded shapes, and must return nothing for a null image.
 * The MIME object encodes once, away from the calling thread, then hands the same bytes to every
 * read and offers only PNG and BMP. It still gives this program's own paste a QImage. The last
 * test destroys the object while its encode runs and waits on Qt's global pool for the encode to
 * end.
 */
#include "imaging/PictureMimeData.h"
#include "imaging/QuickPng.h"
#include "support/FakeServices.h"

#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// The result is converted to RGB32 so that it compares equal to a source converted the same way,
// whatever format the decoder picks.
QImage decodedPng(const QByteArray& bytes) {
    return QImage::fromData(bytes, "png").convertToFormat(QImage::Format_RGB32);
}

// Flat areas and edges, where the filter's neighbours matter, and noise,
// where they do not.
QImage screenLike(int width, int height, QImage::Format format) {
    QImage picture(width, height, format);
    picture.fill(QColor(236, 233, 216));
    QPainter painter(&picture);
    painter.fillRect(0, 0, width, height / 3, QColor(10, 36, 106));
    painter.setPen(QColor(250, 3, 129));
    // The diagonal crosses every row and column and breaks up the flat runs. For the one-row case
    // it fills the whole row.
    painter.drawLine(0, height - 1, width - 1, 0);
    painter.end();
    return picture;
}

TEST(QuickPng, DecodesToExactlyThePixels) {
    struct Case {
        const char* name;
        QImage picture;
    };
    const Case cases[] = {
        {"one pixel", fakes::noisyPicture(1, 1)},
        {"one column", fakes::noisyPicture(1, 57)},
        {"one row", screenLike(301, 1, QImage::Format_RGB32)},
        {"odd noise", fakes::noisyPicture(37, 11)},
        {"screen-like", screenLike(161, 97, QImage::Format_RGB32)},
        {"opaque premultiplied", screenLike(64, 40, QImage::Format_ARGB32_Premultiplied)},
        {"padded rows", screenLike(21, 9, QImage::Format_RGB888)},
    };
    // RGB888 rows of 21 pixels take 63 bytes, and QImage pads each row to 64. The decoded PNG
    // matches only if the pad byte is left out.
    for (const Case& c : cases) {
        const QByteArray png = imaging::encodeQuickPng(c.picture);
        ASSERT_FALSE(png.isEmpty()) << c.name;
        EXPECT_EQ(decodedPng(png), c.picture.convertToFormat(QImage::Format_RGB32)) << c.name;
    }
    EXPECT_TRUE(imaging::encodeQuickPng(QImage()).isEmpty());
}

TEST(PictureMimeData, ManyPngReads_OneEncodeOffTheCallingThread_SameBytes) {
    const QImage picture = screenLike(200, 120, QImage::Format_RGB32);
    std::atomic<int> encodes{0};
    std::atomic<QThread*> encodingThread{nullptr};
    // The factory counts its calls and records the thread it ran on, so the test can check how
    // many encodes happened and where.
    imaging::PictureMimeData data(picture, [&](const QImage& pixels) {
        ++encodes;
        encodingThread = QThread::currentThread();
        return imaging::encodeQuickPng(pixels);
    });

    const QByteArray first = data.data(QStringLiteral("image/png"));
    EXPECT_EQ(decodedPng(first), picture);
    for (int i = 0; i < 5; ++i) {
        for (const char* type : {"image/png", "application/x-qt-image"}) {
            const QByteArray again = data.data(QLatin1String(type));
            // The test compares constData pointers, not contents. Equal pointers show that each
            // read returns the one shared buffer, with no new encode and no copy of the bytes.
            EXPECT_EQ(again.constData(), first.constData()) << type << " read " << i;
        }
    }
    EXPECT_EQ(encodes, 1);
    // The encode must not have run on the thread that made the reads.
    EXPECT_NE(encodingThread.load(), QThread::currentThread());
    // This program's own paste gets the same pixels back, from those bytes.
    EXPECT_EQ(qvariant_cast<QImage>(data.imageData()).convertToFormat(QImage::Format_RGB32),
              picture);
    // The count is still 1, so imageData worked from the held bytes and did not start a second
    // encode.
    EXPECT_EQ(encodes, 1);
}

// Only the two formats held are offered: offering Qt's image type made Qt
// serve pastes by decoding and encoding again on the interface thread (every
// format its writers know, on X11; image/png itself, on Wayland, where Qt
// asks hasImage() first). This program's own paste still gets the picture.
TEST(PictureMimeData, OffersOnlyWhatItHolds_YetAnswersThisProgramsOwnPaste) {
    const QImage picture = screenLike(40, 30, QImage::Format_RGB32);
    imaging::PictureMimeData data(picture);
    EXPECT_EQ(data.formats(),
              QStringList({QStringLiteral("image/png"), QStringLiteral("image/bmp")}));
    // Qt's image type is not offered, so hasImage is false. imageData below still returns the
    // picture.
    EXPECT_FALSE(data.hasImage());
    EXPECT_FALSE(data.hasFormat(QStringLiteral("image/jpeg")));
    EXPECT_EQ(qvariant_cast<QImage>(data.imageData()).convertToFormat(QImage::Format_RGB32),
              picture);
    EXPECT_EQ(decodedPng(data.data(QStringLiteral("image/png"))), picture);
    EXPECT_EQ(QImage::fromData(data.data(QStringLiteral("image/bmp")), "bmp")
                  .convertToFormat(QImage::Format_RGB32),
              picture);
}

TEST(PictureMimeData, ContentsDroppedBeforeTheEncodeEnds_TheEncodeStillFinishes) {
    std::atomic<bool> finished{false};
    {
        // The 50 ms sleep keeps the encode running after `data` is destroyed at the closing brace.
        imaging::PictureMimeData data(fakes::noisyPicture(50, 50), [&](const QImage& pixels) {
            QThread::msleep(50);
            QByteArray png = imaging::encodeQuickPng(pixels);
            finished = true;
            return png;
        });
    }
    // The check relies on the encode running in Qt's global pool, because waitForDone blocks until
    // that pool's tasks are done.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(finished);
}

} // namespace
