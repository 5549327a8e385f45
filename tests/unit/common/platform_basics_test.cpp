/*
 * Checks three small helpers: rounding a double to the nearest int with halves sent to the even
 * neighbour, a property bag that turns named values into bytes and back, and a picture's size in
 * hundredths of a millimetre. The bag skips a value equal to the default it is given, and it
 * refuses bytes it did not write. Each test builds its own objects and shares nothing with the
 * others.
 */
#include "common/PropertyBag.h"
#include "common/Units.h"
#include "unshipped/Picture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// 2.5 gives 2 and -3.5 gives -4, but 2.5001 is past the half and gives 3. 241.333 shows that a
// plain fraction still goes to the nearest int.
TEST(Units, RoundHalfEven_RoundsHalvesToTheEvenNeighbour) {
    const struct {
        double in;
        int out;
    } cases[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},       {-0.5, 0}, {-1.5, -2},
                 {2.4999, 2}, {2.5001, 3}, {241.333, 241}, {-3.5, -4}};
    for (const auto& c : cases) {
        EXPECT_EQ(common::roundHalfEven(c.in), c.out) << c.in;
    }
}

TEST(PropertyBag, Contents_RoundTripsEveryValue) {
    common::PropertyBag bag;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    bag.writeProperty(QStringLiteral("pic"), picture);
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("按钮"));
    bag.writeProperty(QStringLiteral("Style"), 1);

    common::PropertyBag copy;
    ASSERT_TRUE(copy.setContents(bag.contents()));
    EXPECT_EQ(copy.readProperty(QStringLiteral("pic")).value<QImage>(), picture);
    EXPECT_EQ(copy.readProperty(QStringLiteral("Caption")).toString(), QStringLiteral("按钮"));
    EXPECT_EQ(copy.readProperty(QStringLiteral("Style")).toInt(), 1);
    // The second argument is returned for a name never written, so this gives 7.
    EXPECT_EQ(copy.readProperty(QStringLiteral("Missing"), 7).toInt(), 7);
}

TEST(PropertyBag, WriteEqualToDefault_IsNotStored) {
    common::PropertyBag bag;
    bag.writeProperty(QStringLiteral("Enabled"), true, true);
    EXPECT_FALSE(bag.contains(QStringLiteral("Enabled")));
    EXPECT_TRUE(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
}

TEST(PropertyBag, SetContents_RejectsForeignBytes) {
    common::PropertyBag bag;
    bag.writeProperty(QStringLiteral("a"), 1);
    EXPECT_FALSE(bag.setContents(QByteArray("not a bag")));
    // A failed setContents still empties the bag, so the earlier "a" is gone.
    EXPECT_FALSE(bag.contains(QStringLiteral("a")));
}

TEST(Picture, HimetricSize_IsMeasuredAt96PixelsPerInch) {
    const unshipped::Picture picture(QImage(96, 19, QImage::Format_RGB32));
    // 96 pixels at 96 per inch is one inch, which is 2540. 19 pixels give 19 × 2540 / 96 = 502.7,
    // which rounds to 503.
    EXPECT_EQ(picture.himetricWidth(), 2540);
    EXPECT_EQ(picture.himetricHeight(), 503);
}

} // namespace
