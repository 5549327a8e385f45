/*
 * Builds the nine-button toolbar from a design table of tooltips, SVG icons and twip positions,
 * and sends clicks into the overlay's shared context. Undo and redo go through a SnapshotHistory
 * made on that context. The four tool buttons lay out and show or hide the property bar and record
 * the tool in the state record. Exit, copy and save close the overlay through context.unload.
 * Hover squares are flags per button, painted together with the outline and two separators, and
 * every click stores its index in state.ToolIndex, which the next tool click reads as the previous
 * pick.
 */
#include "capture/Toolbar.h"

#include "capture/BarWidget.h"
#include "capture/OverlayContext.h"
#include "capture/PropertyBar.h"
#include "capture/RegionCopy.h"
#include "capture/SaveAsFlow.h"
#include "capture/SnapshotHistory.h"
#include "capture/ToolNames.h"
#include "platform/WindowlessControls.h"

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
    int buttonTwips; // left of button(i)
    int hoverTwips;  // left of Shape3(i)
};

// Indexed by button; left to right they run 7, 6, 5, 4, 0, 8, 2, 3, 1.
const ButtonDesign& design(int index) {
    static const std::array<ButtonDesign, Toolbar::kButtonCount> designs = {{
        {QStringLiteral("撤销"), ":/toolbar/undo.svg", 1700, 1670},
        {QStringLiteral("复制退出"), ":/toolbar/copy-exit.svg", 3270, 3240},
        {QStringLiteral("保存"), ":/toolbar/save.svg", 2440, 2410},
        {QStringLiteral("退出截屏"), ":/toolbar/exit.svg", 2900, 2870},
        {kToolArrow, ":/toolbar/arrow.svg", 1220, 1200},
        {kToolText, ":/toolbar/text.svg", 860, 820},
        {kToolEllipse, ":/toolbar/ellipse.svg", 480, 450},
        {kToolRectangle, ":/toolbar/rectangle.svg", 100, 80},
        {QStringLiteral("重做"), ":/toolbar/redo.svg", 2070, 2040},
    }};
    // at() throws for an index outside 0-8.
    return designs.at(static_cast<std::size_t>(index));
}

int twips(double value) {
    return platform::cint(platform::twipsToPixels(value));
}

constexpr int kButtonTopTwips = 75;
constexpr int kButtonSizeTwips = 240;
// The 300-twip hover square starts at top 45, so it reaches 30 twips above and below the 240-twip
// button at top 75.
constexpr int kHoverTopTwips = 45;
constexpr int kHoverSizeTwips = 300;
// Separator 1580 falls between the arrow button's end at 1460 and undo's square at 1670; separator
// 2780 falls between save's end at 2680 and exit's square at 2870.
constexpr int kSeparatorTwips[] = {1580, 2780};
constexpr int kSeparatorTopTwips = 40;
constexpr int kSeparatorBottomTwips = 320;

constexpr platform::Rgb kOutline = platform::rgb(128, 128, 255);
constexpr platform::Rgb kSeparator = platform::rgb(192, 192, 255);
constexpr platform::Rgb kHoverFill = platform::rgb(148, 217, 255);
constexpr platform::Rgb kHoverOutline = platform::rgb(36, 143, 251);

} // namespace

// Each button's lambdas capture its index, so one pair of handlers serves all nine buttons; the
// bar starts hidden.
Toolbar::Toolbar(OverlayContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    initToolbarResources();
    setMouseTracking(true);
    resize(platform::cint(kToolbarWidth), platform::cint(kToolbarHeight));
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new BarWidget(this);
        const ButtonDesign& d = design(i);
        button->setToolTip(d.tip);
        button->setGeometry(twips(d.buttonTwips), twips(kButtonTopTwips), twips(kButtonSizeTwips),
                            twips(kButtonSizeTwips));
        // Vector icons render at the screen's own resolution, so they stay
        // sharp at any device pixel ratio.
        auto* icon = new QSvgRenderer(QString::fromLatin1(d.icon), button);
        button->onPaint = [icon, button](QPainter& painter) {
            icon->render(&painter, QRectF(button->rect()));
        };
        button->onMove = [this, i](QMouseEvent*) { Button_MouseMove(i); };
        button->onClick = [this, i] { Button_Click(i); };
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    hide();
}

QString Toolbar::toolTipText(int index) {
    return design(index).tip;
}

// Indexes follow the design table, not screen order: 0 undo, 8 redo, 4-7 the tools, 3 exit, 1 copy
// and exit, 2 save.
void Toolbar::Button_Click(int Index) {
    auto& state = m_context.state;
    switch (Index) {
    case 0:
        SnapshotHistory(m_context).undo();
        break;
    case 8:
        SnapshotHistory(m_context).redo();
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        // The bar is laid out before ToolIndex changes, so layOutAndToggleBar compares against the
        // previous pick; ToolName gets the tooltip text the drawing code compares with.
        layOutAndToggleBar(Index);
        state.ToolActive = true;
        state.ToolName = toolTipText(Index);
        break;
    case 3:
        m_context.unload();
        break;
    case 1:
        copyAndExit();
        break;
    case 2:
        saveAndExit();
        break;
    default:
        break;
    }
    // This is set for every button, so after an undo, clicking the current tool again keeps a
    // shown bar shown instead of hiding it.
    state.ToolIndex = Index;
}

// A hidden bar is shown. A shown bar is hidden only when the same tool is clicked again, so text
// then text hides it, while text then arrow keeps it, now without the font panel.
void Toolbar::layOutAndToggleBar(int Index) {
    PropertyBar* bar = m_context.controls.propertyBar;
    if (!bar) {
        return;
    }
    bar->layOutForTool(Index, geometry(), static_cast<float>(m_context.screenSize.height()));
    if (bar->isHidden()) {
        bar->show();
    } else if (m_context.state.ToolIndex == Index) {
        bar->hide();
    }
}

void Toolbar::copyAndExit() {
    copyRegionToClipboard(m_context);
    m_context.unload();
}

void Toolbar::saveAndExit() {
    // A second click while the dialog is up returns at once.
    if (m_context.state.SaveDialogOpen) {
        return;
    }
    auto& controls = m_context.controls;
    const bool barShown = controls.propertyBar && !controls.propertyBar->isHidden();
    // The copy hides the bars and the outline, so they come back before the dialog opens, the
    // property bar only if it was shown before.
    const QImage picture = copyRegionToClipboard(m_context);
    show();
    if (barShown) {
        controls.propertyBar->show();
    }
    controls.regionOutline.show();
    saveRegionAs(m_context, picture);
    // The overlay closes whether a file was written or not.
    m_context.unload();
}

// Any other hover is cleared first, so at most one square is lit.
void Toolbar::Button_MouseMove(int Index) {
    hideHoverSquares();
    m_hover.at(static_cast<std::size_t>(Index)) = true;
    update();
}

void Toolbar::Bar_MouseMove() {
    m_context.services.pointer.set(platform::Arrow);
    hideHoverSquares();
}

// Returns early when nothing is lit, so moves over the background do not repaint the bar each
// time.
void Toolbar::hideHoverSquares() {
    if (std::find(m_hover.begin(), m_hover.end(), true) == m_hover.end()) {
        return;
    }
    m_hover.fill(false);
    update();
}

void Toolbar::mouseMoveEvent(QMouseEvent* event) {
    Bar_MouseMove();
    event->accept();
}

void Toolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), platform::toQColor(kBarBackColor));
    // With antialiasing off, the one-pixel lines land on whole pixels. The squares are drawn size
    // - 1 because a pen's rectangle covers one pixel more.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < kButtonCount; ++i) {
        if (!m_hover.at(static_cast<std::size_t>(i))) {
            continue;
        }
        const int size = twips(kHoverSizeTwips);
        painter.setPen(platform::toQColor(kHoverOutline));
        painter.setBrush(platform::toQColor(kHoverFill));
        painter.drawRect(
            QRect(twips(design(i).hoverTwips), twips(kHoverTopTwips), size - 1, size - 1));
    }
    // With no brush, the outline rectangle does not fill over the hover squares.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(platform::toQColor(kOutline));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(platform::toQColor(kSeparator));
    for (int x : kSeparatorTwips) {
        painter.drawLine(twips(x), twips(kSeparatorTopTwips), twips(x),
                         twips(kSeparatorBottomTwips));
    }
}

} // namespace capture
