#pragma once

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

// The property bar under the toolbar: the font-size panel PicFont
// (text tool only) and the palette PicColor. The colour of Pcolor(16) and the
// text of Text1 are the current annotation colour and text size, read by the
// drawing code at every step.
class PropertyBar : public QWidget {
public:
    static constexpr int kSwatchCount = 17;
    static constexpr int kCurrentSwatch = 16;

    PropertyBar(platform::MousePointer& pointer, QWidget* parent);

    // What annotations are drawn with right now.
    platform::Rgb currentColor() const { return m_colors[kCurrentSwatch]; }
    QString currentTextSize() const;

    // Lays the bar out for the tool button Index next to a toolbar at
    // `toolbar`: below it when the screen has room, otherwise above.
    void layOutForTool(int Index, const QRect& toolbar, float screenHeight);

    // Toggles the drop-down list of a combo box.
    static void OpenCombo(QComboBox* hWnd);

    // Event handlers, named after their controls.
    void Bar_MouseMove();
    void PicColor_MouseMove();
    void Pcolor_MouseMove(int Index);
    void Pcolor_MouseUp(int Index);
    void PicFont_MouseMove();
    void PicCombox_MouseMove();
    void PicCombox_MouseDown();
    void Combo1_Click();

    QWidget* PicFont() const;
    QWidget* PicColor() const;
    QWidget* PicCombox() const;
    QLineEdit* Text1() const { return m_text1; }
    QComboBox* Combo1() const { return m_combo1; }
    BarWidget* Pcolor(int index) const { return m_swatches.at(static_cast<std::size_t>(index)); }
    platform::Rgb PcolorBackColor(int index) const {
        return m_colors.at(static_cast<std::size_t>(index));
    }
    // Whether Pcolor(index) carries the hover frame.
    bool PcolorFramed(int index) const { return m_framed.at(static_cast<std::size_t>(index)); }
    // The face PicCombox shows: 0 normal, 1 hover, 2 pressed.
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
    BarWidget* m_picFont = nullptr;
    BarWidget* m_picCombox = nullptr;
    BarWidget* m_picColor = nullptr;
    QLineEdit* m_text1 = nullptr;
    QComboBox* m_combo1 = nullptr;
    std::array<BarWidget*, kSwatchCount> m_swatches{};
    std::array<platform::Rgb, kSwatchCount> m_colors{};
    std::array<bool, kSwatchCount> m_framed{};
    int m_face = 0;
};

} // namespace capture
