#include "app/MainWindow.h"

#include "app/DesktopNotices.h"
#include "app/pins/PinnedWindow.h"
#include "app/scripting/PictureEditing.h"
#include "app/tray/ProgramIcon.h"
#include "common/LogCategories.h"
#include "common/MemoryPolicy.h"
#include "common/Trace.h"
#include "net/VersionCheck.h"
#include "platform/WindowActivation.h"
#include "platform/WindowInView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace app {

namespace {
const QString kArm = QStringLiteral("启用(&R)");
const QString kDisarm = QStringLiteral("禁用(&E)");
const QString kNoticeTitle = QStringLiteral("系统提示");
// The main window's title: the desktop's window lists show it, and scripts
// and the end-to-end tests find the window by it.
const QString kWindowTitle = QStringLiteral("Zelcap");
// Captions of the hidden frame's buttons. Nobody sees the buttons, but
// accessibility tools read the captions out.
const QString kPinClipboardCaption = QStringLiteral("Command2");
const QString kSpareCaption = QStringLiteral("Command3");
} // namespace

MainWindow::MainWindow(platform::PlatformServices& services,
                       std::unique_ptr<platform::GlobalHotkey> hotkey,
                       std::unique_ptr<platform::TrayBackend> tray, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_services(services), m_hotkey(std::move(hotkey)), m_tray(std::move(tray)),
      // QCoreApplication::exit() ends every running loop, nested ones (a
      // message box, the save dialog) included, and a loop started after it
      // returns at once; main() then returns and the application object is
      // destroyed, which is when Qt hands the clipboard to a clipboard
      // manager. std::exit() would skip that and the last copy would be lost.
      m_exitHandler([] { QCoreApplication::exit(0); }) {
    buildForm();
    // While the window is hidden to the tray, the tray host may go away (a
    // panel restarted or closed); the window then comes back by itself.
    // Qt has no public signal for this, so the host is looked for each second.
    m_trayHostWatch = new QTimer(this);
    m_trayHostWatch->setInterval(1000);
    connect(m_trayHostWatch, &QTimer::timeout, this, &MainWindow::watchTrayHost);
    connect(m_hotkey.get(), &platform::GlobalHotkey::activated, this, &MainWindow::onHotkey);
    connect(m_hotkey.get(), &platform::GlobalHotkey::offerKnown, this,
            &MainWindow::showCaptureHint);
    connect(m_tray.get(), &platform::TrayBackend::clicked, this, &MainWindow::onTrayClick);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildForm() {
    setWindowTitle(kWindowTitle);
    setWindowIcon(tray::programIcon());
    setFixedSize(345, 186);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = rect();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }

    QFont songFont(QStringLiteral("宋体"));
    songFont.setPointSizeF(10.5);
    const QStringList hints = {
        {}, // the capture hint, by desktop
        QStringLiteral("② 图片显示窗双击扩大或缩小"),
        QStringLiteral("③ 图片选择框右键关闭指定图片框"),
    };
    const int hintTops[] = {32, 64, 96};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(hints[i], this);
        label->setFont(songFont);
        label->setStyleSheet(QStringLiteral("color: #e0e0e0; background: transparent;"));
        label->move(72, hintTops[i]);
        label->adjustSize();
        if (i == 0) {
            m_captureHint = label;
        }
    }
    showCaptureHint();

    m_armButton = new QPushButton(this);
    m_armButton->setGeometry(QRect(96, 152, 153, 25));
    showArmState();
    connect(m_armButton, &QPushButton::clicked, this, &MainWindow::toggleArmed);

    // The frame lies outside the window's 345 x 186 area, so it and its
    // buttons are never seen; the pin button still takes keyboard focus and
    // opens a pinned window with the clipboard's picture.
    m_hiddenFrame = new QGroupBox(this);
    m_hiddenFrame->setGeometry(QRect(624, 360, 193, 57));
    m_pinClipboardButton = new QPushButton(kPinClipboardCaption, m_hiddenFrame);
    m_pinClipboardButton->setGeometry(QRect(232, 152, 97, 33));
    connect(m_pinClipboardButton, &QPushButton::clicked, this, &MainWindow::pinClipboard);
    m_spareButton = new QPushButton(kSpareCaption, m_hiddenFrame);
    m_spareButton->setGeometry(QRect(152, 160, 25, 25));

    m_appMenu = new QMenu(this);
    m_appMenu->setTitle(QStringLiteral("wj"));
    QAction* quit = m_appMenu->addAction(QStringLiteral("退出(&X)"));
    connect(quit, &QAction::triggered, this, &MainWindow::endProgram);
}

void MainWindow::showCaptureHint() {
    if (m_hotkey->offered()) {
        m_captureHint->setTextFormat(Qt::PlainText);
        m_captureHint->setText(QStringLiteral("① 点击启用后 Home 键进行截图"));
    } else {
        // Home cannot reach the program here (GNOME before 48, wlroots
        // desktops): a shortcut of the desktop's own that runs the capture
        // command captures, armed or not. The command is set in a
        // fixed-width face, as typed: the hint's face draws "--" as one dash.
        m_captureHint->setTextFormat(Qt::RichText);
        m_captureHint->setText(
            QStringLiteral("① 按绑定 <span style=\"font-family: monospace; white-space: pre\">"
                           "%1</span> 的键截图")
                .arg(kCaptureCommand.toHtmlEscaped()));
    }
    m_captureHint->adjustSize();
}

void MainWindow::startUp() {
    m_trayIcon = std::make_unique<tray::TrayIcon>(*m_tray);
    m_trayIcon->show(windowIcon(), kWindowTitle);
    m_trayIcon->setMenu(m_appMenu);
    net::checkVersion(m_services.messages);
}

void MainWindow::showArmState() {
    m_armButton->setText(m_settings.captureArmed ? kDisarm : kArm);
}

void MainWindow::toggleArmed() {
    if (!m_settings.captureArmed) {
        // Home is claimed only while capture is armed, so that it keeps
        // working in every other program the rest of the time.
        const platform::GlobalHotkey::GrabResult result = m_hotkey->grab();
        switch (result) {
        case platform::GlobalHotkey::GrabResult::Grabbed:
            m_settings.captureArmed = true;
            showArmState();
            m_services.screen.prepare();
            // Armed, the program waits in the tray until the next Home: what
            // start-up and the first paints freed goes back now.
            QTimer::singleShot(0, &common::giveBackFreedMemory);
            break;
        case platform::GlobalHotkey::GrabResult::HeldByOther:
            qCWarning(lcHotkey) << "Home is grabbed by another program: capture stays off";
            m_services.messages.notify(hotkeyNotice(result), platform::MessageIcon::Information,
                                       kNoticeTitle);
            break;
        case platform::GlobalHotkey::GrabResult::Unavailable:
        case platform::GlobalHotkey::GrabResult::Declined:
        case platform::GlobalHotkey::GrabResult::SentToSettings:
            qCWarning(lcHotkey) << "no global key from this desktop:" << static_cast<int>(result)
                                << "capture stays off";
            // The notice asks for a desktop shortcut running the capture
            // command. A desktop that asks before the first screenshot
            // (GNOME) asks now, while this window has the focus, and not at
            // that first capture, when no window of ours has it and its
            // question would be refused.
            m_services.screen.prepare();
            m_services.messages.notify(hotkeyNotice(result), platform::MessageIcon::Information,
                                       kNoticeTitle);
            break;
        }
    } else {
        m_hotkey->release();
        m_settings.captureArmed = false;
        showArmState();
        m_services.screen.relax();
    }
}

void MainWindow::pinClipboard() {
    pins::openPinnedWindow(m_services, m_services.clipboard.image());
}

void MainWindow::onHotkey() {
    common::trace("hotkey");
    if (m_settings.captureArmed) {
        openCaptureOverlay(m_services, m_overlays);
    }
}

void MainWindow::bringForward(const QString& activationToken) {
    showNormal();
    raise();
    platform::activateWindow(*this, activationToken);
}

void MainWindow::captureNow() {
    openCaptureOverlay(m_services, m_overlays);
}

void MainWindow::editPicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        qCWarning(lcGrab) << "cannot open" << path << ":" << reader.errorString();
        m_services.messages.show(QStringLiteral("无法打开图片“%1”。").arg(path),
                                 platform::MessageIcon::Information, kNoticeTitle);
        return;
    }
    scripting::openEditOverlay(m_services, m_overlays, picture);
}

void MainWindow::onTrayClick(platform::TrayClick click) {
    // During the start-up check the window has not shown yet: a click then
    // would show it early or arm capture before the check is over.
    if (!m_shownOnce) {
        return;
    }
    switch (click) {
    case platform::TrayClick::Left:
        platform::askWindowInView(*this, [this](bool inView) { toggleFromTray(inView); });
        break;
    case platform::TrayClick::Right:
        m_appMenu->popup(QCursor::pos());
        break;
    case platform::TrayClick::Double:
    case platform::TrayClick::Middle:
        break;
    }
}

void MainWindow::toggleFromTray(bool inView) {
    if (!inView) {
        restoreFromTray();
    } else if (m_tray->hostAvailable()) {
        // Straight to the tray, with no minimise request first: for that
        // request Qt's X11 backend marks the window iconic in its WM hints,
        // and nothing clears the mark when the window manager reports the
        // hidden window normal again, so the next show would map the window
        // minimised, straight back to the tray.
        hideToTray();
    } else {
        setWindowState(windowState() | Qt::WindowMinimized);
    }
}

void MainWindow::restoreFromTray() {
    // Showing a visible window again would not undo the compositor's
    // minimise, and without a token from the desktop the window may not
    // take the focus either (KWin only marks it as wanting attention). A
    // window hidden and shown again is a new one to the compositor, which
    // maps it in front with the focus, as after a hide to the tray.
    if (isVisible() && !(windowState() & Qt::WindowMinimized)) {
        hide();
    }
    bringForward();
}

void MainWindow::hideToTray() {
    // With no tray host there is no icon to bring the window back: it stays
    // minimised in the taskbar instead.
    if (!m_tray->hostAvailable()) {
        qCInfo(lcTray) << "no tray host: the window stays minimised in the taskbar";
        return;
    }
    hide();
    m_trayHostWatch->start();
}

void MainWindow::watchTrayHost() {
    if (isVisible()) {
        m_trayHostWatch->stop();
        return;
    }
    if (!m_tray->hostAvailable()) {
        m_trayHostWatch->stop();
        bringForward();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        connect(windowHandle(), &QWindow::windowStateChanged, this, &MainWindow::onMinimiseRequest);
    }
    m_shownOnce = true;
}

void MainWindow::onMinimiseRequest(Qt::WindowState state) {
    if (state != Qt::WindowMinimized) {
        return;
    }
    // Wayland has no minimised state to report: Qt's Wayland plugin passes a
    // minimise request (its own title bar's button) on to the compositor and
    // reports the window back as not minimised at once, so the widget sees no
    // state change and only this hides the window to the tray. Elsewhere the
    // state change has hidden the window (or left it minimised) by the time
    // this runs.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !(windowState() & Qt::WindowMinimized)) {
            hideToTray();
        }
    });
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        hideToTray();
    }
}

void MainWindow::endProgram() {
    if (m_exitRequested) {
        return;
    }
    m_exitRequested = true;
    // Every window goes at once, as the user expects of an exit, even while
    // the loops unwind and the clipboard is handed over.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this) {
            window->hide();
        }
    }
    hide();
    m_trayHostWatch->stop();
    // The tray icon goes with the program rather than lingering until the
    // tray host notices the dead window.
    m_trayIcon.reset();
    m_hotkey->release();
    m_exitHandler();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    endProgram();
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background picture: 520 x 164 px at (-32, -24), a plain blue
    // vertical gradient; below it the window's own colour shows.
    const QRect picture(-32, -24, 520, 164);
    QLinearGradient gradient(picture.topLeft(), picture.bottomLeft());
    gradient.setColorAt(0.0, QColor(28, 141, 237));
    gradient.setColorAt(1.0, QColor(26, 130, 219));
    painter.fillRect(picture, gradient);
}

} // namespace app
