#include "app/FrmPicture.h"

#include "platform/InputCodes.h"

#include "app/FrmMenu.h"
#include "app/ModConfig.h"
#include "app/PictureBox.h"
#include "capture/OverlayInput.h"
#include "platform/Clipboard.h"
#include "platform/TaskbarHint.h"
#include "platform/Units.h"

#include <QMenu>
#include <QMouseEvent>

namespace app {

namespace {
// The picture box as designed, used only when the clipboard has no picture.
constexpr int kDesignWidthTwips = 3135;
constexpr int kDesignHeightTwips = 1695;
constexpr int kShrunkTwips = 800;

int twipsToPixels(double twips) {
    return platform::cint(platform::twipsToPixels(twips));
}
} // namespace

FrmPicture::FrmPicture(platform::Clipboard& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose);
    // With no position set the window manager places each new window.
    m_picture1 = new PictureBox(this);
    m_picture1->resize(twipsToPixels(kDesignWidthTwips), twipsToPixels(kDesignHeightTwips));
    m_picture1->onMouseDown = [this](QMouseEvent* event) {
        Picture1_MouseDown(platform::mouseButtonCode(event->button()),
                           event->globalPosition().toPoint());
    };
    m_picture1->onMouseMove = [this](QMouseEvent* event) {
        Picture1_MouseMove(platform::mouseButtonCode(event->buttons()),
                           event->globalPosition().toPoint());
    };
    m_picture1->onDblClick = [this] { Picture1_DblClick(); };
    Form_Load(clipboard);
    platform::keepOutOfTaskbar(*this);
}

void FrmPicture::Form_Load(platform::Clipboard& clipboard) {
    // The window keeps its own copy: later clipboard changes do not reach it.
    const QImage picture = clipboard.image();
    if (!picture.isNull()) {
        m_picture1->setPicture(picture);
        m_picture1->fitToPicture();
    }
    FullWidth = static_cast<float>(platform::pixelsToTwips(m_picture1->width()));
    FullHeight = platform::cint(platform::pixelsToTwips(m_picture1->height()));
    Form_Resize();
}

void FrmPicture::resizeEvent(QResizeEvent*) {
    Form_Resize();
}

void FrmPicture::Form_Resize() {
    m_picture1->move(0, 0);
    // The window is exactly the box: nothing around the picture, and the
    // edges cannot be dragged to another size.
    if (size() != m_picture1->size()) {
        setFixedSize(m_picture1->size());
    }
}

void FrmPicture::setBoxSize(QSize size) {
    m_picture1->setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(m_picture1->size());
}

void FrmPicture::Picture1_DblClick() {
    m_dragFrom.reset();
    if (!Shrunk) {
        Shrunk = true;
        // 800 twips is 53 1/3 px; the picture is not scaled, the square
        // shows its top-left part.
        setBoxSize(QSize(twipsToPixels(kShrunkTwips), twipsToPixels(kShrunkTwips)));
    } else {
        Shrunk = false;
        setBoxSize(QSize(twipsToPixels(FullWidth), twipsToPixels(FullHeight)));
    }
}

void FrmPicture::Picture1_MouseDown(int Button, const QPoint& globalPosition) {
    if (Button == 2) {
        MenuTargetHwnd = this;
        m_dragFrom.reset();
        frmMenu().JTMenu()->exec(globalPosition);
        return;
    }
    // The move is handed to the window manager at the first motion, not at
    // the press: under X11 the manager grabs the pointer for a move, and a
    // grab taken at a press without motion swallows the second click of a
    // double-click (seen with openbox).
    m_dragFrom = globalPosition;
}

void FrmPicture::Picture1_MouseMove(int Button, const QPoint&) {
    if (!m_dragFrom || Button == 0) {
        m_dragFrom.reset();
        return;
    }
    // The manager moves the window from where the pointer is now: the first
    // motion (a pixel or two by hand) is not made up for.
    m_dragFrom.reset();
    DragWindow(*this);
}

} // namespace app
