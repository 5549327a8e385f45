#pragma once

#include "capture/SecondBarButton.h"

#include <QWidget>
#include <vector>

namespace platform {
class MousePointer;
}

namespace capture {

class BarWidget;

// The second bar: the tools of secondBarTools() in a bar of the toolbar's
// look (its background and outline, 16 x 16 icons, a 20 x 20 hover square
// behind the button under the pointer, 25 px from one button to the next).
// As the toolbar does, it only reports a click; the overlay decides what it
// does, and SecondBarPlacement puts it beside the toolbar.
class SecondBar : public QWidget {
    Q_OBJECT
public:
    SecondBar(platform::MousePointer& pointer, QWidget* parent);

    // The bar's size for a number of buttons.
    static QSize sizeFor(int buttons);

    BarWidget* button(SecondBarButton which) const;
    bool hoverSquareShown(SecondBarButton which) const;

    void click(SecondBarButton which);
    void hoverButton(SecondBarButton which);
    void hoverBackground();

signals:
    void buttonClicked(capture::SecondBarButton which);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::size_t slot(SecondBarButton which) const;
    void hideHoverSquare();

    platform::MousePointer& m_pointer;
    std::vector<BarWidget*> m_buttons;
    std::optional<std::size_t> m_hover;
};

} // namespace capture
