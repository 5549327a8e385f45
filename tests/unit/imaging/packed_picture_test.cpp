/*
 * Checks that a packed picture gives back an image with the same pixels, format, device pixel
 * ratio and resolution as the one packed. The packed form must never hold more bytes than the
 * image, and the cases marked as shrinking must hold under a quarter of them. A null picture stays
 * null through packing and unpacking.
 */
#include "imaging/PackedPicture.h"
#include "support/FakeServices.h"

#include <QColorSpace>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {

// What a screen mostly is: flat areas, a few edges and some text-like detail.
QImage screenLikePicture(int width, int height, QImage::Format format) {
    QImage picture(width, height, format);
    picture.fill(QColor(236, 233, 216));
    QPainter painter(&picture);
    painter.fillRect(0, 0, width, height / 8, QColor(10, 36, 106));
    painter.setPen(Qt::black);
    // Each line ends at a point that depends on y, so rows differ. For width 641 at y = 94 the end
    // is 641 - 3 - (658 % 321) = 622.
    for (int y = height / 4; y < height; y += 9) {
        painter.drawLine(width / 10, y, width - 3 - (y * 7) % (width / 2 + 1), y);
    }
    painter.end();
    return picture;
}

struct Case {
    const char* name;
    QImage picture;
    bool shrinks;
};

TEST(PackedPicture, Unpacked_GivesBackThePictureExactly) {
    QImage hiDpi = screenLikePicture(300, 200, QImage::Format_RGB32);
    hiDpi.setDevicePixelRatio(2.0);
    hiDpi.setDotsPerMeterX(5000);
    hiDpi.setColorSpace(QColorSpace::SRgb);
    QImage indexed =
        screenLikePicture(64, 40, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    // A picture over someone else's buffer, its rows 200 bytes apart.
    std::vector<uchar> buffer(200 * 30, 0x5a);
    // The rows are 200 bytes apart, but 40 RGB32 pixels need only 160 of them. Equality compares
    // pixels only, so the 0x5a bytes past each row's end do not count. The image reads `buffer`,
    // which stays alive for the whole test.
    const QImage wideRows(buffer.data(), 40, 30, 200, QImage::Format_RGB32);
    const Case cases[] = {
        {"screen RGB32", screenLikePicture(641, 377, QImage::Format_RGB32), true},
        {"screen ARGB32 premultiplied",
         screenLikePicture(320, 240, QImage::Format_ARGB32_Premultiplied), true},
        {"odd width RGB888", screenLikePicture(37, 50, QImage::Format_RGB888), true},
        {"rows wider than the picture", wideRows, false},
        {"ratio 2, own resolution and colour space", hiDpi, true},
        {"colour table", indexed, false},
        {"noise", fakes::noisyPicture(200, 100), false},
        {"one pixel", screenLikePicture(1, 1, QImage::Format_RGB32), false},
    };
    for (const Case& c : cases) {
        const imaging::PackedPicture packed(c.picture);
        const QImage back = packed.unpacked();
        EXPECT_EQ(back, c.picture) << c.name;
        EXPECT_EQ(back.format(), c.picture.format()) << c.name;
        EXPECT_EQ(back.devicePixelRatio(), c.picture.devicePixelRatio()) << c.name;
        EXPECT_EQ(back.dotsPerMeterX(), c.picture.dotsPerMeterX()) << c.name;
        // Even the cases that are not marked to shrink must not take more than the image itself:
        // the wide rows, the colour table, the noise and the single pixel.
        EXPECT_LE(packed.heldBytes(), c.picture.sizeInBytes()) << c.name;
        if (c.shrinks) {
            EXPECT_LT(packed.heldBytes(), c.picture.sizeInBytes() / 4) << c.name;
        }
    }
}

TEST(PackedPicture, NullPicture_StaysNull) {
    const imaging::PackedPicture packed{QImage()};
    EXPECT_TRUE(packed.isNull());
    EXPECT_TRUE(packed.unpacked().isNull());
}

} // namespace
