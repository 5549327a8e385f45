#include "capture/WindowPicking.h"

#include <gtest/gtest.h>

namespace {

using capture::windowRectUnderPointer;

// The second of two 1000 x 800 monitors side by side, and a desktop of
// three overlapping windows on it, lowest first; the last one hangs over the
// monitor's right and bottom edges, the first one over its left edge.
const QRect kMonitor(1000, 0, 1000, 800);
const std::vector<QRect> kStack = {
    QRect(900, 100, 400, 300),  // a: starts on the first monitor
    QRect(1200, 200, 300, 300), // b: above a where they overlap
    QRect(1700, 600, 500, 400), // c: runs off the right and bottom
};

TEST(WindowPicking, PointerOverWindows_PicksTheTopmostFrameCutToTheMonitor) {
    const struct {
        const char* name;
        QPoint pointer;
        QRect expected; // in the monitor's own coordinates
    } cases[] = {
        {"only a, cut at the monitor's left edge", {1050, 150}, {0, 100, 300, 300}},
        {"a and b overlap: b is above", {1250, 250}, {200, 200, 300, 300}},
        {"b's last pixel", {1499, 499}, {200, 200, 300, 300}},
        {"one past b's right edge, inside nothing", {1500, 450}, {0, 0, 1000, 800}},
        {"c, cut at right and bottom", {1800, 700}, {700, 600, 300, 200}},
        {"bare desktop", {1600, 50}, {0, 0, 1000, 800}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowRectUnderPointer(kStack, kMonitor, c.pointer), c.expected) << c.name;
    }
}

TEST(WindowPicking, EmptyStack_PicksTheWholeMonitor) {
    EXPECT_EQ(windowRectUnderPointer({}, kMonitor, QPoint(1500, 400)), QRect(0, 0, 1000, 800));
}

TEST(WindowPicking, WindowOnAnotherMonitor_IsNeverPicked) {
    // The part of a that lies on the first monitor is not on this one, even
    // for a pointer given there.
    EXPECT_EQ(windowRectUnderPointer(kStack, kMonitor, QPoint(950, 150)), QRect(0, 0, 1000, 800));
}

} // namespace
