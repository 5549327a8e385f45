#include "platform/wayland/MonitorPicture.h"
#include "platform/wayland/ShmFrame.h"
#include "platform/wayland/WlrScreencopy.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::wayland::ShmFrameLayout;

// wl_shm format codes as compositors send them.
constexpr std::uint32_t kArgb8888 = 0;
constexpr std::uint32_t kXrgb8888 = 1;
constexpr std::uint32_t kXbgr8888 = 0x34324258; // 'XB24'
constexpr std::uint32_t kRgb565 = 0x36314752;   // 'RG16'

// A 3 x 2 frame whose rows are `stride` bytes, filled with distinct pixels,
// written in the byte order `format` has in memory.
struct FrameMemory {
    std::vector<uchar> bytes;
    ShmFrameLayout layout;
    int cleanups = 0;

    FrameMemory(std::uint32_t format, int stride, bool yInverted = false) {
        layout = {format, 3, 2, stride, yInverted};
        bytes.assign(std::size_t(stride) * 2, 0xee); // the padding shows if read
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                uchar* pixel = &bytes[std::size_t(y * stride + x * 4)];
                const uchar r = uchar(40 * x + 1), g = uchar(100 * y + 2), b = uchar(7 * x + y);
                // XRGB/ARGB: B, G, R, X in memory; XBGR: R, G, B, X. The top
                // byte is left as compositors may leave it: not 0xff.
                const bool bgr = format == kXbgr8888;
                pixel[0] = bgr ? r : b;
                pixel[1] = g;
                pixel[2] = bgr ? b : r;
                pixel[3] = 0x12;
            }
        }
    }
    static void count(void* info) { ++static_cast<FrameMemory*>(info)->cleanups; }
    QImage picture() {
        return platform::wayland::pictureFromShmFrame(bytes.data(), layout, &FrameMemory::count,
                                                      this);
    }
    static QRgb expected(int x, int y) { return qRgb(40 * x + 1, 100 * y + 2, 7 * x + y); }
};

void expectPixels(const QImage& picture, bool yInverted) {
    ASSERT_EQ(picture.size(), QSize(3, 2));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(picture.pixel(x, y), FrameMemory::expected(x, yInverted ? 1 - y : y))
                << x << "," << y;
            // Opaque in the bytes themselves, which the overlay copies.
            EXPECT_EQ(qAlpha(reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x]), 255);
        }
    }
}

TEST(ShmFrame, EachReadableFormat_GivesTheUprightOpaquePicture) {
    const struct {
        const char* name;
        std::uint32_t format;
        int stride;
        bool yInverted;
        bool inPlace;
    } cases[] = {
        {"xrgb", kXrgb8888, 12, false, true},
        {"argb", kArgb8888, 12, false, true},
        {"xrgb with padded rows", kXrgb8888, 16, false, true},
        // Turned upright into a copy of its own.
        {"xrgb bottom row first", kXrgb8888, 12, true, false},
        {"xbgr", kXbgr8888, 16, false, false},
        {"xbgr bottom row first", kXbgr8888, 12, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameMemory memory(c.format, c.stride, c.yInverted);
        {
            const QImage picture = memory.picture();
            expectPixels(picture, c.yInverted);
            // The compositor's memory is the picture, or already given back.
            EXPECT_EQ(picture.constBits() == memory.bytes.data(), c.inPlace);
            EXPECT_EQ(memory.cleanups, c.inPlace ? 0 : 1);
        }
        EXPECT_EQ(memory.cleanups, 1);
    }
}

TEST(ShmFrame, UnreadableFrame_IsNullAndGivesTheMemoryBack) {
    const struct {
        const char* name;
        std::uint32_t format;
        int stride;
    } cases[] = {
        {"16-bit format", kRgb565, 12},
        {"rows shorter than the width", kXrgb8888, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameMemory memory(c.format, 12);
        memory.layout.stride = c.stride;
        EXPECT_TRUE(memory.picture().isNull());
        EXPECT_EQ(memory.cleanups, 1);
    }
    EXPECT_FALSE(platform::wayland::isReadableShmFormat(kRgb565));
}

TEST(WaylandOutputs, MonitorIsFoundByNameElseByPlace) {
    const std::vector<platform::wayland::WaylandOutput> outputs{
        {QStringLiteral("HEADLESS-1"), QPoint(0, 0), 0},
        {QStringLiteral("HEADLESS-2"), QPoint(1920, 0), 0},
        {QString(), QPoint(0, 1080), 0},
        {QString(), QPoint(0, 1080), 0},
    };
    const struct {
        const char* name;
        platform::Monitor monitor;
        int expected;
    } cases[] = {
        {"by name",
         {QStringLiteral("HEADLESS-2"), QRect(1920, 0, 800, 600), 1.0, QSize(800, 600)},
         1},
        // Qt named it otherwise: the place tells.
        {"by place", {QStringLiteral("Other"), QRect(1920, 0, 800, 600), 1.0, QSize(800, 600)}, 1},
        {"nowhere", {QStringLiteral("Other"), QRect(5, 5, 800, 600), 1.0, QSize(800, 600)}, -1},
        // Mirrored outputs share a place: neither is surely the monitor.
        {"two at one place",
         {QStringLiteral("Other"), QRect(0, 1080, 800, 600), 1.0, QSize(800, 600)},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::wayland::findWaylandOutput(outputs, c.monitor), c.expected);
    }
}

TEST(MonitorPicture, PictureIsFittedToTheMonitorsDevicePixels) {
    const platform::Monitor monitor{QStringLiteral("m"), QRect(0, 0, 40, 30), 2.0, QSize(80, 60)};
    const struct {
        const char* name;
        QSize drawn;
        bool samePixels;
    } cases[] = {
        {"as the compositor wrote it", QSize(80, 60), true},
        {"a pixel over, from rounding", QSize(81, 60), false},
        // Scale 1.5 drawn at 60 x 45 where Qt shows the monitor at ratio 2.
        {"a fractional scale", QSize(60, 45), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage drawn(c.drawn, QImage::Format_RGB32);
        drawn.fill(Qt::darkCyan);
        const uchar* bits = drawn.constBits();
        const QImage fitted = platform::wayland::fitToMonitor(std::move(drawn), monitor);
        EXPECT_EQ(fitted.size(), QSize(80, 60));
        EXPECT_EQ(fitted.devicePixelRatio(), 2.0);
        EXPECT_EQ(fitted.constBits() == bits, c.samePixels);
        EXPECT_EQ(fitted.pixel(79, 59), QColor(Qt::darkCyan).rgb());
    }
}

} // namespace
