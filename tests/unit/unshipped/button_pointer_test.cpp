/*
 * Drives the button control with mouse events and a fake screen cursor and checks the face it
 * shows, its value and state, and the order of the events it raises. Whether the pointer is over
 * the control comes from what the cursor reports under it; a move event updates this at once, and
 * the tracking timer rechecks it on each tick, so tests that move the cursor without an event wait
 * for a tick. Faces 0, 1 and 2 are normal, hovered and pressed, 3 is disabled, and 4 and 5 are the
 * normal and hovered faces of a toggle that is on.
 */
#include "support/ButtonFixture.h"
#include "support/FakeScreenCursor.h"
#include "unshipped/controls/ButtonControl.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using buttontest::EventLog;
using buttontest::sendMove;
using buttontest::shownButton;
using buttontest::shownFace;
using unshipped::controls::ButtonControl;

namespace {

// Upper bound, in milliseconds, on every wait for a timer tick.
constexpr int kWaitMs = 2000;

// Waits for the tracking timer's first tick, which finds the pointer away
// and stops the timer; tests of the pointer start from there.
void settle(ButtonControl& control) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.Timer1().isActive(); }, kWaitMs));
}

// Polls rather than reads once, because after the cursor moves off or back the face changes only
// at the next timer tick.
bool waitForFace(const ButtonControl& control, int face) {
    return QTest::qWaitFor([&] { return shownFace(control) == face; }, kWaitMs);
}

// The tracking timer runs from creation with a 50 ms interval and raises nothing until its first
// tick.
TEST(ButtonPointer, Creation_RaisesMouseOutOnceAtFirstTickAndStopsTimer) {
    fakes::ScreenCursor cursor; // over none of our windows
    ButtonControl control(cursor);
    EventLog log(control);
    EXPECT_TRUE(control.Timer1().isActive());
    EXPECT_EQ(control.Timer1().interval(), 50);
    EXPECT_TRUE(log.names.isEmpty()) << "nothing is raised before the first tick";

    settle(control);
    EXPECT_EQ(log.names, QStringList{"MouseOut"});
    EXPECT_FALSE(control.state().Hovering);
    // Waiting three more intervals shows the stopped timer raises no second MouseOut.
    QTest::qWait(150);
    EXPECT_EQ(log.names, QStringList{"MouseOut"});
}

TEST(ButtonPointer, PressDragOffDragBackRelease_ShowsFacesAndRaisesEventsInOrder) {
    fakes::ScreenCursor cursor;
    auto control = shownButton(cursor);
    settle(*control);
    EventLog log(*control);
    EXPECT_EQ(shownFace(*control), 0);

    // The move raises MouseMove and then MouseOver, shows the hover face and keeps the timer
    // running to watch for the pointer leaving.
    cursor.setWidgetUnderCursor(control.get());
    sendMove(*control, {10, 10});
    EXPECT_EQ(shownFace(*control), 1);
    EXPECT_TRUE(control->state().Hovering);
    EXPECT_TRUE(control->Timer1().isActive());

    QTest::mousePress(control.get(), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(shownFace(*control), 2);
    EXPECT_TRUE(control->state().Pressed);

    // Held and dragged off: the next tick shows the normal face, but the
    // control stays hovered and raises no MouseOut while the button is down.
    cursor.setWidgetUnderCursor(nullptr);
    sendMove(*control, {60, 10}, Qt::LeftButton);
    EXPECT_TRUE(waitForFace(*control, 0));
    // While the button is held, leaving only changes the face; the control stays hovered and no
    // MouseOut is raised.
    EXPECT_TRUE(control->state().Hovering);
    EXPECT_TRUE(control->Timer1().isActive());

    cursor.setWidgetUnderCursor(control.get());
    sendMove(*control, {10, 10}, Qt::LeftButton);
    EXPECT_TRUE(waitForFace(*control, 2));

    // Releasing over the control raises MouseUp then Click and shows the hover face again.
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(shownFace(*control), 1);
    EXPECT_FALSE(control->state().Pressed);

    cursor.setWidgetUnderCursor(nullptr);
    // The timer stops on the tick that finds the pointer gone; that tick shows face 0 and raises
    // the last MouseOut.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !control->Timer1().isActive(); }, kWaitMs));
    EXPECT_EQ(shownFace(*control), 0);
    EXPECT_FALSE(control->state().Hovering);

    const QStringList expected{"MouseMove", "MouseOver", "MouseDown", "MouseMove",
                               "MouseMove", "MouseUp",   "Click",     "MouseOut"};
    EXPECT_EQ(log.names, expected);
}

// Style 1 makes the control a toggle.
TEST(ButtonPointer, ReleaseOffTheControl_ShowsNormalFaceWithoutClick) {
    fakes::ScreenCursor cursor;
    auto control = shownButton(cursor, 1);
    settle(*control);
    EventLog log(*control);
    cursor.setWidgetUnderCursor(control.get());
    sendMove(*control, {10, 10});
    QTest::mousePress(control.get(), Qt::LeftButton, {}, {10, 10});
    cursor.setWidgetUnderCursor(nullptr);
    sendMove(*control, {60, 10}, Qt::LeftButton);
    // The release happens off the control, so MouseUp is raised but no Click and no toggle.
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, {60, 10});

    EXPECT_EQ(shownFace(*control), 0);
    EXPECT_FALSE(control->Value()) << "only a release over the control toggles";
    // MouseOut comes only with a later timer tick, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.names.contains("MouseOut"); }, kWaitMs));
    const QStringList expected{"MouseMove", "MouseOver", "MouseDown",
                               "MouseMove", "MouseUp",   "MouseOut"};
    EXPECT_EQ(log.names, expected);
}

TEST(ButtonPointer, LeftClickOnToggle_TogglesValueBeforeClick) {
    fakes::ScreenCursor cursor;
    auto control = shownButton(cursor, 1);
    settle(*control);
    cursor.setWidgetUnderCursor(control.get());
    sendMove(*control, {10, 10});
    bool valueAtClick = false;
    int faceAtClick = -1;
    // The handler reads the value and face at the moment Click is raised, to show both already
    // changed by then.
    QObject::connect(control.get(), &ButtonControl::Click, [&] {
        valueAtClick = control->Value();
        faceAtClick = shownFace(*control);
    });

    QTest::mouseClick(control.get(), Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(valueAtClick);
    EXPECT_EQ(faceAtClick, 5) << "hover face of the 'on' set";

    // The second click turns the toggle off, leaving the plain hover face 1.
    QTest::mouseClick(control.get(), Qt::LeftButton, {}, {10, 10});
    EXPECT_FALSE(control->Value());
    EXPECT_EQ(shownFace(*control), 1);
}

// A right press shows no pressed face, and its release raises no Click and leaves the toggle off;
// LastButton records 2 for the right button.
TEST(ButtonPointer, RightClick_RaisesDownAndUpOnlyAndChangesNothing) {
    fakes::ScreenCursor cursor;
    auto control = shownButton(cursor, 1);
    settle(*control);
    cursor.setWidgetUnderCursor(control.get());
    sendMove(*control, {10, 10});
    EventLog log(*control);

    QTest::mousePress(control.get(), Qt::RightButton, {}, {10, 10});
    EXPECT_EQ(shownFace(*control), 1);
    QTest::mouseRelease(control.get(), Qt::RightButton, {}, {10, 10});
    EXPECT_EQ(shownFace(*control), 1);
    EXPECT_FALSE(control->Value());
    EXPECT_EQ(log.names, (QStringList{"MouseDown", "MouseUp"}));
    EXPECT_EQ(control->state().LastButton, 2);
}

// The double-click press raises DBClick instead of a second MouseDown; only a left press shows the
// pressed face 2 at that moment, and only the left button's first click raises Click.
TEST(ButtonPointer, DoubleClick_AlwaysRaisesDBClickButShowsPressedOnlyAfterLeftPress) {
    struct Case {
        Qt::MouseButton button;
        int faceAtDBClick;
        QStringList events;
    };
    const Case cases[] = {
        {Qt::LeftButton, 2, {"MouseDown", "MouseUp", "Click", "DBClick", "MouseUp"}},
        {Qt::RightButton, 1, {"MouseDown", "MouseUp", "DBClick", "MouseUp"}},
        {Qt::MiddleButton, 1, {"MouseDown", "MouseUp", "DBClick", "MouseUp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        fakes::ScreenCursor cursor;
        auto control = shownButton(cursor);
        settle(*control);
        cursor.setWidgetUnderCursor(control.get());
        sendMove(*control, {10, 10});
        EventLog log(*control);
        int faceAtDBClick = -1;
        QObject::connect(control.get(), &ButtonControl::DBClick,
                         [&] { faceAtDBClick = shownFace(*control); });

        QTest::mousePress(control.get(), c.button, {}, {10, 10});
        QTest::mouseRelease(control.get(), c.button, {}, {10, 10});
        QTest::mouseDClick(control.get(), c.button, {}, {10, 10});
        QTest::mouseRelease(control.get(), c.button, {}, {10, 10});

        EXPECT_EQ(faceAtDBClick, c.faceAtDBClick);
        // Every button ends on the hover face once the last release is done.
        EXPECT_EQ(shownFace(*control), 1);
        EXPECT_EQ(log.names, c.events);
    }
}

// The move still reaches the control and raises MouseMove, but another widget is under the cursor,
// so the control counts as not over, shows face 0 and raises no MouseOver.
TEST(ButtonPointer, WindowOverTheControl_CountsAsNotOver) {
    fakes::ScreenCursor cursor;
    auto control = shownButton(cursor);
    settle(*control);
    QWidget cover;
    cursor.setWidgetUnderCursor(&cover);
    EventLog log(*control);

    sendMove(*control, {10, 10});
    EXPECT_FALSE(control->IsMouseOver());
    EXPECT_EQ(shownFace(*control), 0);
    EXPECT_EQ(log.names, QStringList{"MouseMove"});
}

// The MouseDown handler turns the left button into 2, so the control treats the press as a right
// press: no pressed face and Pressed stays false.
TEST(ButtonPointer, MouseDownHandler_ChangedButtonIsWhatTheControlActsOn) {
    fakes::ScreenCursor cursor;
    auto control = shownButton(cursor);
    settle(*control);
    cursor.setWidgetUnderCursor(control.get());
    sendMove(*control, {10, 10});
    QObject::connect(control.get(), &ButtonControl::MouseDown,
                     [](qint16& Button, qint16&, float&, float&) { Button = 2; });
    float x = 0, y = 0;
    QObject::connect(control.get(), &ButtonControl::MouseUp,
                     [&](qint16&, qint16&, float& X, float& Y) {
                         x = X;
                         y = Y;
                     });

    QTest::mousePress(control.get(), Qt::LeftButton, {}, {10, 4});
    EXPECT_EQ(shownFace(*control), 1);
    EXPECT_FALSE(control->state().Pressed);
    QTest::mouseRelease(control.get(), Qt::LeftButton, {}, {10, 4});
    // The release at (10, 4) pixels reports (150, 60), 15 twips per pixel.
    EXPECT_EQ(x, 150.0F) << "positions are in twips";
    EXPECT_EQ(y, 60.0F);
}

// Disabling shows face 3 and sets CurrentState to 3; enabling again shows face 0 because the
// pointer is not over the control.
TEST(ButtonPointer, Disabled_ShowsDisabledFace) {
    fakes::ScreenCursor cursor;
    auto control = shownButton(cursor, 1);
    control->setEnabled(false);
    EXPECT_EQ(shownFace(*control), 3);
    EXPECT_EQ(control->CurrentState(), 3);
    control->setEnabled(true);
    EXPECT_EQ(shownFace(*control), 0);
}

} // namespace
