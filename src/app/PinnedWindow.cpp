#include "app/PinnedWindow.h"

#include "app/PinnedPictureView.h"
#include "app/PinnedWindowMenu.h"
#include "app/WindowLauncher.h"
#include "platform/TaskbarHint.h"
#include "widgets/ExtraMouseInputFilter.h"

#include <QMenu>
#include <QMouseEvent>

namespace app {

namespace {
// The picture box when there is no picture.
constexpr QSize kEmptyBoxSize(209, 113);
// Small enough to stay out of the way, big enough to recognise the picture
// by its top-left corner.
constexpr QSize kShrunkSize(53, 53);
} // namespace

PinnedWindow::PinnedWindow(const QImage& picture, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose);
    // With no position set the window manager places each new window.
    m_view = new PinnedPictureView(this);
    m_view->resize(kEmptyBoxSize);
    m_view->onMouseDown = [this](QMouseEvent* event) {
        onPress(event->button(), event->globalPosition().toPoint());
    };
    m_view->onMouseMove = [this](QMouseEvent* event) { onMove(event->buttons()); };
    m_view->onDblClick = [this] { toggleShrunk(); };
    if (!picture.isNull()) {
        m_view->setPicture(picture);
        m_view->fitToPicture();
    }
    m_fullSize = m_view->size();
    fitToBox();
    platform::ExtraMouseInputFilter::install(*this);
    platform::keepOutOfTaskbar(*this);
}

void PinnedWindow::resizeEvent(QResizeEvent*) {
    fitToBox();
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
    // The picture is not scaled: the square shows its top-left part.
    setBoxSize(m_shrunk ? kShrunkSize : m_fullSize);
}

void PinnedWindow::onPress(Qt::MouseButton button, const QPoint& globalPosition) {
    if (button == Qt::RightButton) {
        menuTarget = this;
        m_dragFrom.reset();
        pinnedWindowMenu().menu()->exec(globalPosition);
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

} // namespace app
