#pragma once

#include "capture/ToolbarButton.h"
#include "platform/Units.h"

#include <QString>
#include <QWidget>
#include <array>

class QComboBox;
class QLineEdit;

namespace platform {
class MousePointer;
}

namespace capture {

class BarWidget;

// The property bar under the toolbar: the font-size panel (text tool only)
// and the colour panel. The colour of swatch(kCurrentSwatch) and the text of
// the text-size box are the current annotation colour and text size, read by the
// drawing code at every step.
class PropertyBar : public QWidget {
public:
    static constexpr int kSwatchCount = 17;
    static constexpr int kCurrentSwatch = 16;

    PropertyBar(platform::MousePointer& pointer, QWidget* parent);

    // What annotations are drawn with right now.
    platform::Rgb currentColor() const { return m_colors[kCurrentSwatch]; }
    QString currentTextSize() const;

    // Lays the bar out for `tool` next to a toolbar at `toolbar`: below it
    // when the screen has room, otherwise above. Only text has a font panel.
    void layOutForTool(Tool tool, const QRect& toolbar, float screenHeight);

    // Toggles the drop-down list of a combo box.
    static void toggleDropDown(QComboBox* list);

    // Event handlers, named after their controls.
    void Bar_MouseMove();
    void ColorPanel_MouseMove();
    void Swatch_MouseMove(int Index);
    void Swatch_MouseUp(int Index);
    void FontPanel_MouseMove();
    void DropDownButton_MouseMove();
    void DropDownButton_MouseDown();
    void TextSizeList_Click();

    QWidget* fontPanel() const;
    QWidget* colorPanel() const;
    QWidget* dropDownButton() const;
    QLineEdit* textSizeEdit() const { return m_textSizeEdit; }
    QComboBox* textSizeList() const { return m_textSizeList; }
    BarWidget* swatch(int index) const { return m_swatches.at(static_cast<std::size_t>(index)); }
    platform::Rgb swatchColor(int index) const {
        return m_colors.at(static_cast<std::size_t>(index));
    }
    // Whether swatch(index) carries the hover frame.
    bool swatchFramed(int index) const { return m_framed.at(static_cast<std::size_t>(index)); }
    // The face dropDownButton shows: 0 normal, 1 hover, 2 pressed.
    int comboFace() const { return m_face; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildFontPanel();
    void buildPalette();
    void setComboFace(int face);
    void removeFrames();

    platform::MousePointer& m_pointer;
    BarWidget* m_fontPanel = nullptr;
    BarWidget* m_dropDownButton = nullptr;
    BarWidget* m_colorPanel = nullptr;
    QLineEdit* m_textSizeEdit = nullptr;
    QComboBox* m_textSizeList = nullptr;
    std::array<BarWidget*, kSwatchCount> m_swatches{};
    std::array<platform::Rgb, kSwatchCount> m_colors{};
    std::array<bool, kSwatchCount> m_framed{};
    int m_face = 0;
};

} // namespace capture
