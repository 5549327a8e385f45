#include "app/pins/PinnedWindow.h"

#include "app/pins/PinZoom.h"
#include "app/pins/PinnedPictureView.h"
#include "capture/OverlayInput.h"
#include "capture/SaveAsFlow.h"
#include "platform/PlatformServices.h"
#include "platform/TaskbarHint.h"
#include "recognition/RecognitionNotice.h"
#include "widgets/ExtraMouseInputFilter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace app::pins {

namespace {
// The picture box when the clipboard has no picture.
constexpr QSize kEmptyBoxSize(209, 113);
// Small enough to stay out of the way, big enough to recognise the picture
// by its top-left corner.
constexpr QSize kShrunkSize(53, 53);
// Long enough to read the factor, short enough to be gone before the next
// look at the picture.
constexpr int kFactorShownMs = 900;
constexpr int kWheelNotch = 120; // QWheelEvent's eighths of a degree per notch

// Lets the window manager move the window with the mouse until the button
// that is down goes up. Nothing happens for a maximised window.
void dragWindow(QWidget& form) {
    if (form.isMaximized()) {
        return;
    }
    // The window manager runs the move, so it works under any of them and
    // ends with the button's release however fast the pointer goes.
    if (QWindow* window = form.windowHandle()) {
        window->startSystemMove();
    }
}
} // namespace

PinnedWindow* openPinnedWindow(platform::PlatformServices& services, const QImage& picture,
                               const QRect& onMonitor) {
    // Nobody keeps a pinned window; it lives until its menu closes it.
    auto* window = new PinnedWindow(services, picture);
    if (!onMonitor.isEmpty()) {
        QRect area(QPoint(0, 0), window->size());
        area.moveCenter(onMonitor.center());
        window->move(area.topLeft());
    }
    window->show();
    return window;
}

PinnedWindow::PinnedWindow(platform::PlatformServices& services, const QImage& picture,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      m_services(services) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Ctrl+C and Ctrl+S reach the window once a click has activated it.
    setFocusPolicy(Qt::ClickFocus);
    // With no position set the window manager places each new window.
    m_view = new PinnedPictureView(this);
    m_view->resize(kEmptyBoxSize);
    m_view->onMouseDown = [this](QMouseEvent* event) {
        onPress(event->button(), event->globalPosition().toPoint());
    };
    m_view->onMouseMove = [this](QMouseEvent* event) { onMove(event->buttons()); };
    m_view->onDblClick = [this] { toggleShrunk(); };
    // Above the picture box, which it covers only while it shows.
    m_factorLabel = new QLabel(this);
    m_factorLabel->setAutoFillBackground(true);
    m_factorLabel->setMargin(2);
    m_factorLabel->hide();
    m_factorTimer = new QTimer(this);
    m_factorTimer->setSingleShot(true);
    m_factorTimer->setInterval(kFactorShownMs);
    connect(m_factorTimer, &QTimer::timeout, m_factorLabel, &QWidget::hide);
    // The window keeps its own copy: later clipboard changes do not reach it.
    if (!picture.isNull()) {
        m_view->setPicture(picture);
        m_view->fitToPicture();
    }
    m_fullSize = m_view->size();
    fitToBox();
    widgets::ExtraMouseInputFilter::install(*this,
                                            widgets::ExtraMouseInputFilter::WheelTurns::Pass);
    platform::keepOutOfTaskbar(*this);
}

void PinnedWindow::resizeEvent(QResizeEvent*) {
    fitToBox();
}

void PinnedWindow::moveEvent(QMoveEvent*) {
    if (m_movingTo == pos()) {
        m_movingTo.reset();
    }
}

void PinnedWindow::fitToBox() {
    m_view->move(0, 0);
    // The window is exactly the box: nothing around the picture, and the
    // edges cannot be dragged to another size.
    if (size() != m_view->size()) {
        setFixedSize(m_view->size());
    }
}

void PinnedWindow::setBoxSize(QSize size) {
    m_view->setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(m_view->size());
}

void PinnedWindow::toggleShrunk() {
    m_dragFrom.reset();
    m_shrunk = !m_shrunk;
    // The square shows the top-left part of the picture at its zoom, and
    // the full size is the picture's at that zoom (the load size at 100 %).
    setBoxSize(m_shrunk ? kShrunkSize
                        : (!m_view->hasPicture() ? m_fullSize : m_view->fittingSize()));
}

int PinnedWindow::zoomPercent() const {
    return m_view->zoom();
}

void PinnedWindow::wheelEvent(QWheelEvent* event) {
    event->accept();
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / kWheelNotch;
    m_wheelRemainder -= notches * kWheelNotch;
    if (notches == 0) {
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        fadeBy(notches);
    } else {
        zoomBy(notches, event->globalPosition().toPoint());
    }
}

void PinnedWindow::zoomBy(int notches, QPoint globalPointer) {
    // The square is a parking place, not a view: it keeps the zoom it was
    // shrunk at, which a double-click restores.
    if (m_shrunk || !m_view->hasPicture()) {
        return;
    }
    const int percent = zoomStep(m_view->zoom(), notches);
    if (percent != m_view->zoom()) {
        // A move reaches pos() only once the window system confirms it, and
        // notches come faster than that: the next step starts from where
        // the last one put the window.
        const QPoint topLeft = m_movingTo.value_or(pos());
        const QRect shownNow(topLeft + m_view->contentsRect().topLeft(),
                             m_view->contentsRect().size());
        m_view->setZoom(percent);
        const QSize border = m_view->size() - m_view->contentsRect().size();
        const QRect shownNext = zoomAround(shownNow, globalPointer, m_view->fittingSize() - border);
        setBoxSize(m_view->fittingSize());
        m_movingTo = topLeft + shownNext.topLeft() - shownNow.topLeft();
        move(*m_movingTo);
    }
    showFactor(QStringLiteral("%1%").arg(percent));
}

void PinnedWindow::fadeBy(int notches) {
    m_opacityPercent = opacityStep(m_opacityPercent, notches);
    setWindowOpacity(m_opacityPercent / 100.0);
    showFactor(QStringLiteral("不透明度 %1%").arg(m_opacityPercent));
}

void PinnedWindow::showFactor(const QString& text) {
    m_factorLabel->setText(text);
    m_factorLabel->adjustSize();
    m_factorLabel->move(m_view->contentsRect().topLeft());
    m_factorLabel->show();
    m_factorLabel->raise();
    m_factorTimer->start();
}

void PinnedWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        // The picture as it was pinned, whatever its zoom.
        m_services.clipboard.setImage(m_view->picture());
        return;
    }
    if (event->matches(QKeySequence::Save)) {
        saveAs();
        return;
    }
    if (event->key() == Qt::Key_O &&
        (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
        recognizeText();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PinnedWindow::recognizeText() {
    if (!m_view->hasPicture()) {
        return;
    }
    if (!m_recognizer) {
        m_recognizer = std::make_unique<recognition::TextRecognizer>();
        connect(m_recognizer.get(), &recognition::TextRecognizer::finished, this,
                [this](const recognition::RecognitionResult& result) {
                    if (recognition::countedCharacters(result.text) > 0) {
                        m_services.clipboard.setText(result.text);
                    }
                    showFactor(recognition::noticeFor(result));
                });
    }
    // The picture as it was pinned, whatever its zoom, as Ctrl+C copies it.
    m_recognizer->start(m_view->picture());
    showFactor(recognition::recognitionUnderWayNotice());
}

void PinnedWindow::saveAs() {
    if (m_saving || !m_view->hasPicture()) {
        return;
    }
    m_saving = true;
    capture::savePictureAs(m_services, this, m_view->picture());
    m_saving = false;
}

void PinnedWindow::onPress(Qt::MouseButton button, const QPoint& globalPosition) {
    if (button == Qt::RightButton) {
        m_dragFrom.reset();
        m_menu.popUp(globalPosition);
        return;
    }
    // The move is handed to the window manager at the first motion, not at
    // the press: under X11 the manager grabs the pointer for a move, and a
    // grab taken at a press without motion swallows the second click of a
    // double-click (seen with openbox).
    m_dragFrom = globalPosition;
}

void PinnedWindow::onMove(Qt::MouseButtons buttons) {
    if (!m_dragFrom || !(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
        m_dragFrom.reset();
        return;
    }
    // The manager moves the window from where the pointer is now: the first
    // motion (a pixel or two by hand) is not made up for.
    m_dragFrom.reset();
    dragWindow(*this);
}

} // namespace app::pins
