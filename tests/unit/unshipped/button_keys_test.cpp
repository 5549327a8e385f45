/*
 * Drives the button control with key and focus events and checks the events it raises, in what
 * order, its value, the face it shows and the focus frame drawn into its image. Each test builds a
 * KeyFixture, which shows the control, waits for the tracking timer to stop and can place the fake
 * pointer over it first. Event handlers get key codes by reference, and the tests use this to
 * rewrite a code and see which one the control acts on.
 */
#include "support/ButtonFixture.h"
#include "support/FakeScreenCursor.h"
#include "unshipped/controls/ButtonControl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

using buttontest::EventLog;
using buttontest::sendMove;
using buttontest::shownButton;
using buttontest::shownFace;
using unshipped::controls::ButtonControl;

namespace {

// The focus frame runs 3 pixels inside the border; on a 40 x 30 control its
// corners are (3, 3) and (36, 26), both dots of the frame.
const QPoint kFrameCorner{3, 3};
const QPoint kFarCorner{36, 26};

// Pixel (1, 1) gives the face colour; the frame counts as drawn when both corners hold its inverse
// while (4, 3), beside a corner dot, still holds the face colour, which a solid line or a fully
// inverted image would fail.
bool focusFrameShown(const ButtonControl& control) {
    const QImage image = control.Image().image();
    const QRgb face = image.pixel(1, 1);
    const QRgb inverted = qRgb(255 - qRed(face), 255 - qGreen(face), 255 - qBlue(face));
    return image.pixel(kFrameCorner) == inverted && image.pixel(kFarCorner) == inverted &&
           image.pixel(4, 3) == face;
}

struct KeyFixture {
    explicit KeyFixture(qint32 style, bool hovering) {
        control = shownButton(cursor, style);
        // The first tick of the tracking timer finds the pointer away and stops the timer, so no
        // tick runs during the test and changes the face.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !control->Timer1().isActive(); }, 2000));
        // With hovering, the pointer is placed over the control and a move is sent so the control
        // enters its hovered state before any key.
        if (hovering) {
            cursor.setWidgetUnderCursor(control.get());
            sendMove(*control, {10, 10});
        }
        // The log is made last, so it holds none of the events raised while the fixture was set
        // up.
        log = std::make_unique<EventLog>(*control);
    }
    fakes::ScreenCursor cursor;
    std::unique_ptr<ButtonControl> control;
    std::unique_ptr<EventLog> log;
};

// Style 0 is a plain button and style 1 a toggle; Enter clicks on key down, between KeyDown and
// KeyPress, and only the toggle turns on and shows face 4, while the plain button goes back to
// face 0.
TEST(ButtonKeys, Enter_RaisesClickOnKeyDownAndTogglesOnlyAToggle) {
    for (qint32 style : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        KeyFixture f(style, false);
        QTest::keyPress(f.control.get(), Qt::Key_Return);
        EXPECT_EQ(f.log->names, (QStringList{"KeyDown", "Click", "KeyPress"}));
        EXPECT_EQ(f.control->Value(), style == 1);
        EXPECT_EQ(shownFace(*f.control), style == 1 ? 4 : 0);
        // The key up adds only KeyUP, with no second click.
        QTest::keyRelease(f.control.get(), Qt::Key_Return);
        EXPECT_EQ(f.log->names.size(), 4);
        EXPECT_EQ(f.log->names.last(), "KeyUP");
    }
}

// Space shows the pressed face 2 while held and clicks only on the key up, after KeyUP; the toggle
// changes its value only then.
TEST(ButtonKeys, Space_ShowsPressedOnKeyDownAndClicksOnKeyUp) {
    for (qint32 style : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        KeyFixture f(style, false);
        QTest::keyPress(f.control.get(), Qt::Key_Space);
        EXPECT_EQ(shownFace(*f.control), 2);
        EXPECT_EQ(f.log->names, (QStringList{"KeyDown", "KeyPress"}));
        EXPECT_FALSE(f.control->Value());

        QTest::keyRelease(f.control.get(), Qt::Key_Space);
        EXPECT_EQ(f.log->names, (QStringList{"KeyDown", "KeyPress", "KeyUP", "Click"}));
        EXPECT_EQ(f.control->Value(), style == 1);
        EXPECT_EQ(shownFace(*f.control), style == 1 ? 4 : 0);
    }
}

TEST(ButtonKeys, FocusFrame_DrawnByKeysOnlyWhileNotHovered) {
    struct Step {
        const char* name;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*act)(ButtonControl*);
    };
    const Step steps[] = {
        {"Enter down", [](ButtonControl* c) { QTest::keyPress(c, Qt::Key_Return); }},
        {"Space down", [](ButtonControl* c) { QTest::keyPress(c, Qt::Key_Space); }},
        {"Space up",
         [](ButtonControl* c) {
             QTest::keyPress(c, Qt::Key_Space);
             QTest::keyRelease(c, Qt::Key_Space);
         }},
    };
    for (const Step& step : steps) {
        for (bool hovering : {false, true}) {
            SCOPED_TRACE(testing::Message() << step.name << (hovering ? ", hovered" : ""));
            KeyFixture f(0, hovering);
            step.act(f.control.get());
            // Every key step draws the focus frame unless the pointer is over the control.
            EXPECT_EQ(focusFrameShown(*f.control), !hovering);
        }
    }
}

// Each case gives the code the KeyDown and KeyUP handlers leave behind; 13 acts as Enter and 32 as
// Space, and 0 is ignored.
TEST(ButtonKeys, KeyHandlers_ControlActsOnTheCodeAsTheHandlerLeftIt) {
    struct Case {
        Qt::Key key;
        qint16 downBecomes;
        qint16 upBecomes;
        int clicks;
        int pressedFaceAfterDown;
    };
    // In the last case the key down is swallowed, so no pressed face is shown, yet a key up of 32
    // still clicks.
    const Case cases[] = {
        {Qt::Key_A, 13, 65, 1, 0},    // A turned into Enter clicks
        {Qt::Key_Return, 0, 0, 0, 0}, // Enter swallowed
        {Qt::Key_A, 32, 32, 1, 2},    // A turned into Space presses and clicks
        {Qt::Key_Space, 32, 0, 0, 2}, // Space whose key up is swallowed
        {Qt::Key_Space, 0, 32, 1, 0}, // only the key up counts as Space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "key " << c.key << " -> " << c.downBecomes << "/" << c.upBecomes);
        KeyFixture f(0, false);
        QObject::connect(f.control.get(), &ButtonControl::KeyDown,
                         [&](qint16& KeyCode, qint16&) { KeyCode = c.downBecomes; });
        QObject::connect(f.control.get(), &ButtonControl::KeyUP,
                         [&](qint16& KeyCode, qint16&) { KeyCode = c.upBecomes; });
        QTest::keyPress(f.control.get(), c.key);
        EXPECT_EQ(shownFace(*f.control), c.pressedFaceAfterDown);
        QTest::keyRelease(f.control.get(), c.key);
        EXPECT_EQ(f.log->names.count("Click"), c.clicks);
    }
}

TEST(ButtonKeys, KeyEvents_CarryVirtualKeyCodesShiftAndCharacter) {
    KeyFixture f(0, false);
    qint16 down = 0, up = 0, shift = 0, ascii = 0;
    QObject::connect(f.control.get(), &ButtonControl::KeyDown, [&](qint16& KeyCode, qint16& Shift) {
        down = KeyCode;
        shift = Shift;
    });
    QObject::connect(f.control.get(), &ButtonControl::KeyUP,
                     [&](qint16& KeyCode, qint16&) { up = KeyCode; });
    QObject::connect(f.control.get(), &ButtonControl::KeyPress,
                     [&](qint16& KeyAscii) { ascii = KeyAscii; });
    // code is the virtual key code both KeyDown and KeyUP report, shift is the modifier value
    // KeyDown reports, and ascii is the character KeyPress reports.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        qint16 code, shift, ascii;
    };
    // The keypad Enter reports the same code as Return, and the keypad modifier adds nothing to
    // the shift value; keys with empty text report a character of 0.
    const Case cases[] = {
        {Qt::Key_A, Qt::ShiftModifier, "A", 65, 1, 'A'},
        {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, "", 65, 6, 0},
        {Qt::Key_Return, Qt::NoModifier, "\r", 13, 0, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13, 0, 13},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27, 0, 27},
        {Qt::Key_F5, Qt::NoModifier, "", 116, 0, 0},
        {Qt::Key_Left, Qt::NoModifier, "", 37, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        // The values are reset for each case so none carries over from the case before.
        down = up = shift = ascii = 0;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
        QApplication::sendEvent(f.control.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, c.text);
        QApplication::sendEvent(f.control.get(), &release);
        EXPECT_EQ(down, c.code);
        EXPECT_EQ(up, c.code);
        EXPECT_EQ(shift, c.shift);
        EXPECT_EQ(ascii, c.ascii);
    }
}

// An auto-repeated Space arrives as a repeated release followed by a repeated press.
TEST(ButtonKeys, HeldSpace_RepeatsKeyDownButClicksOnceOnRelease) {
    KeyFixture f(0, false);
    auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(f.control.get(), &event);
    };
    send(QEvent::KeyPress, false);
    // The repeated release raises nothing, the repeated press raises KeyDown and KeyPress again
    // and the face stays pressed, so only the last, real release raises KeyUP and the single
    // Click.
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    EXPECT_EQ(shownFace(*f.control), 2);
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(f.log->names,
              (QStringList{"KeyDown", "KeyPress", "KeyDown", "KeyPress", "KeyUP", "Click"}));
}

// Focus in draws the frame and focus out removes it, leaving face 0.
TEST(ButtonKeys, Focus_GainDrawsFrameUnlessPressedAndLossRemovesIt) {
    KeyFixture f(0, false);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(f.control.get(), &in);
    EXPECT_TRUE(focusFrameShown(*f.control));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f.control.get(), &out);
    EXPECT_FALSE(focusFrameShown(*f.control));
    EXPECT_EQ(shownFace(*f.control), 0);

    // Pressed with the mouse, the control keeps the pressed face 2 on focus in and draws no frame.
    f.cursor.setWidgetUnderCursor(f.control.get());
    QTest::mousePress(f.control.get(), Qt::LeftButton, {}, {10, 10});
    QApplication::sendEvent(f.control.get(), &in);
    EXPECT_EQ(shownFace(*f.control), 2);
    EXPECT_FALSE(focusFrameShown(*f.control));
    // The release puts the button back up before the control is destroyed.
    QTest::mouseRelease(f.control.get(), Qt::LeftButton, {}, {10, 10});
}

} // namespace
