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

// Pcolor(0) .. Pcolor(15): top row 0-7, bottom row 8-15.
constexpr std::array<platform::Rgb, 16> kPalette = {
    0x00000000, 0x00808080, 0x000000C0, 0x0000C0C0, 0x00008000, 0x00800000, 0x00800080, 0x00808000,
    0x00FFFFFF, 0x00C0C0C0, 0x000000FF, 0x0000FFFF, 0x0000FF00, 0x00FF0000, 0x00FF00FF, 0x00FFFF00,
};
constexpr platform::Rgb kStartColor = 0x000000FF; // red

const char* const kFaces[] = {":/toolbar/combo-normal.svg", ":/toolbar/combo-hover.svg",
                              ":/toolbar/combo-pressed.svg"};

// Panel places in pixels (the design's twips / 15).
constexpr double kFontPanelLeft = 4;
constexpr double kFontPanelWidth = 1095.0 / 15;
constexpr double kPaletteLeftWithFont = 1180.0 / 15; // 78 2/3
constexpr double kBarFullWidth = 3620.0 / 15;

void fillBack(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, platform::toQColor(kBarBackColor));
    widget->setPalette(palette);
}

} // namespace

PropertyBar::PropertyBar(platform::MousePointer& pointer, QWidget* parent)
    : QWidget(parent), m_pointer(pointer) {
    setMouseTracking(true);
    resize(px(kBarFullWidth), px(kPropertyBarHeight));
    buildFontPanel();
    buildPalette();
    hide();
}

void PropertyBar::buildFontPanel() {
    m_picFont = new BarWidget(this);
    fillBack(m_picFont);
    m_picFont->setGeometry(px(kFontPanelLeft), 8, px(kFontPanelWidth), 25);
    auto* letter = new QSvgRenderer(QStringLiteral(":/toolbar/text.svg"), m_picFont);
    m_picFont->onPaint = [letter](QPainter& painter) {
        letter->render(&painter, QRectF(0, px(40.0 / 15), 16, 16)); // Image3
    };
    m_picFont->onMove = [this](QMouseEvent*) { PicFont_MouseMove(); };

    // The list box never shows itself; its drop-down opens under the face.
    m_combo1 = new QComboBox(m_picFont);
    m_combo1->addItems({QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("9"),
                        QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                        QStringLiteral("14"), QStringLiteral("18"), QStringLiteral("20")});
    m_combo1->setCurrentIndex(4);
    m_combo1->setGeometry(px(320.0 / 15), px(20.0 / 15), px(735.0 / 15), 22);
    m_combo1->hide();
    QObject::connect(m_combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });

    m_picCombox = new BarWidget(m_picFont);
    m_picCombox->setGeometry(px(320.0 / 15), 0, 50, 22);
    for (const char* face : kFaces) {
        new QSvgRenderer(QString::fromLatin1(face), m_picCombox);
    }
    m_picCombox->onPaint = [this](QPainter& painter) {
        const auto faces = m_picCombox->findChildren<QSvgRenderer*>(Qt::FindDirectChildrenOnly);
        if (m_face < faces.size()) {
            faces.at(m_face)->render(&painter, QRectF(m_picCombox->rect()));
        }
    };
    m_picCombox->onMove = [this](QMouseEvent*) { PicCombox_MouseMove(); };
    m_picCombox->onPress = [this](QMouseEvent*) { PicCombox_MouseDown(); };

    m_text1 = new QLineEdit(QStringLiteral("11"), m_picCombox);
    m_text1->setFrame(false);
    m_text1->setTextMargins(0, 0, 0, 0);
    m_text1->setGeometry(4, 4, px(340.0 / 15), px(200.0 / 15));
    QFont small = m_text1->font();
    small.setPixelSize(11);
    m_text1->setFont(small);
}

void PropertyBar::buildPalette() {
    m_picColor = new BarWidget(this);
    fillBack(m_picColor);
    m_picColor->setGeometry(px(kPaletteLeftWithFont), 4, 161, px(440.0 / 15));
    m_picColor->onMove = [this](QMouseEvent*) { PicColor_MouseMove(); };
    for (int i = 0; i < kSwatchCount; ++i) {
        auto* swatch = new BarWidget(m_picColor);
        const auto index = static_cast<std::size_t>(i);
        if (i == kCurrentSwatch) {
            m_colors[index] = kStartColor;
            swatch->setGeometry(px(20.0 / 15), 0, 28, 28);
        } else {
            m_colors[index] = kPalette[index];
            const int column = i % 8;
            const int top = i < 8 ? 0 : px(220.0 / 15);
            swatch->setGeometry(px((480.0 + 240.0 * column) / 15), top, px(200.0 / 15),
                                px(200.0 / 15));
        }
        swatch->onPaint = [this, swatch, index](QPainter& painter) {
            painter.fillRect(swatch->rect(), platform::toQColor(m_colors[index]));
            if (m_framed[index]) {
                painter.setPen(platform::toQColor(kFrame));
                painter.drawRect(swatch->rect().adjusted(0, 0, -1, -1));
            }
        };
        swatch->onMove = [this, i](QMouseEvent*) { Pcolor_MouseMove(i); };
        swatch->onRelease = [this, i](QMouseEvent*) { Pcolor_MouseUp(i); };
        m_swatches[index] = swatch;
    }
}

QWidget* PropertyBar::PicFont() const {
    return m_picFont;
}

QWidget* PropertyBar::PicColor() const {
    return m_picColor;
}

QWidget* PropertyBar::PicCombox() const {
    return m_picCombox;
}

QString PropertyBar::currentTextSize() const {
    return m_text1->text();
}

void PropertyBar::layOutForTool(int Index, const QRect& toolbar, float screenHeight) {
    const int top = toolbar.top() + toolbar.height() + 3;
    const bool roomBelow = screenHeight >= static_cast<float>(top + height());
    move(toolbar.left(), roomBelow ? top : toolbar.top() - height() - 3);
    if (Index == 5) {
        m_picFont->show();
        m_picColor->move(px(kPaletteLeftWithFont), m_picColor->y());
        resize(px(kBarFullWidth), height());
    } else {
        m_picFont->hide();
        m_picColor->move(m_picFont->x(), m_picColor->y());
        resize(px(kBarFullWidth - kFontPanelWidth - 2), height());
    }
    // Shape4, the outline, follows the width in paintEvent.
    update();
}

void PropertyBar::OpenCombo(QComboBox* hWnd) {
    if (!hWnd) {
        return;
    }
    const bool dropped = hWnd->view() && hWnd->view()->isVisible();
    if (dropped) {
        hWnd->hidePopup();
    } else {
        hWnd->showPopup();
    }
}

void PropertyBar::Bar_MouseMove() {
    m_pointer.set(platform::Arrow);
}

void PropertyBar::PicColor_MouseMove() {
    removeFrames();
}

void PropertyBar::Pcolor_MouseMove(int Index) {
    if (Index == kCurrentSwatch) {
        removeFrames();
        return;
    }
    const auto index = static_cast<std::size_t>(Index);
    if (!m_framed[index]) {
        m_framed[index] = true;
        m_swatches[index]->update();
    }
}

void PropertyBar::Pcolor_MouseUp(int Index) {
    m_colors[kCurrentSwatch] = m_colors.at(static_cast<std::size_t>(Index));
    m_swatches[kCurrentSwatch]->update();
}

void PropertyBar::removeFrames() {
    for (int i = 0; i < kCurrentSwatch; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_framed[index]) {
            m_framed[index] = false;
            m_swatches[index]->update();
        }
    }
}

void PropertyBar::PicFont_MouseMove() {
    setComboFace(0);
}

void PropertyBar::PicCombox_MouseMove() {
    setComboFace(1);
}

void PropertyBar::PicCombox_MouseDown() {
    setComboFace(2);
    OpenCombo(m_combo1);
}

void PropertyBar::Combo1_Click() {
    m_text1->setText(m_combo1->currentText());
}

void PropertyBar::setComboFace(int face) {
    if (face != m_face) {
        m_face = face;
        m_picCombox->update();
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
    painter.drawRect(QRect(0, 0, width() - 1, px(kPropertyBarHeight) - 1)); // Shape4
}

} // namespace capture
