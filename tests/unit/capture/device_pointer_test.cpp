/*
 * Tests how device pixels and the overlay's logical positions map onto each other on monitors
 * whose ratio leaves a fractional logical size. First the pure conversions are checked:
 * overlayPointOf, pictureDevicePixel, devicePixelRect, devicePixelOf and precisePoint. Then
 * DeviceOverlay drives a whole overlay with Qt positions at whole logical pixels, while the fake
 * cursor holds the exact device pixel. This checks that selection, loupe, labels, clipboard copy
 * and keyboard moves all land on exact device pixels.
 */
#include "capture/PointerPixels.h"
#include "capture/RegionCopy.h"
#include "common/Units.h"
#include "platform/WindowStack.h"
#include "support/RegionDriver.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using platform::Monitor;

// Monitors whose logical size is not whole at their ratio, and 2 for
// comparison: Qt rounds 1366 / 1.25 = 1092.8 to 1093 and 2560 / 1.5 =
// 1706.67 to 1707.
const struct Scale {
    // Label used in failure messages.
    const char* name;
    // The monitor's size in device pixels.
    QSize pixels;
    qreal ratio;
} kScales[] = {
    {"1366 x 768 at 1.25", {1366, 768}, 1.25},   {"2560 x 1600 at 1.5", {2560, 1600}, 1.5},
    {"1920 x 1080 at 1.75", {1920, 1080}, 1.75}, {"2560 x 1600 at 2", {2560, 1600}, 2.0},
    {"1366 x 768 at 1", {1366, 768}, 1.0},
};

// A monitor as Qt and RandR describe it, placed right of a 1024 px one.
Monitor monitorAt(const Scale& scale) {
    // The logical size comes from toSize, so it can be rounded up past the device size. For
    // example, 1093 * 1.25 = 1366.25.
    const QSize logical = (QSizeF(scale.pixels) / scale.ratio).toSize();
    return {QStringLiteral("m"), QRect(QPoint(1024, 0), logical), scale.ratio, scale.pixels};
}

// Runs through every column p, with row p / 2, including p equal to the width, one past the last
// column. Each goes to a logical point, is narrowed to float as the overlay keeps it, and must
// come back as the same device pixel.
TEST(PointerPixels, EveryDevicePixel_ComesBackFromItsLogicalPoint) {
    for (const Scale& scale : kScales) {
        const Monitor monitor = monitorAt(scale);
        const QPoint origin = monitor.deviceGeometry().topLeft();
        for (int p = 0; p <= scale.pixels.width(); ++p) {
            const QPointF point = capture::overlayPointOf(origin + QPoint(p, p / 2), monitor);
            // The overlay keeps positions in single precision.
            const QPointF kept(static_cast<float>(point.x()), static_cast<float>(point.y()));
            ASSERT_EQ(capture::pictureDevicePixel(kept, scale.ratio), QPoint(p, p / 2))
                << scale.name;
        }
    }
}

// A region between device pixels from and to covers from up to to minus one on each axis. For
// example, (0, 0) to (1, 1) is the single pixel at (0, 0).
TEST(PointerPixels, RegionBetweenTwoDevicePixels_CoversExactlyTheColumnsBetween) {
    const struct {
        QPoint from, to;
    } spans[] = {{{0, 0}, {1, 1}}, {{101, 53}, {312, 150}}, {{1, 1}, {4, 7}}, {{0, 0}, {999, 767}}};
    for (const Scale& scale : kScales) {
        const Monitor monitor = monitorAt(scale);
        const QPoint origin = monitor.deviceGeometry().topLeft();
        for (const auto& span : spans) {
            const QPointF a = capture::overlayPointOf(origin + span.from, monitor);
            const QPointF b = capture::overlayPointOf(origin + span.to, monitor);
            const auto left = static_cast<float>(a.x());
            const auto top = static_cast<float>(a.y());
            const QRect pixels =
                common::devicePixelRect(left, top, static_cast<float>(b.x()) - left,
                                        static_cast<float>(b.y()) - top, scale.ratio);
            EXPECT_EQ(pixels, QRect(span.from, span.to - QPoint(1, 1))) << scale.name;
        }
    }
}

TEST(PointerPixels, WholeLogicalPointsBetweenDevicePixels_GoToTheEvenEdge) {
    // What Qt 6.4 hands over without device positions: whole logical pixels,
    // some of which fall between two device pixels.
    const struct {
        double logical;
        double ratio;
        int pixel;
    } cases[] = {
        {667, 1.5, 1000},                 // 1000.5: between 1000 and 1001, to the even one
        {668, 1.5, 1002},                 // on the device grid
        {1707, 1.5, 2560},                // Qt's rounded-up right edge: 2560.5, not 2561
        {2, 1.25, 2},                     // 2.5
        {6, 1.25, 8},                     // 7.5
        {1093, 1.25, 1366}, {3, 1.75, 5}, // 5.25
        {341, 2.0, 682},
    };
    // Half-way products go to the even neighbour, 2.5 to 2 and 7.5 to 8, and others to the
    // nearest, 5.25 to 5.
    for (const auto& c : cases) {
        EXPECT_EQ(common::devicePixelOf(c.logical, c.ratio), c.pixel)
            << c.logical << " at " << c.ratio;
    }
}

// The expected 667 1/3 is 1001 / 1.5, from device x 2025 less 1024, and 15 / 1.5 gives 10. That
// rounds to Qt's 667, so the finer value is taken. Device x 2100 would give 717 1/3, far from 667,
// so Qt's point stands.
TEST(PointerPixels, DevicePosition_IsTakenOnlyNearWhereQtPutTheEvent) {
    const Monitor monitor = monitorAt(kScales[1]); // 1.5, from x = 1024
    const struct {
        const char* name;
        QPointF qt;
        std::optional<QPoint> device;
        QPointF expected;
    } cases[] = {
        {"no device position: Qt's", {667, 10}, std::nullopt, {667, 10}},
        {"Qt's rounding of it: the device pixel",
         {667, 10},
         QPoint(2025, 15),
         {667.0 + 1 / 3.0, 10}},
        {"far from Qt's: another event's, so Qt's", {667, 10}, QPoint(2100, 15), {667, 10}},
    };
    for (const auto& c : cases) {
        const QPointF got = capture::precisePoint(c.qt, c.device, monitor);
        EXPECT_NEAR(got.x(), c.expected.x(), 1e-9) << c.name;
        EXPECT_NEAR(got.y(), c.expected.y(), 1e-9) << c.name;
    }
}

// An overlay over one monitor at a fractional ratio, driven as X11 drives
// it: Qt's events at whole logical pixels, the device pixel beside them.
struct DeviceOverlay {
    // stack is declared before d, so it is already built when d's setup lambda installs it as the
    // window service.
    explicit DeviceOverlay(const Scale& scale)
        : ratio(scale.ratio),
          d(picture(scale), [this](fakes::Services& s) { s.services.windows = &stack; }) {}

    // The picture has the monitor's device size and carries the ratio, so Qt treats it at the
    // monitor's logical size.
    static QImage picture(const Scale& scale) {
        QImage pixels = fakes::noisyPicture(scale.pixels.width(), scale.pixels.height());
        pixels.setDevicePixelRatio(scale.ratio);
        return pixels;
    }
    // Mimics Qt's event position: the device pixel divided by the ratio and rounded. At 1.5,
    // device 101 gives 67.33, which becomes 67.
    QPointF qtPoint(QPoint device) const {
        return {std::round(device.x() / ratio), std::round(device.y() / ratio)};
    }
    // Each event first puts the fake cursor on the exact device pixel, so code that reads the
    // cursor sees the precise position.
    void at(QPoint device) { d.fakes.cursor.moveToDevicePixel(device); }
    void press(QPoint device) {
        at(device);
        d.press(qtPoint(device));
    }
    void move(QPoint device) {
        at(device);
        d.move(qtPoint(device));
    }
    void release(QPoint device) {
        at(device);
        d.release(qtPoint(device));
    }
    QRect regionPixels() { return capture::regionPixels(d.overlay->context()); }
    // The ratio is reset to 1 so pixel() and copy() address device pixels, the same units as
    // regionPixels.
    QImage screen() {
        QImage pixels = d.fakes.screen.picture();
        pixels.setDevicePixelRatio(1.0);
        return pixels;
    }

    qreal ratio;
    // The bare desktop: a click picks the whole monitor.
    platform::FixedWindowStack stack{{}};
    OverlayDriver d;
};

// Formats a size as "WxH", the form the size label is compared against.
QString sizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

TEST(DevicePointer, DragBetweenDevicePixels_CopiesExactlyThoseWithTheLoupeOnTheCorner) {
    for (const Scale& scale : kScales) {
        DeviceOverlay o(scale);
        const QPoint from(101, 53);
        const QPoint to(312, 150);
        o.press(from);
        o.move(to);
        const auto& loupe = o.d.controls().loupe;
        ASSERT_TRUE(loupe.visible()) << scale.name;
        EXPECT_EQ(loupe.color(), o.screen().pixel(to)) << scale.name;
        EXPECT_EQ(o.d.controls().colorLabel.text(),
                  capture::RegionSelection::colorText(o.screen().pixel(to)))
            << scale.name;
        o.release(to);

        // The pixel under the release is excluded, so (101, 53) to (312, 150) is 211 x 97 device
        // pixels.
        const QRect expected(from, to - QPoint(1, 1));
        EXPECT_EQ(o.regionPixels(), expected) << scale.name;
        EXPECT_EQ(o.d.controls().sizeLabel.text(), sizeText(expected.size())) << scale.name;
        EXPECT_EQ(o.d.overlay->copyRectToClipboard(o.regionPixels()), o.screen().copy(expected))
            << scale.name;

        // The loupe's centre at the press is the region's corner.
        DeviceOverlay again(scale);
        again.press(from);
        again.move(from);
        EXPECT_EQ(again.d.controls().loupe.color(), again.screen().pixel(from)) << scale.name;
    }
}

// With no windows in the stack, the click picks the whole monitor. The copy must equal the full
// screen even where the logical size was rounded up past the device size.
TEST(DevicePointer, ClickOnTheBareDesktop_PicksEveryPixelOfTheMonitorAndNoMore) {
    for (const Scale& scale : kScales) {
        DeviceOverlay o(scale);
        const QPoint spot(7, 5);
        o.move(spot);
        o.press(spot);
        o.release(spot);
        EXPECT_EQ(o.regionPixels(), QRect(QPoint(0, 0), scale.pixels)) << scale.name;
        EXPECT_EQ(o.d.controls().sizeLabel.text(), sizeText(scale.pixels)) << scale.name;
        const QImage copy = o.d.overlay->copyRectToClipboard(o.regionPixels());
        EXPECT_EQ(copy, o.screen()) << scale.name;
    }
}

// The first drag makes a 50 x 30 region from (10, 10). Dragging from inside it to the last device
// pixel moves it until its right and bottom edges rest on the monitor's last column and row,
// keeping its size.
TEST(DevicePointer, RegionMovedAgainstTheBottomRight_EndsOnTheMonitorsLastPixel) {
    for (const Scale& scale : kScales) {
        DeviceOverlay o(scale);
        o.press({10, 10});
        o.move({60, 40});
        o.release({60, 40});
        // Grip it and throw it far past the corner: it stops at the edges.
        o.press({20, 20});
        o.move(QPoint(scale.pixels.width() - 1, scale.pixels.height() - 1));
        o.release(QPoint(scale.pixels.width() - 1, scale.pixels.height() - 1));
        const QRect pixels = o.regionPixels();
        EXPECT_EQ(pixels.right(), scale.pixels.width() - 1) << scale.name;
        EXPECT_EQ(pixels.bottom(), scale.pixels.height() - 1) << scale.name;
        EXPECT_EQ(pixels.size(), QSize(50, 30)) << scale.name;
    }
}

TEST(DevicePointer, ArrowKey_MovesTheRegionByOneDevicePixel) {
    for (const Scale& scale : kScales) {
        DeviceOverlay o(scale);
        o.press({101, 53});
        o.move({200, 120});
        o.release({200, 120});
        QTest::keyClick(o.d.overlay.data(), Qt::Key_Right);
        QTest::keyClick(o.d.overlay.data(), Qt::Key_Down, Qt::ControlModifier);
        // The region from (101, 53) to (200, 120) is 99 x 67. Right moves x to 102, and Ctrl+Down
        // keeps the top at 53 while the height grows to 68.
        EXPECT_EQ(o.regionPixels(), QRect(102, 53, 99, 68)) << scale.name;
    }
}

} // namespace
