/*
 * Builds the property bar's child widgets and turns pointer moves, presses and releases on them
 * into colour and text-size choices. The constructor builds the font panel and the colour panel,
 * then hides the bar. The font panel holds a hidden combo box whose drop-down opens under a
 * painted button, and a line edit holding the size. The colour panel holds sixteen palette
 * swatches and the current-colour swatch. Each child is a BarWidget whose paint and mouse
 * callbacks forward to the bar's hover and choose methods. Those methods keep the frame flags, the
 * combo face and the current colour, repaint only the child that changed, and emit colorChosen or
 * textSizeChosen.
 */
#include "capture/PropertyBar.h"

#include "capture/BarWidget.h"
#include "capture/OverlayLook.h"
#include "capture/OverlayState.h"
#include "common/Units.h"
#include "platform/MousePointer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace capture {

namespace {

// Logical sizes become whole widget pixels through common::roundHalfEven: 241 1/3 gives 241 and 37
// 1/3 gives 37.
int px(double value) {
    return common::roundHalfEven(value);
}

constexpr QRgb kOutline = qRgb(128, 128, 255);
constexpr QRgb kFrame = qRgb(64, 64, 64);

// swatch(0) .. swatch(15): top row 0-7, bottom row 8-15.
constexpr std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),       qRgb(128, 128, 128), qRgb(192, 0, 0),   qRgb(192, 192, 0),
    qRgb(0, 128, 0),     qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
    qRgb(255, 255, 255), qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(255, 255, 0),
    qRgb(0, 255, 0),     qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255),
};

// The paint callback finds these renderers again as the button's direct children and indexes them
// by m_face, so their order must follow ComboFace: Normal, Hover, Pressed.
const char* const kFaces[] = {":/toolbar/combo-normal.svg", ":/toolbar/combo-hover.svg",
                              ":/toolbar/combo-pressed.svg"};

// Panel places in logical pixels; px() rounds them where a widget is placed.
constexpr double kFontPanelLeft = 4;
// Without the font panel the bar narrows by this width plus 2: 241 1/3 - 73 - 2 = 166 1/3, placed
// as 166 px.
constexpr double kFontPanelWidth = 73;
// px() makes this 79, leaving 2 px after the font panel's 4 + 73 = 77.
constexpr double kPaletteLeftWithFont = 78.0 + 2.0 / 3.0;
constexpr double kBarFullWidth = 241.0 + 1.0 / 3.0;

// The panel paints its own background in the bar colour through the Window palette role.
void fillBack(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(kBarBackColor));
    widget->setPalette(palette);
}

} // namespace

// Mouse tracking lets mouseMoveEvent set the arrow pointer while no button is held.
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
    m_fontPanel->onPaint = [letter](QPainter& painter) {
        letter->render(&painter, QRectF(0, 3, 16, 16));
    };
    m_fontPanel->onMove = [this](QMouseEvent*) { hoverFontPanel(); };

    // The list box never shows itself; its drop-down opens under the face.
    m_textSizeList = new QComboBox(m_fontPanel);
    m_textSizeList->addItems({QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("9"),
                              QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                              QStringLiteral("14"), QStringLiteral("18"), QStringLiteral("20")});
    // Index 4 is "11", so the list starts at the same size as the box, kStartTextSize.
    m_textSizeList->setCurrentIndex(4);
    m_textSizeList->setGeometry(21, 1, 49, 22);
    m_textSizeList->hide();
    // activated fires only on a user pick. Index changes made by code therefore never overwrite a
    // size typed into the box.
    QObject::connect(m_textSizeList, &QComboBox::activated, this,
                     [this](int) { takeListedTextSize(); });

    m_dropDownButton = new BarWidget(m_fontPanel);
    m_dropDownButton->setGeometry(21, 0, 50, 22);
    for (const char* face : kFaces) {
        new QSvgRenderer(QString::fromLatin1(face), m_dropDownButton);
    }
    m_dropDownButton->onPaint = [this](QPainter& painter) {
        const auto faces =
            m_dropDownButton->findChildren<QSvgRenderer*>(Qt::FindDirectChildrenOnly);
        // An m_face with no matching renderer paints nothing.
        const auto face = static_cast<qsizetype>(m_face);
        if (face < faces.size()) {
            faces.at(face)->render(&painter, QRectF(m_dropDownButton->rect()));
        }
    };
    m_dropDownButton->onMove = [this](QMouseEvent*) { hoverDropDownButton(); };
    m_dropDownButton->onPress = [this](QMouseEvent*) { pressDropDownButton(); };

    m_textSizeEdit = new QLineEdit(QString::number(kStartTextSize), m_dropDownButton);
    m_textSizeEdit->setFrame(false);
    m_textSizeEdit->setTextMargins(0, 0, 0, 0);
    m_textSizeEdit->setGeometry(4, 4, 23, 13);
    QFont small = m_textSizeEdit->font();
    small.setPixelSize(11);
    m_textSizeEdit->setFont(small);
    // Every change is reported, whether typed or set by takeListedTextSize. Text that is no size,
    // such as "0", "abc" or "201", reports nothing.
    QObject::connect(m_textSizeEdit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { emit textSizeChosen(textSizeOf(text)); });
}

std::optional<int> PropertyBar::textSizeOf(const QString& text) {
    bool ok = false;
    // trimmed() lets " 14 " count as 14. toInt fails on empty or non-numeric text, which gives
    // nothing.
    const int size = text.trimmed().toInt(&ok);
    if (ok && size >= 1 && size <= kLargestTextSize) {
        return size;
    }
    return std::nullopt;
}

void PropertyBar::buildPalette() {
    m_colorPanel = new BarWidget(this);
    fillBack(m_colorPanel);
    m_colorPanel->setGeometry(px(kPaletteLeftWithFont), 4, 161, 29);
    m_colorPanel->onMove = [this](QMouseEvent*) { hoverColorPanel(); };
    for (int i = 0; i < kSwatchCount; ++i) {
        auto* swatch = new BarWidget(m_colorPanel);
        const auto index = static_cast<std::size_t>(i);
        // The current swatch is the 28 px square at the panel's left and starts at the drawing
        // red. The others form two rows of eight 13 px squares on a 16 px pitch from x 32. For
        // example, swatch 10 is column 2 of the lower row, at (64, 15).
        if (i == kCurrentSwatch) {
            m_colors[index] = kStartDrawColor;
            swatch->setGeometry(1, 0, 28, 28);
        } else {
            m_colors[index] = kPalette[index];
            const int column = i % 8;
            const int top = i < 8 ? 0 : 15;
            swatch->setGeometry(32 + 16 * column, top, 13, 13);
        }
        // The index is captured rather than the colour, so a repaint after chooseSwatch shows the
        // new current colour.
        swatch->onPaint = [this, swatch, index](QPainter& painter) {
            painter.fillRect(swatch->rect(), QColor(m_colors[index]));
            if (m_framed[index]) {
                painter.setPen(QColor(kFrame));
                painter.drawRect(swatch->rect().adjusted(0, 0, -1, -1));
            }
        };
        swatch->onMove = [this, i](QMouseEvent*) { hoverSwatch(i); };
        // A release chooses the colour; a press alone does nothing.
        swatch->onRelease = [this, i](QMouseEvent*) { chooseSwatch(i); };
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

// Example: a toolbar at top 500 and 26 high gives top 529. On a 566 px screen, 529 + 37 1/3 = 566
// 1/3 exceeds 566, so the bar goes above, at 500 - 37 - 3 = 460.
void PropertyBar::layOutForTool(Tool tool, const QRect& toolbar, float screenHeight) {
    const int top = toolbar.top() + toolbar.height() + 3;
    // Room is judged with the design height, 37 1/3 px, not the 37 whole
    // pixels the widget has: 40 px under the toolbar are a third too few.
    const bool roomBelow = screenHeight >= static_cast<float>(top) + kPropertyBarHeight;
    move(toolbar.left(), roomBelow ? top : toolbar.top() - height() - 3);
    if (tool == Tool::Text) {
        m_fontPanel->show();
        m_colorPanel->move(px(kPaletteLeftWithFont), m_colorPanel->y());
        resize(px(kBarFullWidth), height());
    } else {
        m_fontPanel->hide();
        // With the font panel hidden, the colour panel slides to its x of 4 so no gap remains.
        m_colorPanel->move(m_fontPanel->x(), m_colorPanel->y());
        resize(px(kBarFullWidth - kFontPanelWidth - 2), height());
    }
    // The outline follows the width in paintEvent.
    update();
}

void PropertyBar::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // hide() and show() arrive here too, since they call the virtual setVisible. The signal
    // follows every call, even one that changes nothing.
    emit visibilityChanged(visible);
}

void PropertyBar::toggleDropDown(QComboBox* list) {
    if (!list) {
        return;
    }
    // The list counts as dropped only while its view exists and is visible.
    const bool dropped = list->view() && list->view()->isVisible();
    if (dropped) {
        list->hidePopup();
    } else {
        list->showPopup();
    }
}

void PropertyBar::hoverBackground() {
    m_pointer.set(platform::PointerShape::Arrow);
}

void PropertyBar::hoverColorPanel() {
    removeFrames();
}

void PropertyBar::hoverSwatch(int index) {
    // The current swatch is never framed; moving onto it clears the palette frames.
    if (index == kCurrentSwatch) {
        removeFrames();
        return;
    }
    const auto slot = static_cast<std::size_t>(index);
    // Only an unframed swatch is repainted. A frame goes only through removeFrames, which moving
    // over the panel's gaps between swatches triggers.
    if (!m_framed[slot]) {
        m_framed[slot] = true;
        m_swatches[slot]->update();
    }
}

void PropertyBar::chooseSwatch(int index) {
    // at() checks the index. Choosing kCurrentSwatch itself emits the same colour again.
    m_colors[kCurrentSwatch] = m_colors.at(static_cast<std::size_t>(index));
    m_swatches[kCurrentSwatch]->update();
    emit colorChosen(m_colors[kCurrentSwatch]);
}

void PropertyBar::removeFrames() {
    // Stops before kCurrentSwatch, which never carries a frame.
    for (int i = 0; i < kCurrentSwatch; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_framed[index]) {
            m_framed[index] = false;
            m_swatches[index]->update();
        }
    }
}

void PropertyBar::hoverFontPanel() {
    setComboFace(ComboFace::Normal);
}

void PropertyBar::hoverDropDownButton() {
    setComboFace(ComboFace::Hover);
}

void PropertyBar::pressDropDownButton() {
    setComboFace(ComboFace::Pressed);
    // The face turns Pressed before the list opens or closes.
    toggleDropDown(m_textSizeList);
}

void PropertyBar::takeListedTextSize() {
    // Setting the text fires textChanged, so a size picked from the list reaches textSizeChosen
    // through the box.
    m_textSizeEdit->setText(m_textSizeList->currentText());
}

void PropertyBar::setComboFace(ComboFace face) {
    // Repaints only when the face changes, so a run of move events does not redraw the button.
    if (face != m_face) {
        m_face = face;
        m_dropDownButton->update();
    }
}

void PropertyBar::mouseMoveEvent(QMouseEvent* event) {
    hoverBackground();
    // Accepting keeps the move from passing to the overlay beneath the bar.
    event->accept();
}

void PropertyBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kBarBackColor));
    painter.setPen(QColor(kOutline));
    // The height is px(37 1/3) = 37, the widget's height, and the width follows layOutForTool's
    // resize. The rectangle is 1 px smaller because a 1 px pen draws over the far edge.
    painter.drawRect(QRect(0, 0, width() - 1, px(kPropertyBarHeight) - 1));
}

} // namespace capture
