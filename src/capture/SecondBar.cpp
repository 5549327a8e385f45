/*
 * Builds a bar with one icon button per row of secondBarTools(), each kPitch apart, and reports
 * clicks through buttonClicked. A button's move and click callbacks lead into hoverButton and
 * click. m_hover holds the single slot whose hover square paintEvent draws, and a move over the
 * background or leaving the bar clears it. The bar is hidden when built and is shown only when it
 * is placed.
 */
#include "capture/SecondBar.h"

#include "capture/BarWidget.h"
#include "capture/OverlayControls.h"
#include "platform/MousePointer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace capture {

namespace {

// The toolbar's measures (Toolbar.cpp): hover squares 25 px apart from 5 px
// in, each icon 2 px inside its square, 5 px of bar after the last square.
constexpr int kPitch = 25;
constexpr int kHoverLeft = 5;
constexpr int kHoverTop = 3;
constexpr int kHoverSize = 20;
constexpr int kButtonInset = 2;
constexpr int kButtonSize = 16;
constexpr int kBarHeight = 26;

constexpr QRgb kOutline = qRgb(128, 128, 255);
constexpr QRgb kHoverFill = qRgb(148, 217, 255);
constexpr QRgb kHoverOutline = qRgb(36, 143, 251);

// Left edge of the hover square for a slot: slot 1 gives 5 + 25 = 30, and its button then sits at
// 32, 5.
int hoverLeft(std::size_t index) {
    return kHoverLeft + kPitch * static_cast<int>(index);
}

} // namespace

SecondBar::SecondBar(platform::MousePointer& pointer, QWidget* parent)
    : QWidget(parent), m_pointer(pointer) {
    // Without tracking, mouseMoveEvent would fire only while a mouse button is held, so the
    // background hover would never clear the square.
    setMouseTracking(true);
    const auto tools = secondBarTools();
    // With the two tools, sizeFor gives 25 * 2 + 5 = 55 by 26.
    resize(sizeFor(static_cast<int>(tools.size())));
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const SecondBarTool& tool = tools[i];
        auto* button = new BarWidget(this);
        button->setToolTip(secondBarTipText(tool));
        button->setGeometry(hoverLeft(i) + kButtonInset, kHoverTop + kButtonInset, kButtonSize,
                            kButtonSize);
        auto* icon = new QSvgRenderer(QString::fromLatin1(tool.icon), button);
        // The renderer is a child of the button, so it goes when the button does.
        button->onPaint = [icon, button](QPainter& painter) {
            icon->render(&painter, QRectF(button->rect()));
        };
        const SecondBarButton which = tool.button;
        button->onMove = [this, which](QMouseEvent*) { hoverButton(which); };
        button->onClick = [this, which] { click(which); };
        m_buttons.push_back(button);
    }
    hide();
}

QSize SecondBar::sizeFor(int buttons) {
    return {kPitch * buttons + kHoverLeft, kBarHeight};
}

std::size_t SecondBar::slot(SecondBarButton which) const {
    const auto tools = secondBarTools();
    for (std::size_t i = 0; i < tools.size(); ++i) {
        if (tools[i].button == which) {
            return i;
        }
    }
    return 0; // every button has its row: not reached
}

BarWidget* SecondBar::button(SecondBarButton which) const {
    return m_buttons.at(slot(which));
}

bool SecondBar::hoverSquareShown(SecondBarButton which) const {
    return m_hover == slot(which);
}

void SecondBar::click(SecondBarButton which) {
    emit buttonClicked(which);
}

void SecondBar::hoverButton(SecondBarButton which) {
    m_hover = slot(which);
    update();
}

void SecondBar::hoverBackground() {
    m_pointer.set(platform::PointerShape::Arrow);
    hideHoverSquare();
}

void SecondBar::hideHoverSquare() {
    // Repaints only when a square was shown, so moves over the background cause no repaint.
    if (m_hover) {
        m_hover.reset();
        update();
    }
}

void SecondBar::mouseMoveEvent(QMouseEvent* event) {
    hoverBackground();
    event->accept();
}

void SecondBar::leaveEvent(QEvent*) {
    // The bar may stand anywhere beside the toolbar: a square left behind
    // when the pointer goes would mark a button nobody points at.
    hideHoverSquare();
}

void SecondBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kBarBackColor));
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_hover) {
        painter.setPen(QColor(kHoverOutline));
        painter.setBrush(QColor(kHoverFill));
        // With a 1 px pen and no antialiasing, drawRect covers one pixel more than the rectangle's
        // width and height, so 19 gives the 20 px square; the bar's outline below is shrunk by 1
        // for the same reason.
        painter.drawRect(QRect(hoverLeft(*m_hover), kHoverTop, kHoverSize - 1, kHoverSize - 1));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(kOutline));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace capture
