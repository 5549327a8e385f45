/*
 * Tests mosaicFor, which turns an area of a picture into square blocks, and the Mosaic tool that
 * uses it. The central property is that the output does not depend on the covered pixels:
 * refilling the area with text or with different noise leaves the output identical byte for byte.
 * Blocks have the size mosaicBlockSize gives and are aligned to the area's corner. A drag with the
 * tool commits one history step that undo and redo restore exactly, also at a device ratio of 2.
 */
#include "capture/Mosaic.h"
#include "capture/SecondBarButton.h"
#include "support/AnnotationFixture.h"
#include "support/RegionDriver.h"

#include <QPainter>

namespace {

// The same key goes to every call, so any difference between outputs can come only from the
// picture.
constexpr std::uint32_t kKey = 7;

// `picture` with everything inside `area` painted over: text on white, or
// noise, so no two fills agree anywhere.
QImage withCovered(const QImage& picture, const QRect& area, int variant) {
    // Converting to RGB32 first yields a separate image to paint on, so the caller's picture is
    // left unchanged.
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&out);
    // The clip keeps the wrapped text and the noise image from spilling outside the area. Without
    // it the pixels around the area would also differ, and the test would no longer isolate the
    // covered pixels.
    painter.setClipRect(area);
    if (variant == 0) {
        painter.fillRect(area, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("密码 hunter2 账号 12345678"));
    } else {
        // Each variant passes a different value, so every fill differs from the others.
        painter.drawImage(area.topLeft(),
                          fakes::noisyPicture(area.width(), area.height(), variant + 10));
    }
    return out;
}

TEST(Mosaic, CoveredPixelsChanged_OutputStaysIdenticalByteForByte) {
    const QImage picture = fakes::noisyPicture(320, 240);
    const QRect areas[] = {
        {40, 30, 200, 100}, // inside, with pixels on every side
        {0, 0, 120, 60},    // at the top-left corner: two sides only
        {250, 200, 70, 40}, // at the bottom-right corner
        {0, 100, 320, 40},  // edge to edge: above and below only
        {0, 0, 320, 240},   // the whole picture: nothing around it
    };
    for (const QRect& area : areas) {
        // Labels failures by area: x * 1000 + y, so the area at (250, 200) shows as 250200.
        SCOPED_TRACE(area.x() * 1000 + area.y());
        const QImage first = capture::mosaicFor(withCovered(picture, area, 0), area, kKey);
        ASSERT_EQ(first.size(), area.size());
        for (int variant = 1; variant <= 3; ++variant) {
            const QImage other =
                capture::mosaicFor(withCovered(picture, area, variant), area, kKey);
            ASSERT_EQ(other.sizeInBytes(), first.sizeInBytes());
            // Compares the raw buffers, which is stricter than QImage equality. Both sizes are
            // checked first, so memcmp reads within both buffers.
            EXPECT_EQ(0, std::memcmp(other.constBits(), first.constBits(),
                                     static_cast<std::size_t>(first.sizeInBytes())));
        }
    }
}

TEST(Mosaic, Blocks_SquareInDevicePixels_FromTheAreasCorner_AtLeastEight) {
    const struct {
        QSize area;
        int block;
    } cases[] = {{{10, 10}, 8}, {{300, 20}, 8}, {{200, 200}, 10}, {{800, 600}, 34}};
    for (const auto& c : cases) {
        EXPECT_EQ(capture::mosaicBlockSize(c.area), c.block) << c.area.width();
    }
    const QImage picture = fakes::noisyPicture(640, 480);
    const QRect area(13, 17, 400, 300);
    const int block = capture::mosaicBlockSize(area.size());
    const QImage blocks = capture::mosaicFor(picture, area, kKey);
    int distinct = 0;
    for (int y = 0; y < blocks.height(); ++y) {
        for (int x = 0; x < blocks.width(); ++x) {
            // With block size b, pixel (x, y) of the output belongs to the block whose corner is
            // at (x / b * b, y / b * b). Corners are measured from the area's corner, since the
            // output starts there.
            const QPoint corner(x / block * block, y / block * block);
            ASSERT_EQ(blocks.pixel(x, y), blocks.pixel(corner)) << x << "," << y;
            // Counts the block corners whose colour differs from the block to their left. More
            // than 100 of these shows the blocks vary, ruling out a single flat fill.
            distinct += (x % block == 0 && y % block == 0 && x > 0 &&
                         blocks.pixel(x, y) != blocks.pixel(x - block, y));
        }
    }
    EXPECT_GT(distinct, 100) << "reads as a mosaic, not a flat fill";
}

using MosaicTool = AnnotationFixture;

// Runs the fixture twice with different covered contents. SetUp is called again after each picture
// change, so the overlay starts from the new frozen screen.
TEST_F(MosaicTool, Drag_CommitsBlocksThatIgnoreTheCoveredPixels_UndoAndRedoExact) {
    const QRect covered(150, 100, 120, 60);
    QImage blocks[2];
    for (int variant = 0; variant < 2; ++variant) {
        services.screen.setPicture(withCovered(fakes::noisyPicture(640, 480), covered, variant));
        SetUp();
        overlay->controls().secondBar.click(capture::SecondBarButton::Mosaic);
        drag(covered.topLeft(), covered.topLeft() + QPoint(covered.width(), covered.height()));
        // The whole drag adds exactly one history position.
        EXPECT_EQ(overlay->history().position(), 1u);
        blocks[variant] = picture().copy(covered);
        EXPECT_NE(blocks[variant], original.copy(covered));
        EXPECT_EQ(countDifferences(shown(), picture()), 0) << "a preview was left behind";
        // Outside the rectangle, nothing changed.
        QImage outside = picture().convertToFormat(QImage::Format_RGB32);
        QPainter(&outside).drawImage(covered.topLeft(), original.copy(covered));
        EXPECT_EQ(countDifferences(outside, original), 0);

        const QImage mosaicked = picture();
        click(kUndo);
        EXPECT_EQ(countDifferences(picture(), original), 0);
        click(kRedo);
        EXPECT_EQ(countDifferences(picture(), mosaicked), 0);
    }
    // Both covered contents give the same committed blocks.
    EXPECT_EQ(countDifferences(blocks[0], blocks[1]), 0);
}

// At ratio 2 the logical drag from (150.5, 100.5) to (250, 160) covers device pixels 301 to 500
// across and 201 to 320 down, that is 199x119.
TEST(MosaicRatio, RatioTwo_BlocksAreWholeDevicePixels) {
    QImage screen = fakes::noisyPicture(1280, 960);
    screen.setDevicePixelRatio(2.0);
    OverlayDriver d(screen);
    d.drag({100, 80}, {400, 300});
    d.controls().secondBar.click(capture::SecondBarButton::Mosaic);
    d.drag({150.5, 100.5}, {250, 160});
    const QRect pixels(301, 201, 199, 119);
    // The expected blocks come from the full-resolution screen, so the tool must mosaic in device
    // pixels.
    const QImage expected = capture::mosaicFor(screen, pixels, capture::kMosaicKey);
    EXPECT_EQ(countDifferences(d.overlay->surface().image().copy(pixels), expected), 0);
}

} // namespace
