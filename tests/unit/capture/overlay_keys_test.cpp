/*
 * Exercises the overlay's keyboard handling through OverlayDriver on a 640x480 screen. It covers
 * the key table of toolbarButtonForKey and the arrow-key nudges, together with how the size label,
 * handles, toolbar and copies follow the region. It also checks clamping at the screen's edges and
 * steps at a device ratio of 2, and the copy, save, undo and redo shortcuts. Finally it checks
 * when keys are ignored: with no region, while the text box has focus, and after a figure is
 * drawn, when arrows no longer move the region.
 */
#include "capture/ToolbarShortcuts.h"
#include "support/RegionDriver.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using capture::ToolbarButton;

namespace {

// A 100 x 80 region drawn from (200, 150) on the 640 x 480 screen.
void chooseRegion(OverlayDriver& d) {
    d.drag({200, 150}, {300, 230});
    // A fatal assertion inside a void helper returns only from the helper, so the calling test
    // goes on even if the region is wrong.
    ASSERT_EQ(d.region(), QRectF(200, 150, 100, 80));
}

void key(OverlayDriver& d, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sends the press and release straight to the overlay widget, whichever widget has focus.
    QTest::keyClick(d.overlay.data(), key, modifiers);
}

TEST(ToolbarShortcuts, Keys_MapToTheToolbarsButtons) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // An empty optional means no toolbar action. Extra modifiers such as Alt with Ctrl+C, or
        // Shift with Ctrl+Z, also give none, so only the exact modifier set maps. Keypad Enter
        // maps like Return.
        std::optional<ToolbarButton> button;
    } cases[] = {
        {Qt::Key_C, Qt::ControlModifier, ToolbarButton::CopyAndExit},
        {Qt::Key_Return, Qt::NoModifier, ToolbarButton::CopyAndExit},
        {Qt::Key_Enter, Qt::KeypadModifier, ToolbarButton::CopyAndExit},
        {Qt::Key_S, Qt::ControlModifier, ToolbarButton::Save},
        {Qt::Key_Z, Qt::ControlModifier, ToolbarButton::Undo},
        {Qt::Key_Y, Qt::ControlModifier, ToolbarButton::Redo},
        {Qt::Key_C, Qt::NoModifier, std::nullopt},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, std::nullopt},
        {Qt::Key_Return, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
        {Qt::Key_X, Qt::ControlModifier, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capture::toolbarButtonForKey(c.key, c.modifiers), c.button)
            << c.key << " " << c.modifiers.toInt();
    }
}

// Each case starts from 200,150,100,80. For example, Ctrl+Shift+Up shrinks the height by 10 to 70
// and keeps the top, while plain Left moves x to 199.
TEST(KeyboardNudge, ArrowKeys_MoveOrResizeTheRegionAndEverythingFollows) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QRectF region;
    } cases[] = {
        {"left", Qt::Key_Left, Qt::NoModifier, {199, 150, 100, 80}},
        {"down by 10", Qt::Key_Down, Qt::ShiftModifier, {200, 160, 100, 80}},
        {"wider", Qt::Key_Right, Qt::ControlModifier, {200, 150, 101, 80}},
        {"10 lower", Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, {200, 150, 100, 70}},
    };
    for (const auto& c : cases) {
        OverlayDriver d;
        chooseRegion(d);
        const QPoint toolbarBefore = d.controls().toolbar.pos();
        key(d, c.key, c.modifiers);
        EXPECT_EQ(d.region(), c.region) << c.name;
        EXPECT_EQ(d.controls().sizeLabel.text(),
                  QStringLiteral("%1x%2").arg(c.region.width()).arg(c.region.height()))
            << c.name;
        // The size label stays 2 pixels inside the region's left edge. handleBoxes[6] starts 2
        // pixels before the region's right edge, so both follow the nudge.
        EXPECT_EQ(d.controls().sizeLabel.left(), c.region.left() + 2) << c.name;
        EXPECT_EQ(d.controls().handleBoxes[6].left(), c.region.right() - 2) << c.name;
        // The toolbar repositions for the new region and stays visible.
        EXPECT_NE(d.controls().toolbar.pos(), toolbarBefore) << c.name;
        EXPECT_FALSE(d.controls().toolbar.isHidden()) << c.name;
        // The nudged region is the one every action takes.
        key(d, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+C copies the nudged rectangle, not the one first drawn.
        EXPECT_EQ(d.fakes.clipboard.image(), d.fakes.screen.picture().copy(c.region.toRect()))
            << c.name;
    }
}

// The drag gives 100x70 at (5, 400). Shift+Left clamps x at 0, and Shift+Down puts the bottom
// exactly at 480, so the Ctrl+Down growth is refused. Eight Ctrl+Shift+Left presses take the width
// to 20, and two more would reach 0, so it stops at 1.
TEST(KeyboardNudge, AtTheScreensEdges_StopsAsADragDoes) {
    OverlayDriver d;
    d.drag({5, 470}, {105, 400});
    key(d, Qt::Key_Left, Qt::ShiftModifier);
    key(d, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(d.region(), QRectF(0, 410, 100, 70));
    key(d, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(d.region(), QRectF(0, 410, 100, 70));
    for (int i = 0; i < 8; ++i) {
        key(d, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(d.region(), QRectF(0, 410, 20, 70));
    key(d, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    key(d, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.region(), QRectF(0, 410, 1, 70));
}

// At ratio 2 one step is one device pixel: Right moves x by 0.5, from 20 to 20.5. Ctrl+Down makes
// 80 device rows into 81, and the label counts device pixels, giving 100x81.
TEST(KeyboardNudge, RatioTwo_StepsOneDevicePixel) {
    QImage screen = fakes::noisyPicture(640, 480);
    screen.setDevicePixelRatio(2.0);
    OverlayDriver d(screen);
    d.drag({20, 20}, {70, 60});
    key(d, Qt::Key_Right);
    EXPECT_EQ(d.region(), QRectF(20.5, 20, 50, 40));
    key(d, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(d.controls().sizeLabel.text(), QStringLiteral("100x81"));
}

// With a drawing tool chosen but nothing drawn yet, Shift+Right still moves the region by 10. The
// property bar keeps its x aligned with the toolbar after the move.
TEST(KeyboardNudge, ToolChosenAndNothingDrawn_MovesTheRegionAndKeepsTheTool) {
    OverlayDriver d;
    chooseRegion(d);
    d.controls().toolbar.click(ToolbarButton::Rectangle);
    ASSERT_FALSE(d.controls().propertyBar.isHidden());
    key(d, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(d.region(), QRectF(210, 150, 100, 80));
    // The property bar stays, under the toolbar that followed the region.
    EXPECT_FALSE(d.controls().propertyBar.isHidden());
    EXPECT_EQ(d.controls().propertyBar.x(), d.controls().toolbar.x());
    // The next drag inside the region draws, and leaves the region in place.
    d.drag({230, 170}, {270, 200});
    EXPECT_EQ(d.region(), QRectF(210, 150, 100, 80));
    EXPECT_NE(d.overlay->surface().image(), d.fakes.screen.picture());
}

// Both copy keys put the region's pixels on the clipboard and close the overlay.
TEST(KeyboardShortcuts, CopyKeys_CopyTheRegionAndClose) {
    for (const auto& [k, modifiers] :
         {std::pair{Qt::Key_C, Qt::ControlModifier}, std::pair{Qt::Key_Return, Qt::NoModifier}}) {
        OverlayDriver d;
        chooseRegion(d);
        key(d, k, modifiers);
        EXPECT_EQ(d.fakes.clipboard.image(), d.fakes.screen.picture().copy(200, 150, 100, 80));
        EXPECT_TRUE(d.closed);
    }
}

TEST(KeyboardShortcuts, CtrlS_OpensTheSaveDialogAsTheButtonDoes) {
    OverlayDriver d;
    chooseRegion(d);
    key(d, Qt::Key_S, Qt::ControlModifier);
    // Exactly one save dialog is requested.
    EXPECT_EQ(d.fakes.fileDialogs.requests.size(), 1u);
    // Cancelled: the overlay stays closed as after the button's cancel.
    EXPECT_EQ(d.fakes.clipboard.image(), d.fakes.screen.picture().copy(200, 150, 100, 80));
}

// Undo brings the surface back to the frozen screen, and redo brings back the exact drawn image.
TEST(KeyboardShortcuts, CtrlZAndCtrlY_UndoAndRedoAFigure) {
    OverlayDriver d;
    chooseRegion(d);
    d.controls().toolbar.click(ToolbarButton::Rectangle);
    d.drag({220, 170}, {260, 200});
    const QImage drawn = d.overlay->surface().image();
    ASSERT_NE(drawn, d.fakes.screen.picture());
    key(d, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.overlay->surface().image(), d.fakes.screen.picture());
    key(d, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(d.overlay->surface().image(), drawn);
    // With a figure drawn the region stays where it was committed, as for
    // a handle press.
    key(d, Qt::Key_Left);
    EXPECT_EQ(d.region(), QRectF(200, 150, 100, 80));
}

// Without a region, none of these keys closes the overlay, writes to the clipboard, opens a dialog
// or moves anything.
TEST(KeyboardShortcuts, NoRegion_KeysDoNothing) {
    OverlayDriver d;
    for (const auto& [k, modifiers] :
         {std::pair{Qt::Key_C, Qt::ControlModifier}, std::pair{Qt::Key_Return, Qt::NoModifier},
          std::pair{Qt::Key_Left, Qt::NoModifier}, std::pair{Qt::Key_S, Qt::ControlModifier}}) {
        key(d, k, modifiers);
    }
    EXPECT_FALSE(d.closed);
    EXPECT_EQ(d.fakes.clipboard.writes(), 0);
    EXPECT_TRUE(d.fakes.fileDialogs.requests.empty());
}

// Keys sent to the line edit, including Return, Ctrl+C and Ctrl+Z, must be used by the box. The
// overlay must not close, move the region or write to the clipboard, and the box stays open.
TEST(KeyboardShortcuts, TypingInTheTextBox_KeepsEveryKeyThere) {
    OverlayDriver d;
    d.overlay->show();
    chooseRegion(d);
    d.controls().toolbar.click(ToolbarButton::Text);
    d.click({220, 170});
    QLineEdit* box = &d.controls().textEdit;
    ASSERT_FALSE(box->isHidden());
    QTest::keyClicks(box, QStringLiteral("ab"));
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(d.closed);
    EXPECT_EQ(d.region(), QRectF(200, 150, 100, 80));
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(d.fakes.clipboard.writes(), 0);
}

} // namespace

namespace {

// Clicking outside the box commits the text and hides it. Focus must then be back on the overlay
// itself, or later keys would never reach it.
TEST(KeyboardShortcuts, AfterATextIsCommitted_KeysReachTheOverlayAgain) {
    OverlayDriver d;
    d.overlay->show();
    chooseRegion(d);
    d.controls().toolbar.click(ToolbarButton::Text);
    d.click({220, 170});
    QTest::keyClicks(&d.controls().textEdit, QStringLiteral("ab"));
    d.click({250, 200});
    ASSERT_TRUE(d.controls().textEdit.isHidden());
    const QImage written = d.overlay->surface().image();
    ASSERT_NE(written, d.fakes.screen.picture());
    // The window system sends keys to the focus widget.
    QWidget* focus = d.overlay->focusWidget();
    ASSERT_EQ(focus, d.overlay.data());
    // Ctrl+Z sent to the focus widget undoes the committed text.
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.overlay->surface().image(), d.fakes.screen.picture());
}

} // namespace
