/*
 * Tests SnapshotStore, which writes pictures into byte arrays and reads them back. The first
 * picture written becomes the base and is kept by sharing its pixels. Each later picture is stored
 * as a difference from the base when size and layout match, and whole otherwise. The tests check
 * exact round trips over odd sizes, device pixel ratios and every pixel format listed. They also
 * check that each snapshot parses as a PropertyBag holding "pic", that a failing compressor leaves
 * the target bytes as they were, and that bytes this store did not write read back as a null
 * picture.
 */
#include "capture/snapshot/SnapshotStore.h"
#include "common/PropertyBag.h"
#include "support/FakeServices.h"
#include "support/SnapshotPictures.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <new>

namespace {

using capture::snapshot::SnapshotStore;

// The argument is a copy, so the caller's picture keeps its own ratio; only the logical size
// changes, never the pixels.
QImage withRatio(QImage picture, qreal ratio) {
    picture.setDevicePixelRatio(ratio);
    return picture;
}

// The base with a one-pixel outline drawn over it, as a committed rectangle
// leaves it; pictures too small for an outline get one changed pixel.
QImage annotated(const QImage& base) {
    // A separate copy, so drawing here never alters the base it is compared against.
    QImage picture = base.copy();
    // A 1x1 or 2x1 picture has no room for an outline, so its bottom-right pixel is changed
    // instead; a 2x1 picture gets pixel (1,0) changed.
    if (picture.width() < 4 || picture.height() < 4) {
        picture.setPixel(picture.width() - 1, picture.height() - 1, 0xff0000ffu);
        return picture;
    }
    QPainter painter(&picture);
    painter.setPen(QColor(Qt::red));
    // The painter works in logical pixels, so halving the logical size keeps the outline inside
    // the picture at any ratio: 1921x1081 at ratio 1.5 is about 1280.7x720.7 logical, giving a
    // 640.3x360.3 rectangle from (1,1).
    const QSizeF logical = QSizeF(picture.size()) / picture.devicePixelRatio();
    painter.drawRect(QRectF(QPointF(1, 1), logical * 0.5));
    return picture;
}

// Writes the base, then `picture`; both must read back exactly.
void expectRoundTrip(const QImage& base, const QImage& picture) {
    // A fresh store for each pair, so every round trip starts from its own base.
    SnapshotStore bag;
    QByteArray first;
    QByteArray later;
    ASSERT_TRUE(bag.write(first, base));
    ASSERT_TRUE(bag.write(later, picture));
    // The later picture is read before the base, which must still read back afterwards.
    EXPECT_TRUE(samePicture(bag.read(later), picture));
    EXPECT_TRUE(samePicture(bag.read(first), base));
}

TEST(SnapshotStore, Write_FirstPicture_SharesItsPixelsInsteadOfCopying) {
    const QImage screen = withRatio(fakes::noisyPicture(320, 200), 2.0);
    SnapshotStore bag;
    QByteArray data;
    ASSERT_TRUE(bag.write(data, screen));
    const QImage restored = bag.read(data);
    // Equal pixel pointers show the first write keeps a reference instead of encoding, so its
    // bytes are only a small handle under 128 bytes.
    EXPECT_EQ(restored.constBits(), screen.constBits());
    EXPECT_TRUE(samePicture(restored, screen));
    EXPECT_LT(data.size(), 128);
}

TEST(SnapshotStore, Snapshot_IsABagWithTheOnePropertyPic) {
    const QImage screen = fakes::noisyPicture(40, 30);
    SnapshotStore bag;
    QByteArray first;
    QByteArray later;
    ASSERT_TRUE(bag.write(first, screen));
    ASSERT_TRUE(bag.write(later, annotated(screen)));
    // Both the whole base and a difference snapshot must parse as the same kind of bag.
    for (const QByteArray& data : {first, later}) {
        common::PropertyBag contents;
        ASSERT_TRUE(contents.setContents(data));
        EXPECT_TRUE(contents.contains(QStringLiteral("pic")));
    }
}

struct RoundTripCase {
    int width;
    int height;
    qreal ratio;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " at ratio " << c.ratio;
}

class SnapshotStoreRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SnapshotStoreRoundTrip, AnnotatedAndWhollyChangedPictures_ReadBackExactly) {
    const auto [width, height, ratio] = GetParam();
    const QImage base = withRatio(fakes::noisyPicture(width, height, 7), ratio);
    expectRoundTrip(base, annotated(base));
    // A different noise seed changes nearly every pixel, so the difference is as large as the
    // picture.
    expectRoundTrip(base, withRatio(fakes::noisyPicture(width, height, 8), ratio));
    // Another size or ratio than the frozen screen cannot be a difference
    // from it, and must still come back whole.
    expectRoundTrip(base, withRatio(fakes::noisyPicture(height, width, 9), ratio));
    // Same pixels, double ratio: only the ratio differs, and it must come back with the picture.
    expectRoundTrip(base, withRatio(base.copy(), ratio * 2));
}

// One-pixel edges, odd dimensions and fractional ratios are the cases where a size or stride
// rounding slip would show.
INSTANTIATE_TEST_SUITE_P(OddSizes, SnapshotStoreRoundTrip,
                         ::testing::Values(RoundTripCase{1, 1, 1.0}, RoundTripCase{2, 1, 1.0},
                                           RoundTripCase{1, 3, 2.0}, RoundTripCase{7, 5, 1.25},
                                           RoundTripCase{641, 479, 1.0},
                                           RoundTripCase{1921, 1081, 1.5}),
                         [](const auto& info) {
                             // Test names cannot hold a dot, so the ratio is shown in hundredths:
                             // 7x5 at 1.25 becomes "7x5_ratio125".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "_ratio" +
                                    std::to_string(static_cast<int>(info.param.ratio * 100));
                         });

TEST(SnapshotStore, LargestScreen_ReadsBackExactlyAndAnnotationStaysSmall) {
    // The largest screen size tested, so a difference covering only the outline must stay far
    // below the whole picture.
    const QImage base = fakes::noisyPicture(7680, 4320, 3);
    const QImage picture = annotated(base);
    SnapshotStore bag;
    QByteArray first;
    QByteArray later;
    ASSERT_TRUE(bag.write(first, base));
    ASSERT_TRUE(bag.write(later, picture));
    EXPECT_TRUE(samePicture(bag.read(later), picture));
    // Only the outline's pixels are stored, not the 132 MB picture.
    EXPECT_LT(later.size(), 256 * 1024);

    // A whole-noise picture of the same size still round-trips, overwriting the same `later`
    // array.
    const QImage noise = fakes::noisyPicture(7680, 4320, 4);
    ASSERT_TRUE(bag.write(later, noise));
    EXPECT_TRUE(samePicture(bag.read(later), noise));
}

// Every pixel layout Qt offers must come back unchanged, whether stored as a
// difference (same layout as the base) or whole (another size).
class SnapshotStoreFormats : public ::testing::TestWithParam<QImage::Format> {};

TEST_P(SnapshotStoreFormats, ChangedAndResizedPictures_ReadBackExactly) {
    QImage noise = fakes::noisyPicture(37, 23, 5);
    // Varying alpha, so formats with alpha keep it.
    for (int y = 0; y < noise.height(); ++y) {
        // Rows are treated as QRgb so the alpha byte can be set directly before the picture is
        // converted to the tested format.
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            // Alpha is (7x + 13y) mod 256; pixel (2,1) gets alpha 27.
            line[x] = (line[x] & 0x00ffffffu) | (static_cast<QRgb>((x * 7 + y * 13) & 0xff) << 24);
        }
    }
    const QImage base = noise.convertToFormat(GetParam());
    QImage changed = base.copy();
    for (int i = 0; i < 10; ++i) {
        // The source pixel mirrors the target across the picture: i = 0 copies (36,22) into (0,0),
        // and i = 9 copies (9,4) into (27,18), all inside 37x23.
        const QPoint from(36 - i * 3, 22 - i * 2);
        // Paletted pictures take colour indexes, the others colours.
        changed.setPixel(i * 3, i * 2,
                         base.colorCount() > 0 ? static_cast<uint>(base.pixelIndex(from))
                                               : base.pixel(from));
    }
    // Copied pixels may happen to match in low-depth formats such as Mono; the assertion makes
    // sure a real difference is tested.
    ASSERT_FALSE(samePicture(changed, base));
    expectRoundTrip(base, changed);
    // One column narrower, so this picture cannot be a difference and is stored whole.
    expectRoundTrip(base, base.copy(0, 0, 36, 23));
}

INSTANTIATE_TEST_SUITE_P(AllDepths, SnapshotStoreFormats,
                         ::testing::Values(QImage::Format_RGB32, QImage::Format_ARGB32,
                                           QImage::Format_RGB888, QImage::Format_Grayscale8,
                                           QImage::Format_Indexed8, QImage::Format_Mono,
                                           QImage::Format_RGB16, QImage::Format_RGBA64,
                                           QImage::Format_RGBA32FPx4));

struct FailureCase {
    const char* name;
    capture::snapshot::SnapshotCompressor compressor;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SnapshotStoreFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SnapshotStoreFailure, Write_CompressorFails_ReportsItAndKeepsData) {
    const QImage screen = fakes::noisyPicture(64, 48);
    SnapshotStore bag;
    QByteArray first;
    ASSERT_TRUE(bag.write(first, screen));
    // The compressor is swapped after the base is written, so only the difference write fails.
    bag.setCompressor(GetParam().compressor);
    QByteArray data("kept");
    EXPECT_FALSE(bag.write(data, annotated(screen)));
    // A failed write must not touch the target bytes, which are preset to "kept".
    EXPECT_EQ(data, QByteArray("kept"));
    EXPECT_TRUE(samePicture(bag.read(first), screen));
}

// One compressor reports failure and the other throws bad_alloc; write must turn both into false.
INSTANTIATE_TEST_SUITE_P(
    EncoderAndMemory, SnapshotStoreFailure,
    ::testing::Values(
        FailureCase{"EncoderError", [](const char*, qsizetype, QByteArray&) { return false; }},
        FailureCase{"OutOfMemory",
                    [](const char*, qsizetype, QByteArray&) -> bool { throw std::bad_alloc(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotStore, Read_BytesItDidNotWrite_GiveNullPicture) {
    const QImage screen = fakes::noisyPicture(64, 48);
    SnapshotStore bag;
    SnapshotStore other;
    QByteArray first;
    QByteArray later;
    QByteArray foreign;
    ASSERT_TRUE(bag.write(first, screen));
    ASSERT_TRUE(bag.write(later, annotated(screen)));
    ASSERT_TRUE(other.write(foreign, fakes::noisyPicture(64, 48, 2)));
    // Empty bytes, text that is not a bag, a snapshot cut short by 9 bytes, its first 40 bytes,
    // and a snapshot from another store whose base this store never saw.
    const QList<QByteArray> cases = {QByteArray(), QByteArray("not a bag"),
                                     later.left(later.size() - 9), later.left(40), foreign};
    for (const QByteArray& data : cases) {
        // The byte count names which case failed.
        EXPECT_TRUE(bag.read(data).isNull()) << data.size() << " bytes";
    }
}

} // namespace
