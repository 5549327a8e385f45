#include "capture/CaptureOverlay.h"

#include "capture/LoupePlacement.h"
#include "capture/OverlayInput.h"
#include "capture/OverlayLook.h"
#include "capture/PointerPixels.h"
#include "capture/RegionPixels.h"
#include "capture/SaveAsFlow.h"
#include "capture/ToolbarShortcuts.h"
#include "common/Trace.h"
#include "common/Units.h"
#include "platform/TaskbarHint.h"
#include "platform/WindowExposure.h"
#include "widgets/ExtraMouseInputFilter.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace capture {

namespace {
// The overlay's window title. No user sees it (the window has no caption
// and stays out of the taskbar), but scripts, the end-to-end tests and the
// benchmarks find the overlay by it.
const QString kWindowTitle = QStringLiteral("Form1");
// The labels' texts until the first move and the first drag write theirs:
// the overlay's design names them so, and they stay as designed.
const QString kSizeLabelStartText = QStringLiteral("宽X高");
const QString kColorLabelStartText = QStringLiteral("Label2");
} // namespace

CaptureOverlay::CaptureOverlay(platform::PlatformServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), m_services(services),
      m_controls(this, services.pointer), m_context{m_state, m_controls, m_surface, services,
                                                    {},      {},         nullptr,   {}},
      m_history(m_context.surface, m_context.services.messages), m_annotation(m_context, m_history),
      m_handles(m_context, m_history, [this] { return pointerNow(); }),
      m_region(m_context, m_handles), m_picker(m_context) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The frozen picture covers every pixel; Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(kWindowTitle);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_context.closeOverlay = [this] { close(); };
    m_context.window = this;
    connect(&m_controls.toolbar, &Toolbar::buttonClicked, this, &CaptureOverlay::onToolbarButton);
    followToolbar(m_context);
    connect(&m_controls.secondBar, &SecondBar::buttonClicked, this,
            &CaptureOverlay::onSecondBarButton);
    connect(&m_controls.propertyBar, &PropertyBar::colorChosen, this,
            &CaptureOverlay::onColorChosen);
    connect(&m_controls.propertyBar, &PropertyBar::textSizeChosen, this,
            &CaptureOverlay::onTextSizeChosen);
    m_surface.setInvalidate([this](const QRect& area) { update(area); });
    // Queued: the window system is still taking the monitor's screen apart
    // when it says so.
    connect(&m_services.monitors, &platform::MonitorLayout::monitorRemoved, this,
            &CaptureOverlay::onMonitorRemoved, Qt::QueuedConnection);
    common::trace("overlay-create");
    createControls();
    widgets::ExtraMouseInputFilter::install(*this);
    common::trace("overlay-controls");
    freezeScreen();
    common::trace("overlay-loaded");
}

CaptureOverlay::~CaptureOverlay() {
    finish();
}

void CaptureOverlay::createControls() {
    auto invalidate = [this](const QRect& area) { update(area); };
    m_controls.forEachPainted(
        [&](widgets::PaintedControl& control) { control.setInvalidate(invalidate); });
    // The outline is one pixel wide: repainting the whole rectangle it
    // encloses would cost a full-screen repaint per drag step on a large
    // region; four strips 4 px wide hold its edges wherever the rounding of
    // fractional edges puts them.
    // The window outline follows the pointer over the whole monitor in the
    // same way.
    const auto invalidateEdges = [this](const QRect& area) {
        constexpr int edge = 4;
        if (area.width() <= 2 * edge || area.height() <= 2 * edge) {
            update(area);
            return;
        }
        update(QRect(area.left(), area.top(), area.width(), edge));
        update(QRect(area.left(), area.bottom() - edge + 1, area.width(), edge));
        update(QRect(area.left(), area.top() + edge, edge, area.height() - 2 * edge));
        update(QRect(area.right() - edge + 1, area.top() + edge, edge, area.height() - 2 * edge));
    };
    for (auto* outline : {&m_controls.regionOutline, &m_controls.windowOutline}) {
        outline->setInvalidate(invalidateEdges);
        outline->setColor(kRegionColor);
    }
    QFont labelFont(QStringLiteral("宋体"));
    labelFont.setPointSizeF(10.5);
    for (auto* label : {&m_controls.sizeLabel, &m_controls.colorLabel}) {
        label->setColor(kRegionColor);
        label->setFont(labelFont);
    }
    m_controls.sizeLabel.setText(kSizeLabelStartText);
    m_controls.sizeLabel.move(0, 0, kSizeLabelWidth, kLabelHeight);
    m_controls.colorLabel.setText(kColorLabelStartText);
    m_controls.colorLabel.move(0, 0, kColorLabelWidth, kLabelHeight);
    for (auto& handle : m_controls.handleBoxes) {
        handle.setColor(kRegionColor);
        handle.move(0, 0, kHandleSize, kHandleSize);
    }

    m_controls.textEdit.setFrame(false);
    m_controls.textEdit.resize(33, 16);
    m_controls.textEdit.hide();
    connect(&m_controls.textEdit, &QLineEdit::textChanged, this,
            [this] { m_annotation.fitTextBox(); });
    connect(&m_controls.textEdit, &TextBox::preeditChanged, this,
            [this] { m_annotation.fitTextBox(); });
}

void CaptureOverlay::freezeScreen() {
    // The toolbar waits above the top edge, hidden, until a region is drawn.
    m_controls.toolbar.move(m_controls.toolbar.x(), -m_controls.toolbar.height());
    m_controls.toolbar.hide();
    // Committed annotations go into the backing image and stay.
    m_surface.setMode(widgets::DrawingMode::Retained);
    // Crosshair for drawing out the region.
    m_services.pointer.set(platform::PointerShape::Crosshair);
    // The frozen screen becomes the retained image and the background.
    // The window is not shown yet, so the copy shows the desktop as it was.
    // The screen is the monitor the user is looking at.
    platform::FrozenMonitor frozen =
        m_services.screen.freezeWorkingMonitor(m_services.monitors, m_services.cursor.position());
    m_monitor = std::move(frozen.monitor);
    m_surface.setBackground(std::move(frozen.picture));
    m_picker.takeStack(m_services.windows, m_monitor.deviceGeometry());
    common::trace("overlay-grabbed");
    const QSize logical = m_surface.logicalSize();
    // The monitor's own pixels over the ratio, unrounded: a region held
    // against the right or bottom edge ends on the monitor's last pixel, where
    // Qt's rounded-up logical size (1707 for 2560 at 1.5) would reach one past.
    m_context.screenSize = QSizeF(m_surface.image().size()) / m_surface.devicePixelRatio();
    // The window takes the monitor's ratio before it is first laid out, so
    // its backing store matches the picture's device pixels.
    if (QScreen* screen = m_services.monitors.screenOf(m_monitor)) {
        setScreen(screen);
    }
    setGeometry(QRect(m_monitor.geometry.topLeft(), logical));
    // The frozen screen is the first snapshot, and the first press draws a
    // region.
    m_history.storeFirst();
    m_state.region.mode = RegionMode::Draw;
    m_state.annotation.toolActive = false;
}

void CaptureOverlay::present() {
    // The window system paints the frozen picture as soon as the window is
    // mapped; our own first paint follows one round trip later.
    m_backdrop = m_services.screen.backdrop(*this, m_surface.background());
    // A capture in progress is no task of its own: like the pinned windows it
    // stays out of the taskbar and the window switcher.
    platform::keepOutOfTaskbar(*this);
    // Full screen rather than maximised: a maximised window stops at the
    // desktop's panels, and the overlay must cover them too.
    if (m_services.fullScreenWindows) {
        showFullScreen();
    } else {
        show();
    }
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    common::trace("overlay-shown");
    // The window system shows the held monitor from the window's first
    // frame. Its pixels are read once that frame is up, before our own first
    // paint needs them: read earlier, the X server would copy them out while
    // the window manager waits to map the window.
    platform::whenExposed(*this, [this] { takeHeldPicture(); });
}

void CaptureOverlay::takeHeldPicture() {
    if (QImage picture = m_services.screen.completeFreeze(m_surface.background());
        !picture.isNull()) {
        m_surface.setBackground(std::move(picture));
        m_history.storeFirst();
        common::trace("overlay-picture");
    }
}

void CaptureOverlay::bringForward() {
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    // The Save As dialog blocks the overlay while it is open: it comes
    // forward too, above the overlay, and keeps the keyboard.
    for (QWidget* dialog : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isWindow() && dialog->isVisible()) {
            dialog->raise();
            dialog->activateWindow();
        }
    }
}

QImage CaptureOverlay::copyRegion() {
    // The pixels come from the overlay's own picture (frozen screen and
    // committed annotations), which holds none of the bars and marks drawn
    // over it: nothing has to repaint before the copy, so no event runs in
    // the middle of it, and a click queued meanwhile reaches the overlay
    // only once the copy is done. Hiding the marks first is kept for what
    // the user sees next: the Save As dialog opens over the region without
    // its labels and handles (saveAndExit brings back the bars and outline).
    const QRect pixels = regionPixels(m_context);
    m_controls.toolbar.hide();
    m_controls.propertyBar.hide();
    m_controls.regionOutline.hide();
    m_controls.sizeLabel.hide();
    m_controls.colorLabel.hide();
    for (auto& handle : m_controls.handleBoxes) {
        handle.hide();
    }
    m_controls.windowOutline.hide();
    m_controls.loupe.hide();
    QImage region;
    // regionPixels() keeps to the monitor's own pixels: QImage::copy would
    // fill what lies beyond the picture with black.
    if (!pixels.isEmpty()) {
        region = m_surface.image().copy(pixels);
        region.setDevicePixelRatio(1.0);
    }
    m_services.clipboard.setImage(region);
    return region;
}

SaveOutcome CaptureOverlay::saveRegionAs(const QImage& picture) {
    return capture::saveRegionAs(m_context, picture);
}

void CaptureOverlay::onMonitorRemoved(const QString& name) {
    // Nothing is left to show the frozen picture on. A region copied
    // before stays on the clipboard.
    if (name == m_monitor.name) {
        close();
    }
}

void CaptureOverlay::finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_services.pointer.set(platform::PointerShape::Default);
    emit closed();
}

void CaptureOverlay::closeEvent(QCloseEvent* event) {
    finish();
    event->accept();
}

void CaptureOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    m_surface.paint(painter, area);
    m_controls.forEachPainted([&](widgets::PaintedControl& control) {
        if (control.visible() && control.paintBounds().intersects(area)) {
            control.paint(painter);
        }
    });
    if (!m_firstPaintTraced) {
        m_firstPaintTraced = true;
        // After this event the backing store has been flushed to the screen,
        // and the backdrop has done its part.
        QTimer::singleShot(0, this, [this] {
            common::trace("overlay-painted");
            m_backdrop.reset();
        });
    }
}

void CaptureOverlay::keyPressEvent(QKeyEvent* event) {
    // Keys a text box leaves unused bubble up here; the overlay hears only
    // its own keys, so Escape while typing a text does not close it.
    if (QWidget* focus = focusWidget(); focus && focus != this) {
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        close();
        return;
    }
    // The loupe shows only while a button is held: C copies its colour.
    if (m_controls.loupe.visible() && key == Qt::Key_C &&
        (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
        if (const auto color = m_controls.loupe.color()) {
            m_services.clipboard.setText(loupeColorText(*color));
        }
        return;
    }
    // The other keys act on a chosen region, as its toolbar's buttons do,
    // and wait while a button is held.
    if (m_state.region.mode != RegionMode::Move || m_receiver != Receiver::None) {
        return;
    }
    if (const auto button = toolbarButtonForKey(key, event->modifiers())) {
        onToolbarButton(*button);
    } else if (const auto tool = secondBarButtonForKey(key, event->modifiers())) {
        onSecondBarButton(*tool);
    } else if (const auto nudge = nudgeForKey(key, event->modifiers())) {
        nudgeRegion(*nudge);
    }
}

void CaptureOverlay::showLoupe(QPointF pos) {
    // The same pixel the region's corner takes from this position.
    const QPoint pixel = pictureDevicePixel(pos, m_surface.devicePixelRatio());
    m_controls.loupe.showAt(m_surface.image(), pixel, pos.toPoint(), rect());
}

PointerEvent CaptureOverlay::pointerEventOf(const QMouseEvent* qtEvent) const {
    PointerEvent event = toPointerEvent(qtEvent);
    platform::PointerEventKind kind = platform::PointerEventKind::Move;
    if (qtEvent->type() == QEvent::MouseButtonPress ||
        qtEvent->type() == QEvent::MouseButtonDblClick) {
        kind = platform::PointerEventKind::Press;
    } else if (qtEvent->type() == QEvent::MouseButtonRelease) {
        kind = platform::PointerEventKind::Release;
    }
    event.pos = precisePoint(
        event.pos, m_services.cursor.deviceEventPosition(kind, qtEvent->timestamp()), m_monitor);
    return event;
}

QPointF CaptureOverlay::pointerNow() const {
    const QPointF qtPoint = mapFromGlobal(m_services.cursor.position());
    return precisePoint(qtPoint, m_services.cursor.devicePosition(), m_monitor);
}

void CaptureOverlay::routePress(const PointerEvent& event) {
    if (m_receiver != Receiver::None) {
        return;
    }
    // Handles lie above the region and its labels.
    if (const auto handle = m_handles.handleAt(event.pos)) {
        m_receiver = Receiver::Handle;
        m_pressedHandle = *handle;
    } else {
        m_receiver = Receiver::Overlay;
    }
}

void CaptureOverlay::mousePressEvent(QMouseEvent* qtEvent) {
    const PointerEvent event = pointerEventOf(qtEvent);
    routePress(event);
    if (m_receiver == Receiver::Handle) {
        m_pressKeptRegion = false;
        m_handles.startDrag(m_pressedHandle);
        return;
    }
    onPress(event);
}

void CaptureOverlay::mouseMoveEvent(QMouseEvent* qtEvent) {
    const PointerEvent event = pointerEventOf(qtEvent);
    if (m_receiver == Receiver::None) {
        // No button held: the move goes to whatever lies under the pointer.
        if (const auto handle = m_handles.handleAt(event.pos)) {
            m_handles.onMove(*handle);
            return;
        }
        onMove(event);
        return;
    }
    if (m_receiver == Receiver::Handle) {
        m_handles.onMove(m_pressedHandle);
        if (m_state.handleDrag.phase == HandleDragPhase::Started) {
            // The pointer the drag followed, not the event's.
            showLoupe(pointerNow());
        }
        return;
    }
    onMove(event);
}

void CaptureOverlay::mouseReleaseEvent(QMouseEvent* qtEvent) {
    const PointerEvent event = pointerEventOf(qtEvent);
    const Receiver receiver = m_receiver == Receiver::None ? Receiver::Overlay : m_receiver;
    // Only the buttons the overlay acts on keep the mouse with its receiver:
    // a side button's release never arrives (ExtraMouseInputFilter), so one
    // held through this release would otherwise keep the receiver forever.
    if ((qtEvent->buttons() & kOverlayButtons) == Qt::NoButton) {
        m_receiver = Receiver::None;
    }
    m_controls.loupe.hide();
    if (receiver == Receiver::Handle) {
        m_handles.endDrag();
        return;
    }
    onRelease(event);
}

void CaptureOverlay::mouseDoubleClickEvent(QMouseEvent* qtEvent) {
    // The second press of a double-click raises the double-click instead.
    // The handles have no double-click of their own: one on a handle only
    // keeps the mouse on that handle until the release.
    const PointerEvent event = pointerEventOf(qtEvent);
    const bool pin = m_pressKeptRegion;
    routePress(event);
    if (m_receiver != Receiver::Overlay) {
        m_pressKeptRegion = false;
        return;
    }
    // The first click may have dropped the region or started a new one; the
    // double-click is then the second press it is made of, and pinning would
    // copy a region that is no longer there.
    if (pin) {
        pinRegion();
    } else {
        onPress(event);
    }
}

void CaptureOverlay::onPress(const PointerEvent& event) {
    const bool inside = m_region.pressFindsRegion(event);
    if (m_state.annotation.toolActive) {
        m_annotation.onPress(event);
    } else {
        m_region.onPress(event);
    }
    // After the region's own press: one that discarded the region leaves
    // none chosen, and the click may pick a window in its place.
    m_picker.onPress(event);
    // The press takes the keyboard from the text box, so that once the
    // release commits the text the overlay's keys work again. Qt's click
    // focus does this for a press from the window system; doing it here
    // makes it hold for presses handed to the overlay directly too.
    setFocus(Qt::MouseFocusReason);
    // A right press discards the region it lands in.
    m_pressKeptRegion = inside && m_state.region.mode == RegionMode::Move;
}

void CaptureOverlay::onMove(const PointerEvent& event) {
    m_region.updateColorLabel(event);
    m_picker.onMove(event);
    if (m_state.annotation.toolActive) {
        m_annotation.onMove(event);
        return;
    }
    m_region.onMove(event);
    if (event.buttons == Qt::LeftButton && m_state.region.mode == RegionMode::Draw) {
        showLoupe(event.pos);
    }
}

void CaptureOverlay::onRelease(const PointerEvent& event) {
    if (m_state.annotation.drawing) {
        m_annotation.onRelease(event);
    }
    if (const auto window = m_picker.onRelease(event)) {
        m_region.frameRegion(*window);
    }
    m_region.onRelease(event);
}

} // namespace capture
