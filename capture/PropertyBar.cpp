/*
 * Builds the property bar from owner-drawn BarWidget children. The font panel holds a drop-down
 * face, a hidden combo list and an edit box that carries the text size. The colour panel holds
 * sixteen palette swatches and one current-colour swatch. Hover handlers keep a frame flag per
 * swatch and a face index for the drop-down button, and repaint only what changed. Releasing a
 * swatch copies its colour into the current swatch. layOutForTool places the bar under or over the
 * toolbar, shows the font panel only for text, and the bar paints its own background and outline.
 */
#include "capture/PropertyBar.h"

#include "capture/BarWidget.h"
#include "capture/OverlayControls.h"
#include "platform/MousePointer.h"
#include "platform/WindowlessControls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace capture {

namespace {

int px(double value) {
    return platform::cint(value);
}

constexpr platform::Rgb kOutline = platform::rgb(128, 128, 255);
constexpr platform::Rgb kFrame = platform::rgb(64, 64, 64);

// swatch(0) .. swatch(15): top row 0-7, bottom row 8-15.
constexpr std::array<platform::Rgb, 16> kPalette = {
    0x00000000, 0x00808080, 0x000000C0, 0x0000C0C0, 0x00008000, 0x00800000, 0x00800080, 0x00808000,
    0x00FFFFFF, 0x00C0C0C0, 0x000000FF, 0x0000FFFF, 0x0000FF00, 0x00FF0000, 0x00FF00FF, 0x00FFFF00,
};
// Only the current swatch, index 16, starts with this colour; swatches 0-15 take their colours
// from kPalette.
constexpr platform::Rgb kStartColor = 0x000000FF; // red

// The array order is the face index, 0 normal, 1 hover, 2 pressed; the drop-down button's paint
// handler looks its renderers up again by that index, so they must be found in the order they are
// created.
const char* const kFaces[] = {":/toolbar/combo-normal.svg", ":/toolbar/combo-hover.svg",
                              ":/toolbar/combo-pressed.svg"};

// Panel places in logical pixels; px() rounds them where a widget is placed.
constexpr double kFontPanelLeft = 4;
constexpr double kFontPanelWidth = 73;
// Font panel left 4 plus width 73 is 77, and 1 2/3 more gives the gap, so px places the palette at
// 79.
constexpr double kPaletteLeftWithFont = 78.0 + 2.0 / 3.0;
// The same width as the toolbar; px rounds it to 241.
constexpr double kBarFullWidth = 241.0 + 1.0 / 3.0;

// Sets the Window role to the bar colour and turns on auto fill, so the panel's background is
// painted even where its paint handler draws nothing.
void fillBack(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, platform::toQColor(kBarBackColor));
    widget->setPalette(palette);
}

} // namespace

// Mouse tracking lets mouseMoveEvent reset the pointer while no button is held. The bar is 241 x
// 37 and starts hidden until the toolbar shows it.
PropertyBar::PropertyBar(platform::MousePointer& pointer, QWidget* parent)
    : QWidget(parent), m_pointer(pointer) {
    setMouseTracking(true);
    resize(px(kBarFullWidth), px(kPropertyBarHeight));
    buildFontPanel();
    buildPalette();
    hide();
}

void PropertyBar::buildFontPanel() {
    m_fontPanel = new BarWidget(this);
    fillBack(m_fontPanel);
    m_fontPanel->setGeometry(px(kFontPanelLeft), 8, px(kFontPanelWidth), 25);
    auto* letter = new QSvgRenderer(QStringLiteral(":/toolbar/text.svg"), m_fontPanel);
    // The letter icon is drawn 16 x 16 at y px(2 2/3) = 3.
    m_fontPanel->onPaint = [letter](QPainter& painter) {
        letter->render(&painter, QRectF(0, px(40.0 / 15), 16, 16)); // Image3
    };
    // Moving from the button onto its panel returns the drop-down face to normal.
    m_fontPanel->onMove = [this](QMouseEvent*) { FontPanel_MouseMove(); };

    // The list box never shows itself; its drop-down opens under the face.
    m_textSizeList = new QComboBox(m_fontPanel);
    m_textSizeList->addItems({QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("9"),
                              QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                              QStringLiteral("14"), QStringLiteral("18"), QStringLiteral("20")});
    // Index 4 is "11", the edit box's starting text, so the list and the box agree before any
    // pick.
    m_textSizeList->setCurrentIndex(4);
    // The list has the same left as the drop-down button, 21 px, which places its popup under that
    // button.
    m_textSizeList->setGeometry(px(320.0 / 15), px(20.0 / 15), px(735.0 / 15), 22);
    m_textSizeList->hide();
    // activated fires on every pick by the user, even of the item already current, and copies that
    // item into the edit box.
    QObject::connect(m_textSizeList, &QComboBox::activated, this,
                     [this](int) { TextSizeList_Click(); });

    m_dropDownButton = new BarWidget(m_fontPanel);
    m_dropDownButton->setGeometry(px(320.0 / 15), 0, 50, 22);
    // The three renderers are created as children of the button, and the paint lambda finds them
    // again instead of keeping pointers to them.
    for (const char* face : kFaces) {
        new QSvgRenderer(QString::fromLatin1(face), m_dropDownButton);
    }
    m_dropDownButton->onPaint = [this](QPainter& painter) {
        const auto faces =
            m_dropDownButton->findChildren<QSvgRenderer*>(Qt::FindDirectChildrenOnly);
        // An index not below the number of renderers found paints nothing.
        if (m_face < faces.size()) {
            faces.at(m_face)->render(&painter, QRectF(m_dropDownButton->rect()));
        }
    };
    m_dropDownButton->onMove = [this](QMouseEvent*) { DropDownButton_MouseMove(); };
    m_dropDownButton->onPress = [this](QMouseEvent*) { DropDownButton_MouseDown(); };

    // The edit box sits inside the drop-down button at (4, 4), 23 x 13 px; frame and margins are
    // removed so its 11 px text fits, and its text is what currentTextSize returns.
    m_textSizeEdit = new QLineEdit(QStringLiteral("11"), m_dropDownButton);
    m_textSizeEdit->setFrame(false);
    m_textSizeEdit->setTextMargins(0, 0, 0, 0);
    m_textSizeEdit->setGeometry(4, 4, px(340.0 / 15), px(200.0 / 15));
    QFont small = m_textSizeEdit->font();
    small.setPixelSize(11);
    m_textSizeEdit->setFont(small);
}

void PropertyBar::buildPalette() {
    m_colorPanel = new BarWidget(this);
    fillBack(m_colorPanel);
    // The palette is 161 x 29 at top 4; its left is 79 until layOutForTool moves it.
    m_colorPanel->setGeometry(px(kPaletteLeftWithFont), 4, 161, px(440.0 / 15));
    m_colorPanel->onMove = [this](QMouseEvent*) { ColorPanel_MouseMove(); };
    for (int i = 0; i < kSwatchCount; ++i) {
        auto* swatch = new BarWidget(m_colorPanel);
        const auto index = static_cast<std::size_t>(i);
        if (i == kCurrentSwatch) {
            m_colors[index] = kStartColor;
            swatch->setGeometry(px(20.0 / 15), 0, 28, 28);
        } else {
            m_colors[index] = kPalette[index];
            // Swatches 0-15 are 13 px squares in two rows of eight; column c is at px((480 + 240c)
            // / 15), so c = 1 gives 48, and the bottom row is at 15. Swatch 16 is 28 px square at
            // left 1.
            const int column = i % 8;
            const int top = i < 8 ? 0 : px(220.0 / 15);
            swatch->setGeometry(px((480.0 + 240.0 * column) / 15), top, px(200.0 / 15),
                                px(200.0 / 15));
        }
        // Each swatch paints its own m_colors entry, so changing an entry and updating that one
        // swatch is enough to show it. The frame is pulled in by one pixel at right and bottom so
        // it stays inside the rect.
        swatch->onPaint = [this, swatch, index](QPainter& painter) {
            painter.fillRect(swatch->rect(), platform::toQColor(m_colors[index]));
            if (m_framed[index]) {
                painter.setPen(platform::toQColor(kFrame));
                painter.drawRect(swatch->rect().adjusted(0, 0, -1, -1));
            }
        };
        swatch->onMove = [this, i](QMouseEvent*) { Swatch_MouseMove(i); };
        swatch->onRelease = [this, i](QMouseEvent*) { Swatch_MouseUp(i); };
        m_swatches[index] = swatch;
    }
}

QWidget* PropertyBar::fontPanel() const {
    return m_fontPanel;
}

QWidget* PropertyBar::colorPanel() const {
    return m_colorPanel;
}

QWidget* PropertyBar::dropDownButton() const {
    return m_dropDownButton;
}

QString PropertyBar::currentTextSize() const {
    return m_textSizeEdit->text();
}

void PropertyBar::layOutForTool(Tool tool, const QRect& toolbar, float screenHeight) {
    const int top = toolbar.top() + toolbar.height() + 3;
    // Room is judged with the design height, 37 1/3 px, not the 37 whole
    // pixels the widget has: 40 px under the toolbar are a third too few.
    const bool roomBelow = screenHeight >= static_cast<float>(top) + kPropertyBarHeight;
    // For example, a toolbar at y 500 with height 26 gives top 529; a 566 px screen fails 566 >=
    // 566 1/3, so the bar goes above, to 500 - 37 - 3 = 460.
    move(toolbar.left(), roomBelow ? top : toolbar.top() - height() - 3);
    if (tool == Tool::Text) {
        m_fontPanel->show();
        // Text leaves room for the font panel: the palette is at 79 and the bar is 241 wide.
        m_colorPanel->move(px(kPaletteLeftWithFont), m_colorPanel->y());
        resize(px(kBarFullWidth), height());
    } else {
        m_fontPanel->hide();
        // Other tools move the palette to the font panel's left, 4, and shrink the bar to px(166
        // 1/3) = 166.
        m_colorPanel->move(m_fontPanel->x(), m_colorPanel->y());
        resize(px(kBarFullWidth - kFontPanelWidth - 2), height());
    }
    // The outline follows the width in paintEvent.
    update();
}

// A null list is ignored. Whether the popup is open is read from the view's visibility, so a press
// on an open list closes it.
void PropertyBar::toggleDropDown(QComboBox* list) {
    if (!list) {
        return;
    }
    const bool dropped = list->view() && list->view()->isVisible();
    if (dropped) {
        list->hidePopup();
    } else {
        list->showPopup();
    }
}

// Moves over the bar's own background always set the pointer to the arrow.
void PropertyBar::Bar_MouseMove() {
    m_pointer.set(platform::Arrow);
}

// Moving onto the panel between swatches clears every hover frame.
void PropertyBar::ColorPanel_MouseMove() {
    removeFrames();
}

// Hovering the current swatch clears the frames instead of framing it; the other swatches only
// gain a frame here and lose it through removeFrames.
void PropertyBar::Swatch_MouseMove(int Index) {
    if (Index == kCurrentSwatch) {
        removeFrames();
        return;
    }
    const auto index = static_cast<std::size_t>(Index);
    // The swatch is updated only on a change, so repeated moves within one swatch do not repaint
    // it.
    if (!m_framed[index]) {
        m_framed[index] = true;
        m_swatches[index]->update();
    }
}

// Copies the released swatch's colour into swatch 16, which currentColor returns; at() throws for
// an index outside 0-16.
void PropertyBar::Swatch_MouseUp(int Index) {
    m_colors[kCurrentSwatch] = m_colors.at(static_cast<std::size_t>(Index));
    m_swatches[kCurrentSwatch]->update();
}

// Covers swatches 0-15 only, since Swatch_MouseMove never frames swatch 16.
void PropertyBar::removeFrames() {
    for (int i = 0; i < kCurrentSwatch; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_framed[index]) {
            m_framed[index] = false;
            m_swatches[index]->update();
        }
    }
}

void PropertyBar::FontPanel_MouseMove() {
    setComboFace(0);
}

void PropertyBar::DropDownButton_MouseMove() {
    setComboFace(1);
}

// Shows the pressed face, then opens or closes the list's popup.
void PropertyBar::DropDownButton_MouseDown() {
    setComboFace(2);
    toggleDropDown(m_textSizeList);
}

// Only a pick copies the item into the edit box; typing in the box changes the text size without
// touching the list.
void PropertyBar::TextSizeList_Click() {
    m_textSizeEdit->setText(m_textSizeList->currentText());
}

// Repaints only when the face changes, so a stream of moves over the button costs one repaint.
void PropertyBar::setComboFace(int face) {
    if (face != m_face) {
        m_face = face;
        m_dropDownButton->update();
    }
}

void PropertyBar::mouseMoveEvent(QMouseEvent* event) {
    Bar_MouseMove();
    event->accept();
}

void PropertyBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), platform::toQColor(kBarBackColor));
    painter.setPen(platform::toQColor(kOutline));
    // The outline's height is the design height, 37, not height(); only its width follows the
    // resize.
    painter.drawRect(QRect(0, 0, width() - 1, px(kPropertyBarHeight) - 1));
}

} // namespace capture
