// The button's reactions to the events of its surface, and how Qt's events
// reach them.
#include "unshipped/controls/ButtonControl.h"

#include "unshipped/controls/FrameStrip.h"
#include "unshipped/controls/InputCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace unshipped::controls {

namespace {
// Event coordinates reach the handlers in twips, the surface's unit.
float twips(qreal pixels) {
    return static_cast<float>(pixelsToTwips(pixels));
}
} // namespace

void ButtonControl::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    m_surface.paint(painter, event->rect());
}

void ButtonControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UserControl_Show();
}

void ButtonControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void ButtonControl::mousePressEvent(QMouseEvent* event) {
    // Recorded for every button. The second press of a double-click does not pass through here, so
    // its release finds NoButton and makes no click.
    m_clickButton = event->button();
    UserControl_MouseDown(mouseButtonCode(event->button()), shiftCode(event->modifiers()),
                          twips(event->position().x()), twips(event->position().y()));
}

void ButtonControl::mouseMoveEvent(QMouseEvent* event) {
    UserControl_MouseMove(mouseButtonCode(event->buttons()), shiftCode(event->modifiers()),
                          twips(event->position().x()), twips(event->position().y()));
}

void ButtonControl::mouseReleaseEvent(QMouseEvent* event) {
    // Computed before m_clickButton is cleared; releasing another button while one is held leaves
    // the pending click alone.
    const bool clicked =
        event->button() == m_clickButton && rect().contains(event->position().toPoint());
    if (event->button() == m_clickButton) {
        m_clickButton = Qt::NoButton;
    }
    UserControl_MouseUp(mouseButtonCode(event->button()), shiftCode(event->modifiers()),
                        twips(event->position().x()), twips(event->position().y()));
    // The click comes after the release, so a handler of Click sees the
    // face and Value the release left.
    if (clicked) {
        UserControl_Click();
    }
}

void ButtonControl::mouseDoubleClickEvent(QMouseEvent*) {
    // Qt's default turns the second press into a press as well; here a
    // double-click is its own event, with no MouseDown and, as no press
    // precedes its release, no Click after it.
    UserControl_DblClick();
}

void ButtonControl::keyPressEvent(QKeyEvent* event) {
    UserControl_KeyDown(keyCode(*event), shiftCode(event->modifiers()));
    // Keys with no character give 0 and raise no KeyPress.
    if (const qint16 ascii = keyAscii(*event); ascii != 0) {
        UserControl_KeyPress(ascii);
    }
}

void ButtonControl::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its key down only; the one key up comes when it is
    // let go. Qt sends a release before each repeat, which must not count.
    if (event->isAutoRepeat()) {
        return;
    }
    UserControl_KeyUp(keyCode(*event), shiftCode(event->modifiers()));
}

void ButtonControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    UserControl_GotFocus();
}

void ButtonControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    UserControl_LostFocus();
}

void ButtonControl::UserControl_Initialize() {
    CutFrames();
}

void ButtonControl::UserControl_Show() {
    // Only the first show cuts the strip, using the BackPicture that readProperties set without
    // cutting.
    if (m_state.ShownMarker.isEmpty()) {
        CutFrames();
        m_state.ShownMarker = QStringLiteral("1");
    }
}

void ButtonControl::UserControl_Resize() {
    // With AutoSize on, a picture fixes the size to one cell, whatever size was asked for.
    if (m_state.AutoSize && !m_state.BackPicture.isNull()) {
        resize(FrameWidth(m_state.BackPicture, m_state.Style), FrameHeight(m_state.BackPicture));
    }
    refresh();
}

void ButtonControl::UserControl_Terminate() {
    m_state.Frames.clear();
    m_state.BackPicture = {};
}

void ButtonControl::UserControl_MouseDown(qint16 Button, qint16 Shift, float X, float Y) {
    emit MouseDown(Button, Shift, X, Y);
    // LastButton is what Click and DblClick check later, so a right-button press suppresses the
    // redraw and the event of the click that follows.
    m_state.LastButton = Button;
    if (Button == kLeftButton) {
        cMouseAction(kStatePressed, false);
        m_state.Pressed = true;
    }
}

void ButtonControl::UserControl_MouseMove(qint16 Button, qint16 Shift, float X, float Y) {
    emit MouseMove(Button, Shift, X, Y);
    // Hovering makes MouseOver fire once per entry; only the timer clears it, once the pointer has
    // left.
    if (IsMouseOver() && !m_state.Hovering) {
        cMouseAction(kStateHover, false);
        m_state.Hovering = true;
        m_timer1.start();
        emit MouseOver();
    }
}

void ButtonControl::UserControl_MouseUp(qint16 Button, qint16 Shift, float X, float Y) {
    emit MouseUp(Button, Shift, X, Y);
    if (Button != kLeftButton) {
        return;
    }
    // The toggle flips only when the release lands on the control, and the hover face is forced
    // because Value picks a different cell.
    if (IsMouseOver()) {
        if (m_state.Style == kToggleStyle) {
            m_state.Value = !m_state.Value;
        }
        cMouseAction(kStateHover, true);
    } else {
        cMouseAction(kStateNormal, true);
    }
    m_state.Pressed = false;
}

void ButtonControl::UserControl_Click() {
    // A right-button click still reaches this point but neither redraws nor emits Click.
    if (m_state.LastButton == kLeftButton) {
        refresh();
        emit Click();
    }
}

void ButtonControl::UserControl_DblClick() {
    if (m_state.LastButton == kLeftButton) {
        // Shows the pressed face without setting Pressed; its release still runs
        // UserControl_MouseUp, which redraws and, on a toggle, flips Value.
        cMouseAction(kStatePressed, false);
    }
    emit DBClick();
}

void ButtonControl::UserControl_KeyDown(qint16 KeyCode, qint16 Shift) {
    emit KeyDown(KeyCode, Shift);
    // Enter clicks on key down, so each auto-repeat of a held Enter clicks again; Space only
    // presses here and clicks on key up.
    if (KeyCode == kKeyEnter) {
        if (m_state.Style == kToggleStyle) {
            m_state.Value = !m_state.Value;
        }
        refresh();
        if (!m_state.Hovering) {
            // The focus frame is drawn over the face only while the pointer is off the control.
            DrawFocus();
        }
        emit Click();
    } else if (KeyCode == kKeySpace) {
        cMouseAction(kStatePressed, true);
        if (!m_state.Hovering) {
            DrawFocus();
        }
    }
}

void ButtonControl::UserControl_KeyPress(qint16 KeyAscii) {
    emit KeyPress(KeyAscii);
}

void ButtonControl::UserControl_KeyUp(qint16 KeyCode, qint16 Shift) {
    emit KeyUP(KeyCode, Shift);
    // Only Space acts on release; other keys just raise KeyUP.
    if (KeyCode != kKeySpace) {
        return;
    }
    if (m_state.Style == kToggleStyle) {
        m_state.Value = !m_state.Value;
    }
    refresh();
    if (!m_state.Hovering) {
        DrawFocus();
    }
    emit Click();
}

void ButtonControl::UserControl_GotFocus() {
    refresh();
    // A pressed button gets its face without the focus frame.
    if (!m_state.Pressed) {
        DrawFocus();
    }
}

void ButtonControl::UserControl_LostFocus() {
    refresh();
}

void ButtonControl::Timer1_Timer() {
    if (!IsMouseOver()) {
        // While a press is held, the timer keeps running and Hovering stays set, so leaving and
        // coming back are tracked until the release.
        if (!m_state.Pressed) {
            m_timer1.stop();
            m_state.Hovering = false;
            emit MouseOut();
        }
        cMouseAction(kStateNormal, false);
    }
    // When the pointer is back over the control with the press still held, the pressed face
    // returns.
    if (IsMouseOver() && m_state.Pressed) {
        cMouseAction(kStatePressed, false);
    }
}

} // namespace unshipped::controls
