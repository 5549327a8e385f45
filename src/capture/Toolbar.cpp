#include "capture/Toolbar.h"

#include "capture/BarWidget.h"
#include "capture/OverlayLook.h"
#include "common/Units.h"
#include "platform/MousePointer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

// Resources of a static library are registered by hand, and the macro only
// works outside any namespace.
static void initToolbarResources() {
    Q_INIT_RESOURCE(toolbar);
}

namespace capture {

namespace {

struct ButtonDesign {
    QString tip;
    const char* icon;
    int buttonLeft; // in pixels, as every place on the bar
    int hoverLeft;  // left of its hover square
};

// Indexed by ToolbarButton; left to right they run 7, 6, 5, 4, 0, 8, 2, 3, 1.
const ButtonDesign& design(int index) {
    static const std::array<ButtonDesign, kToolbarButtonCount> designs = {{
        {QStringLiteral("撤销"), ":/toolbar/undo.svg", 113, 111},
        {QStringLiteral("复制退出"), ":/toolbar/copy-exit.svg", 218, 216},
        {QStringLiteral("保存"), ":/toolbar/save.svg", 163, 161},
        {QStringLiteral("退出截屏"), ":/toolbar/exit.svg", 193, 191},
        {QStringLiteral("添加箭头"), ":/toolbar/arrow.svg", 81, 80},
        {QStringLiteral("添加文字"), ":/toolbar/text.svg", 57, 55},
        // "椎圆" is the caption users know this button by, so it stays.
        {QStringLiteral("添加椎圆"), ":/toolbar/ellipse.svg", 32, 30},
        {QStringLiteral("添加矩形"), ":/toolbar/rectangle.svg", 7, 5},
        {QStringLiteral("重做"), ":/toolbar/redo.svg", 138, 136},
    }};
    return designs.at(static_cast<std::size_t>(index));
}

constexpr int kButtonTop = 5;
constexpr int kButtonSize = 16;
constexpr int kHoverTop = 3;
constexpr int kHoverSize = 20;
// The separators set the tools apart from undo, redo and save, and those
// from the two exits.
constexpr int kSeparatorLefts[] = {105, 185};
constexpr int kSeparatorTop = 3;
constexpr int kSeparatorBottom = 21;

constexpr QRgb kOutline = qRgb(128, 128, 255);
constexpr QRgb kSeparator = qRgb(192, 192, 255);
constexpr QRgb kHoverFill = qRgb(148, 217, 255);
constexpr QRgb kHoverOutline = qRgb(36, 143, 251);

} // namespace

Toolbar::Toolbar(platform::MousePointer& pointer, QWidget* parent)
    : QWidget(parent), m_pointer(pointer) {
    initToolbarResources();
    setMouseTracking(true);
    resize(common::roundHalfEven(kToolbarWidth), common::roundHalfEven(kToolbarHeight));
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        const auto which = static_cast<ToolbarButton>(i);
        auto* button = new BarWidget(this);
        const ButtonDesign& d = design(i);
        button->setToolTip(d.tip);
        button->setGeometry(d.buttonLeft, kButtonTop, kButtonSize, kButtonSize);
        // Vector icons render at the screen's own resolution, so they stay
        // sharp at any device pixel ratio.
        auto* icon = new QSvgRenderer(QString::fromLatin1(d.icon), button);
        button->onPaint = [icon, button](QPainter& painter) {
            icon->render(&painter, QRectF(button->rect()));
        };
        button->onMove = [this, which](QMouseEvent*) { hoverButton(which); };
        button->onClick = [this, which] { click(which); };
        m_buttons[slot(which)] = button;
    }
    hide();
}

QString Toolbar::toolTipText(ToolbarButton button) {
    return design(static_cast<int>(button)).tip;
}

void Toolbar::setVisible(bool visible) {
    QWidget::setVisible(visible);
    emit visibilityChanged(visible);
}

void Toolbar::click(ToolbarButton which) {
    emit buttonClicked(which);
}

void Toolbar::hoverButton(ToolbarButton which) {
    hideHoverSquares();
    m_hover.at(slot(which)) = true;
    update();
}

void Toolbar::hoverBackground() {
    m_pointer.set(platform::PointerShape::Arrow);
    hideHoverSquares();
}

void Toolbar::hideHoverSquares() {
    if (std::find(m_hover.begin(), m_hover.end(), true) == m_hover.end()) {
        return;
    }
    m_hover.fill(false);
    update();
}

void Toolbar::mouseMoveEvent(QMouseEvent* event) {
    hoverBackground();
    event->accept();
}

void Toolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kBarBackColor));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        if (!m_hover.at(static_cast<std::size_t>(i))) {
            continue;
        }
        painter.setPen(QColor(kHoverOutline));
        painter.setBrush(QColor(kHoverFill));
        painter.drawRect(QRect(design(i).hoverLeft, kHoverTop, kHoverSize - 1, kHoverSize - 1));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(kOutline));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColor(kSeparator));
    for (int x : kSeparatorLefts) {
        painter.drawLine(x, kSeparatorTop, x, kSeparatorBottom);
    }
}

} // namespace capture
