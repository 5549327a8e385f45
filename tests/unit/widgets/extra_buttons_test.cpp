/*
 * Checks that the back, forward and further extra mouse buttons, and the wheel, do nothing on the
 * capture overlay, its toolbar and property bar, or a pinned picture window. OverlayDriver drives
 * a real overlay with fake services: drag chooses a region, a left click inside readies it to
 * move, and the state, controls and history are read afterwards. Each test sets up a known state
 * and sends extra input. It then checks that region, mode, clipboard writes, snapshot history,
 * image, text size and window size are unchanged and that nothing closed.
 */
#include "app/pins/PinnedPictureView.h"
#include "app/pins/PinnedWindow.h"
#include "capture/BarWidget.h"
#include "capture/PropertyBar.h"
#include "capture/Toolbar.h"
#include "support/FakeServices.h"
#include "support/RegionDriver.h"

#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Back, forward and the buttons past them: X11 buttons 8 and up.
const Qt::MouseButton kExtraButtons[] = {Qt::BackButton, Qt::ForwardButton, Qt::ExtraButton3,
                                         Qt::ExtraButton4};

void wheel(QWidget* target, QPointF at) {
    // One wheel notch, a vertical angle delta of -120, with no button held and no scroll phase.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Every way an extra button or the wheel can reach the overlay, inside and
// outside a region chosen and ready to move.
void useExtraInput(OverlayDriver& d, Qt::MouseButton button) {
    // One point inside the chosen region, which runs from 100, 50 to 180, 110, and one well
    // outside it.
    for (const QPointF at : {QPointF(130, 80), QPointF(300, 300)}) {
        d.click(at, button);
        d.press(at, button);
        d.move(at + QPointF(20, 10));
        d.release(at + QPointF(20, 10), button);
        d.doubleClick(at, button);
        d.release(at, button);
        wheel(d.overlay.data(), at);
    }
}

TEST(ExtraButtons, OnTheOverlay_LeaveTheRegionTheClipboardAndTheOverlayAlone) {
    for (const Qt::MouseButton button : kExtraButtons) {
        OverlayDriver d;
        int pinned = 0;
        // A pin is counted instead of opening a window, so any pin caused by an extra button shows
        // up as a non-zero count.
        d.overlay->context().openPinnedWindow = [&](const QImage&) { ++pinned; };
        d.drag(QPointF(100, 50), QPointF(180, 110));
        d.click(QPointF(130, 80)); // a left press inside: a double-click would pin
        const QRectF region = d.region();
        useExtraInput(d, button);
        EXPECT_FALSE(d.closed) << button;
        EXPECT_EQ(pinned, 0) << button;
        EXPECT_EQ(d.fakes.clipboard.writes(), 0) << button;
        EXPECT_EQ(d.region(), region) << button;
        // The mode stays at Move from the left click, so no extra press started a new region.
        EXPECT_EQ(d.state().region.mode, capture::RegionMode::Move) << button;
        EXPECT_FALSE(d.controls().toolbar.isHidden()) << button;
    }
}

// A side button held through a handle drag: its release never reaches the
// overlay, and the next press must still go where it lands.
TEST(ExtraButtons, HeldThroughAHandleDrag_LeaveTheNextPressWhereItLands) {
    for (const Qt::MouseButton button : kExtraButtons) {
        OverlayDriver d;
        d.drag(QPointF(100, 50), QPointF(180, 110));
        const auto& corner =
            d.controls().handleBoxes[static_cast<std::size_t>(capture::Handle::BottomRight)];
        const QPointF onCorner(corner.left() + 2, corner.top() + 2);
        // This press is never released, so the overlay sees the button held for the rest of the
        // test.
        d.press(QPointF(300, 300), button); // held from here on
        d.drag(onCorner, QPointF(200, 150));
        // Dragging the bottom-right handle to (200, 150) makes the region 100 by 100.
        ASSERT_EQ(d.region(), QRectF(100, 50, 100, 100)) << button;
        d.press(QPointF(400, 300));
        // A left press outside the region must drop it and start a new one, whatever the held
        // button left behind.
        EXPECT_EQ(d.state().region.latestPress, capture::PressOutcome::DroppedRegion) << button;
        EXPECT_EQ(d.state().region.mode, capture::RegionMode::Draw) << button;
        d.release(QPointF(400, 300));
    }
}

TEST(ExtraButtons, WithADrawingTool_RecordNoAnnotationStep) {
    OverlayDriver d;
    d.overlay->show();
    d.drag(QPointF(100, 50), QPointF(300, 200));
    QTest::mouseClick(d.controls().toolbar.button(capture::ToolbarButton::Rectangle),
                      Qt::LeftButton);
    ASSERT_TRUE(d.state().annotation.toolActive);
    // The number of snapshots before the extra input, which any recorded annotation step would
    // change.
    const std::size_t kept = d.overlay->history().snapshots().size();
    const QImage before = d.overlay->surface().image();
    for (const Qt::MouseButton button : kExtraButtons) {
        useExtraInput(d, button);
    }
    EXPECT_EQ(d.overlay->history().snapshots().size(), kept);
    EXPECT_FALSE(d.state().annotation.drawing);
    EXPECT_EQ(d.overlay->surface().image(), before);
    EXPECT_FALSE(d.closed);
}

TEST(ExtraButtons, OnTheBars_ClickNothingAndTheWheelKeepsTheTextSize) {
    OverlayDriver d;
    d.overlay->show();
    d.drag(QPointF(100, 50), QPointF(300, 200));
    QTest::mouseClick(d.controls().toolbar.button(capture::ToolbarButton::Text), Qt::LeftButton);
    capture::PropertyBar* bar = &d.controls().propertyBar;
    ASSERT_TRUE(bar->isVisible());
    const QString size = bar->textSizeEdit()->text();
    const std::optional<int> chosen = d.state().annotation.textSize;
    const capture::ToolbarButton last = d.state().annotation.lastButton;
    for (const Qt::MouseButton button : kExtraButtons) {
        // Undo, exit, copy-and-exit: none may act on an extra button.
        for (const auto which : {capture::ToolbarButton::Undo, capture::ToolbarButton::Exit,
                                 capture::ToolbarButton::CopyAndExit}) {
            // A click with an extra button on each of these toolbar buttons must not undo, exit or
            // copy.
            QTest::mouseClick(d.controls().toolbar.button(which), button);
        }
        QTest::mouseClick(bar->textSizeList(), button);
    }
    // The wheel over the size list must not move it to another size.
    wheel(bar->textSizeList(), QPointF(5, 5));
    EXPECT_EQ(bar->textSizeEdit()->text(), size);
    EXPECT_EQ(d.state().annotation.textSize, chosen);
    EXPECT_EQ(d.state().annotation.lastButton, last);
    EXPECT_FALSE(d.closed);
    EXPECT_EQ(d.fakes.clipboard.writes(), 0);
}

// The wheel zooms a pinned window (pinned_window_test.cpp); only the extra
// buttons are checked here.
TEST(ExtraButtons, OnAPinnedWindow_NeitherShrinkNorOpenTheMenu) {
    fakes::Services services;
    QPointer<app::pins::PinnedWindow> window =
        new app::pins::PinnedWindow(services.services, fakes::noisyPicture(120, 90));
    window->show();
    const QSize full = window->size();
    QWidget* view = window->pictureView();
    for (const Qt::MouseButton button : kExtraButtons) {
        QTest::mouseClick(view, button, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseDClick(view, button, Qt::NoModifier, QPoint(20, 20));
        EXPECT_FALSE(window->isShrunk()) << button;
        EXPECT_EQ(window->size(), full) << button;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << button;
    }
    window->close();
    // Running the deferred deletions here removes the closed window before the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
