#pragma once

#include "capture/ToolbarButton.h"

#include <QRgb>
#include <QWidget>
#include <array>
#include <optional>

class QComboBox;
class QLineEdit;

namespace platform {
class MousePointer;
} // namespace platform

namespace capture {

class BarWidget;

// The property bar under the toolbar: the font-size panel (text tool only)
// and the colour panel. swatch(kCurrentSwatch) shows the colour chosen last
// and the text-size box the size. The bar only reports a choice; the overlay
// keeps the colour and size annotations are drawn with.
class PropertyBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwatchCount = 17;
    static constexpr int kCurrentSwatch = 16;
    static constexpr int kLargestTextSize = 200;

    PropertyBar(platform::MousePointer& pointer, QWidget* parent);

    // The colour swatch(kCurrentSwatch) shows.
    QRgb shownColor() const { return m_colors[kCurrentSwatch]; }

    // The text-size box's text as a size in points: a whole number from 1 to
    // kLargestTextSize, or nothing (the box can be typed into).
    static std::optional<int> textSizeOf(const QString& text);

    // Lays the bar out for `tool` next to a toolbar at `toolbar`: below it
    // when the screen has room, otherwise above. Only text has a font panel.
    void layOutForTool(Tool tool, const QRect& toolbar, float screenHeight);

    // Toggles the drop-down list of a combo box.
    static void toggleDropDown(QComboBox* list);

    // Also says so (visibilityChanged), for the second bar that keeps clear.
    void setVisible(bool visible) override;

    // The pointer over the bar's background: the arrow pointer.
    void hoverBackground();
    // The pointer over the colour panel: no swatch is framed.
    void hoverColorPanel();
    // The pointer over a swatch: a palette swatch gets its frame, the
    // current colour's swatch clears them all.
    void hoverSwatch(int index);
    // A release on a swatch, whatever the button: its colour is chosen.
    void chooseSwatch(int index);
    // The drop-down button's face follows the pointer: normal over the font
    // panel, hover over the button, pressed while a press on it opens or
    // closes the list.
    void hoverFontPanel();
    void hoverDropDownButton();
    void pressDropDownButton();
    // A size picked from the list goes into the text-size box.
    void takeListedTextSize();

    QWidget* fontPanel() const;
    QWidget* colorPanel() const;
    QWidget* dropDownButton() const;
    QLineEdit* textSizeEdit() const { return m_textSizeEdit; }
    QComboBox* textSizeList() const { return m_textSizeList; }
    BarWidget* swatch(int index) const { return m_swatches.at(static_cast<std::size_t>(index)); }
    QRgb swatchColor(int index) const { return m_colors.at(static_cast<std::size_t>(index)); }
    // Whether swatch(index) carries the hover frame.
    bool swatchFramed(int index) const { return m_framed.at(static_cast<std::size_t>(index)); }
    enum class ComboFace { Normal, Hover, Pressed };
    // The face dropDownButton shows.
    ComboFace comboFace() const { return m_face; }

signals:
    // A swatch was released on: annotations take its colour from now on.
    void colorChosen(QRgb color);
    // The text-size box changed, picked from the list or typed: the size it
    // now holds, or nothing while its text is no size.
    void textSizeChosen(std::optional<int> points);
    // Shown or hidden, whether or not the overlay is on screen yet.
    void visibilityChanged(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildFontPanel();
    void buildPalette();
    void setComboFace(ComboFace face);
    void removeFrames();

    platform::MousePointer& m_pointer;
    BarWidget* m_fontPanel = nullptr;
    BarWidget* m_dropDownButton = nullptr;
    BarWidget* m_colorPanel = nullptr;
    QLineEdit* m_textSizeEdit = nullptr;
    QComboBox* m_textSizeList = nullptr;
    std::array<BarWidget*, kSwatchCount> m_swatches{};
    std::array<QRgb, kSwatchCount> m_colors{};
    std::array<bool, kSwatchCount> m_framed{};
    ComboFace m_face = ComboFace::Normal;
};

} // namespace capture
