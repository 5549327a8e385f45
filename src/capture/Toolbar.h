#pragma once

#include "capture/ToolbarButton.h"

#include <QWidget>
#include <array>

namespace platform {
class MousePointer;
} // namespace platform

namespace capture {

class BarWidget;

// The toolbar beside the region: nine 16 x 16 buttons, each named by its
// tooltip, with a hover square behind each. A click only reports which
// button it was; the overlay decides what that does. Placing and showing the
// bar belongs to region selection and the handles.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    Toolbar(platform::MousePointer& pointer, QWidget* parent);

    // The tooltip of a button, which is also the action's or tool's name.
    static QString toolTipText(ToolbarButton button);

    BarWidget* button(ToolbarButton which) const { return m_buttons.at(slot(which)); }
    bool hoverSquareShown(ToolbarButton which) const { return m_hover.at(slot(which)); }

    // A click on a button: reported, nothing more.
    void click(ToolbarButton which);

    // Also says so (visibilityChanged), for the second bar that goes with it.
    void setVisible(bool visible) override;
    // The pointer over a button shows its hover square, and only its.
    void hoverButton(ToolbarButton which);
    // The pointer over the bar's background: the arrow pointer, no square.
    void hoverBackground();

signals:
    void buttonClicked(capture::ToolbarButton which);
    // Shown or hidden, whether or not the overlay is on screen yet.
    void visibilityChanged(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static std::size_t slot(ToolbarButton which) { return static_cast<std::size_t>(which); }
    void hideHoverSquares();

    platform::MousePointer& m_pointer;
    std::array<BarWidget*, kToolbarButtonCount> m_buttons{};
    std::array<bool, kToolbarButtonCount> m_hover{};
};

} // namespace capture
