/*
 * Checks that platform::QtClipboard puts a picture on the system clipboard as both PNG and BMP
 * data, that each decodes back to the same pixels, and that image() reads the same picture back.
 * It also checks that setting a null picture after a real one leaves no picture to read.
 */
#include "platform/Clipboard.h"
#include "support/FakeServices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

TEST(QtClipboard, SetImage_OffersPngAndBmpWithTheExactPixels) {
    // Noise, where PNG filters gain nothing, and flat areas, where they do.
    QImage flat(120, 80, QImage::Format_RGB32);
    flat.fill(QColor(236, 233, 216));
    flat.setPixel(7, 5, qRgb(200, 0, 0));
    // Each picture gets its own QtClipboard and runs the whole round trip: setImage, the system
    // clipboard's MIME data, then image().
    for (const QImage& picture : {fakes::noisyPicture(37, 11), flat}) {
        platform::QtClipboard clipboard;
        clipboard.setImage(picture);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        for (const char* format : {"png", "bmp"}) {
            const QString type = QStringLiteral("image/") + QLatin1String(format);
            ASSERT_TRUE(data->hasFormat(type)) << format;
            const QImage decoded = QImage::fromData(data->data(type), format);
            // Both sides are compared in RGB32, so only the pixels count and not the format the
            // decoder chose.
            EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), picture) << format;
        }
        EXPECT_EQ(clipboard.image().convertToFormat(QImage::Format_RGB32), picture);
    }
}

TEST(QtClipboard, EmptyPicture_EmptiesTheClipboard) {
    platform::QtClipboard clipboard;
    clipboard.setImage(fakes::noisyPicture(3, 3));
    // The real picture set first must not survive the null one.
    clipboard.setImage(QImage());
    EXPECT_TRUE(clipboard.image().isNull());
}

} // namespace
