/*
 * Two pictures count as equal only when their size, format, device pixel ratio, colour table and
 * every pixel's bytes all match; the result is a gtest assertion result whose message names the
 * first check that failed, or the first pixel that differs, scanning row by row.
 */
#pragma once

#include <QImage>
#include <cstring>
#include <gtest/gtest.h>

// Pictures compared as the snapshot store must keep them: size, format,
// device pixel ratio, colour table and every pixel's bytes (for 32-bit
// formats including the byte Qt ignores in RGB32).
inline ::testing::AssertionResult samePicture(const QImage& actual, const QImage& expected) {
    // Size and format are checked first because the depth and scan line reads below assume both
    // pictures share one layout.
    if (actual.size() != expected.size() || actual.format() != expected.format()) {
        return ::testing::AssertionFailure()
               << "size or format differ: " << actual.width() << "x" << actual.height() << " f"
               << actual.format() << " vs " << expected.width() << "x" << expected.height() << " f"
               << expected.format();
    }
    if (actual.devicePixelRatio() != expected.devicePixelRatio()) {
        return ::testing::AssertionFailure() << "device pixel ratio " << actual.devicePixelRatio()
                                             << " vs " << expected.devicePixelRatio();
    }
    if (actual.colorTable() != expected.colorTable()) {
        return ::testing::AssertionFailure() << "colour tables differ";
    }
    // Below 8 bits several pixels share a byte, so such pictures compare pixel indices rather than
    // bytes.
    const int depth = expected.depth();
    for (int y = 0; y < expected.height(); ++y) {
        if (depth < 8) {
            for (int x = 0; x < expected.width(); ++x) {
                if (actual.pixelIndex(x, y) != expected.pixelIndex(x, y)) {
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
                }
            }
            continue;
        }
        // For example, 32 bits gives 4 bytes per pixel and 24 bits gives 3, so the byte left
        // unused in RGB32 is compared too.
        const int bytesPerPixel = depth / 8;
        const uchar* a = actual.constScanLine(y);
        const uchar* e = expected.constScanLine(y);
        // Only width times bytes per pixel is compared, so padding at the end of a scan line never
        // counts; a row that matches skips the search below.
        if (std::memcmp(a, e, static_cast<size_t>(expected.width()) * bytesPerPixel) == 0) {
            continue;
        }
        // The row differs, so this finds the first pixel that differs and names it in the message.
        for (int x = 0; x < expected.width(); ++x) {
            if (std::memcmp(a + x * bytesPerPixel, e + x * bytesPerPixel, bytesPerPixel) != 0) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}
