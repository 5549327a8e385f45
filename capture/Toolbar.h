#pragma once

#include <QString>
#include <QWidget>
#include <array>

namespace capture {

class BarWidget;
struct OverlayContext;

// The toolbar beside the region: nine 16 x 16 buttons button(0..8),
// each named by its tooltip, with a hover square Shape3(i) behind each.
// Placing and showing it belongs to region selection and the handles.
class Toolbar : public QWidget {
public:
    static constexpr int kButtonCount = 9;

    Toolbar(OverlayContext& context, QWidget* parent);

    // The tooltip of button(index), which is also the action's or tool's name.
    static QString toolTipText(int index);

    BarWidget* button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }
    // Whether the hover square Shape3(index) is shown.
    bool Shape3Visible(int index) const { return m_hover.at(static_cast<std::size_t>(index)); }

    void Button_Click(int Index);
    void Button_MouseMove(int Index);
    void Bar_MouseMove();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void layOutAndToggleBar(int Index);
    void copyAndExit();
    void saveAndExit();
    void hideHoverSquares();

    OverlayContext& m_context;
    std::array<BarWidget*, kButtonCount> m_buttons{};
    std::array<bool, kButtonCount> m_hover{};
};

} // namespace capture
