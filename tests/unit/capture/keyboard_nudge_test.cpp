/*
 * Tests the two keyboard-nudge helpers without any window. nudgeForKey turns an arrow key and its
 * modifiers into a Move or Resize step, or into no nudge. nudgeRegion applies that step to a
 * rectangle and keeps the result inside a screen size. The first test fixes the key table and the
 * second fixes the clamping rules.
 */
#include "capture/KeyboardNudge.h"

#include <gtest/gtest.h>

namespace {

using capture::Nudge;
using capture::nudgeForKey;
using capture::NudgeKind;
using capture::nudgeRegion;

// Shift makes the step ten pixels instead of one, and Control turns a move into a resize.
// KeypadModifier is ignored, so Down with it still moves by one.
TEST(KeyboardNudge, Keys_MapToMovesAndResizesOfOneOrTen) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        NudgeKind kind;
        QPoint delta;
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, NudgeKind::Move, {-1, 0}},
        {Qt::Key_Right, Qt::NoModifier, NudgeKind::Move, {1, 0}},
        {Qt::Key_Up, Qt::NoModifier, NudgeKind::Move, {0, -1}},
        {Qt::Key_Down, Qt::KeypadModifier, NudgeKind::Move, {0, 1}},
        {Qt::Key_Left, Qt::ShiftModifier, NudgeKind::Move, {-10, 0}},
        {Qt::Key_Right, Qt::ControlModifier, NudgeKind::Resize, {1, 0}},
        {Qt::Key_Up, Qt::ControlModifier, NudgeKind::Resize, {0, -1}},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, NudgeKind::Resize, {0, 10}},
    };
    for (const auto& c : cases) {
        const auto nudge = nudgeForKey(c.key, c.modifiers);
        ASSERT_TRUE(nudge.has_value()) << c.key;
        EXPECT_EQ(nudge->kind, c.kind) << c.key;
        EXPECT_EQ(nudge->delta, c.delta) << c.key;
    }
    // Keys other than arrows give an empty optional. Alt or Meta gives no nudge either, even when
    // Control is also held.
    EXPECT_FALSE(nudgeForKey(Qt::Key_A, Qt::NoModifier));
    EXPECT_FALSE(nudgeForKey(Qt::Key_Left, Qt::AltModifier));
    EXPECT_FALSE(nudgeForKey(Qt::Key_Left, Qt::MetaModifier | Qt::ControlModifier));
}

// On the 800x600 screen, a move is clamped and keeps its size: 695 + 10 would put the right edge
// at 805, so x stops at 800 - 100 = 700. A resize moves only the right or bottom edge: 545 + 60
// would pass 600, so the height stops at 55. Shrinking stops at 1x1, and a region that fills the
// screen cannot move.
TEST(KeyboardNudge, Region_IsClampedToTheScreen) {
    const QSize screen(800, 600);
    const struct {
        const char* name;
        QRect region;
        Nudge nudge;
        QRect expected;
    } cases[] = {
        {"move right", {10, 10, 100, 50}, {NudgeKind::Move, {1, 0}}, {11, 10, 100, 50}},
        {"move left at the edge", {0, 10, 100, 50}, {NudgeKind::Move, {-1, 0}}, {0, 10, 100, 50}},
        {"move by 10 stops at the edge",
         {5, 10, 100, 50},
         {NudgeKind::Move, {-10, 0}},
         {0, 10, 100, 50}},
        {"move right stops with the size kept",
         {695, 10, 100, 50},
         {NudgeKind::Move, {10, 0}},
         {700, 10, 100, 50}},
        {"move down at the bottom",
         {10, 550, 100, 50},
         {NudgeKind::Move, {0, 1}},
         {10, 550, 100, 50}},
        {"grow right", {10, 10, 100, 50}, {NudgeKind::Resize, {1, 0}}, {10, 10, 101, 50}},
        {"grow down stops at the bottom",
         {10, 545, 100, 50},
         {NudgeKind::Resize, {0, 10}},
         {10, 545, 100, 55}},
        {"shrink left", {10, 10, 100, 50}, {NudgeKind::Resize, {-10, 0}}, {10, 10, 90, 50}},
        {"shrink never below a pixel",
         {10, 10, 5, 3},
         {NudgeKind::Resize, {-10, -10}},
         {10, 10, 1, 1}},
        {"whole screen stays", {0, 0, 800, 600}, {NudgeKind::Move, {1, 1}}, {0, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nudgeRegion(c.region, c.nudge, screen), c.expected) << c.name;
    }
}

} // namespace
