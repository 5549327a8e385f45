#include "app/PinnedWindow.h"

#include "common/InputCodes.h"

#include "app/PinnedPictureView.h"
#include "app/PinnedWindowMenu.h"
#include "app/WindowLauncher.h"
#include "capture/OverlayInput.h"
#include "platform/Clipboard.h"
#include "platform/TaskbarHint.h"
#include "widgets/ExtraMouseInputFilter.h"

#include <QMenu>
#include <QMouseEvent>

namespace app {

namespace {
// The picture box when the clipboard has no picture.
constexpr QSize kEmptyBoxSize(209, 113);
// Small enough to stay out of the way, big enough to recognise the picture
// by its top-left corner.
constexpr QSize kShrunkSize(53, 53);
} // namespace

PinnedWindow::PinnedWindow(platform::Clipboard& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose);
    // With no position set the window manager places each new window.
    m_view = new PinnedPictureView(this);
    m_view->resize(kEmptyBoxSize);
    m_view->onMouseDown = [this](QMouseEvent* event) {
        Picture_MouseDown(platform::mouseButtonCode(event->button()),
                          event->globalPosition().toPoint());
    };
    m_view->onMouseMove = [this](QMouseEvent* event) {
        Picture_MouseMove(platform::mouseButtonCode(event->buttons()),
                          event->globalPosition().toPoint());
    };
    m_view->onDblClick = [this] { Picture_DblClick(); };
    Form_Load(clipboard);
    platform::ExtraMouseInputFilter::install(*this);
    platform::keepOutOfTaskbar(*this);
}

void PinnedWindow::Form_Load(platform::Clipboard& clipboard) {
    // The window keeps its own copy: later clipboard changes do not reach it.
    const QImage picture = clipboard.image();
    if (!picture.isNull()) {
        m_view->setPicture(picture);
        m_view->fitToPicture();
    }
    m_fullSize = m_view->size();
    Form_Resize();
}

void PinnedWindow::resizeEvent(QResizeEvent*) {
    Form_Resize();
}

void PinnedWindow::Form_Resize() {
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

void PinnedWindow::Picture_DblClick() {
    m_dragFrom.reset();
    m_shrunk = !m_shrunk;
    // The picture is not scaled: the square shows its top-left part.
    setBoxSize(m_shrunk ? kShrunkSize : m_fullSize);
}

void PinnedWindow::Picture_MouseDown(int Button, const QPoint& globalPosition) {
    if (Button == 2) {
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

void PinnedWindow::Picture_MouseMove(int Button, const QPoint&) {
    if (!m_dragFrom || Button == 0) {
        m_dragFrom.reset();
        return;
    }
    // The manager moves the window from where the pointer is now: the first
    // motion (a pixel or two by hand) is not made up for.
    m_dragFrom.reset();
    dragWindow(*this);
}

} // namespace app
