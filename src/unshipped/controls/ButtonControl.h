#pragma once

#include "common/PropertyBag.h"
#include "platform/ScreenCursor.h"
#include "unshipped/Picture.h"
#include "unshipped/controls/ButtonControlState.h"
#include "unshipped/controls/ControlUnits.h"
#include "unshipped/controls/UserControlSurface.h"

#include <QFont>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace unshipped::controls {

// 按钮控件, the owner-drawn push or toggle button. Its face comes from one
// picture, BackPicture: a horizontal strip of equal cells, one per state
// (normal, hover, pressed, disabled; a toggle button has a second set of four
// for Value True). An optional caption is printed centred on top. A 50 ms
// timer follows the pointer so the hover face comes and goes and MouseOver /
// MouseOut are raised; Enter and Space work as on a push button.
//
// The class is ButtonControl because moc cannot parse a class whose name is
// not ASCII; `按钮控件` is an alias of it, and the type name is kept as the
// class info "TypeName".
//
// Events are signals whose arguments are references, as a handler of the
// forms may change its arguments: a handler connected directly (Qt's choice
// for a receiver in the same thread) may assign to them, and the control then
// acts on what the handler left. A queued connection cannot carry them. A
// signal suits here over a handler interface because a container connects
// only the few events it wants, and several parts of it may listen.
class ButtonControl : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("TypeName", "按钮控件")

public:
    // The pointer is read from `cursor` for the hover test; it must outlive
    // the control.
    explicit ButtonControl(platform::ScreenCursor& cursor, QWidget* parent = nullptr);
    ~ButtonControl() override;

    static QString typeName() { return QStringLiteral("按钮控件"); }

    // Properties, in their order of declaration.
    QWidget* hwnd() { return this; }
    qint16 cDrawMode() const { return m_surface.drawMode(); }
    void setCDrawMode(qint16 mode);
    QFont cFont() const { return m_surface.font(); }
    void setCFont(const QFont& font);
    Rgb cForeColor() const { return m_surface.foreColor(); }
    void setCForeColor(Rgb color);
    bool AutoSize() const { return m_state.AutoSize; }
    void setAutoSize(bool autoSize);
    bool Value() const { return m_state.Value; }
    // Only a toggle button (Style 1) takes True; any other stores False.
    void setValue(bool value);
    qint32 Style() const { return m_state.Style; }
    // Clamped to the push (0) and toggle (1) styles.
    void setStyle(qint32 style);
    using QWidget::setStyle;
    const unshipped::Picture& BackPicture() const { return m_state.BackPicture; }
    void setBackPicture(const unshipped::Picture& picture);
    // The control's own setting, whatever its container's. setEnabled hides
    // QWidget's so the face follows; through a QWidget pointer the face
    // changes only at the next redraw.
    bool Enabled() const { return m_surface.enabled(); }
    void setEnabled(bool enabled);
    qint16 cBackStyle() const { return m_surface.backStyle(); }
    void setCBackStyle(qint16 style);
    QString Caption() const { return m_state.Caption; }
    void setCaption(const QString& caption);
    // What draws into the persistent backing image.
    widgets::DrawingSurface& hdc() { return m_surface.deviceContext(); }
    // The persistent backing image.
    unshipped::Picture Image() const { return unshipped::Picture(m_surface.image()); }

    // Draws the face of state `cAction` when it differs from the one last
    // drawn, or in any case when `vComplePaint` is true.
    void cMouseAction(qint32 cAction, bool vComplePaint);

    // The container's property bag: a placed control is read from it after
    // creation and written to it when the container saves.
    void readProperties(const common::PropertyBag& bag);
    void writeProperties(common::PropertyBag& bag) const;

    // True when the window under the pointer is this control's own, so a
    // window lying over the control counts as not over it.
    bool IsMouseOver() const;
    // The state the face should show now.
    qint32 CurrentState() const;

    const ButtonControlState& state() const { return m_state; }
    UserControlSurface& surface() { return m_surface; }
    const QTimer& Timer1() const { return m_timer1; }

signals:
    void Click();
    void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyUP(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseOut();
    void MouseOver();
    void DBClick();
    // The surface's notice that a saved property changed, for the container.
    void PropertyChanged(const QString& PropertyName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Reactions to the surface's events.
    void UserControl_Initialize();
    void UserControl_Show();
    void UserControl_Resize();
    void UserControl_Terminate();
    void UserControl_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void UserControl_MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void UserControl_MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void UserControl_Click();
    void UserControl_DblClick();
    void UserControl_KeyDown(qint16 KeyCode, qint16 Shift);
    void UserControl_KeyPress(qint16 KeyAscii);
    void UserControl_KeyUp(qint16 KeyCode, qint16 Shift);
    void UserControl_GotFocus();
    void UserControl_LostFocus();
    void Timer1_Timer();

    // Drawing and the strip.
    void refresh() { cMouseAction(CurrentState(), true); }
    void DrawButton(qint32 state);
    void PaintFrame();
    unshipped::Picture FramePicture(qint32 state) const;
    void DrawFocus();
    void CutFrames();
    void markChanged(const QString& name) { emit PropertyChanged(name); }

    platform::ScreenCursor& m_cursor;
    UserControlSurface m_surface;
    ButtonControlState m_state;
    QTimer m_timer1;
    // The button whose press on the control may end in a click: a click
    // needs its press and release both on the control, and the release of
    // a double-click makes none.
    Qt::MouseButton m_clickButton = Qt::NoButton;
};

using 按钮控件 = ButtonControl;

} // namespace unshipped::controls
