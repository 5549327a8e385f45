#pragma once

#include "app/OverlayLauncher.h"
#include "app/OverlayStack.h"
#include "app/tray/TrayIcon.h"
#include "platform/GlobalHotkey.h"
#include "platform/PlatformServices.h"
#include "platform/TrayBackend.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QGroupBox;
class QMenu;
class QTimer;

namespace app {

// Program-wide state of the capture shell.
struct CaptureSettings {
    bool captureArmed = false; // the Home key opens an overlay
};

// The start window: usage hints, the arm/disarm button, the Home hotkey and
// the tray icon. Closing it ends the program.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(platform::PlatformServices& services, std::unique_ptr<platform::GlobalHotkey> hotkey,
               std::unique_ptr<platform::TrayBackend> tray, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs before the window first shows: the tray icon, then the version
    // check.
    void startUp();

    // Ends the program with every overlay and pinned window: the windows go
    // at once, then every event loop ends, nested ones included.
    void endProgram();
    // True once the program is on its way out; the start-up code then skips
    // the main loop.
    bool exitRequested() const { return m_exitRequested; }

    // A later start of the program asked for the window: shown, restored
    // from the tray or the minimised state, and raised.
    // `activationToken`: the one a later start was given by the desktop, if any.
    void bringForward(const QString& activationToken = {});
    // A capture asked for from outside (`zelcap --capture`): an overlay
    // opens whether or not capture is armed.
    void captureNow();
    // `zelcap --edit FILE`: an overlay over the picture in the file instead
    // of the screen; a file that is no picture is reported in a message box.
    void editPicture(const QString& path);

    const CaptureSettings& settings() const { return m_settings; }
    QPushButton* armButton() const { return m_armButton; }
    // The first usage hint: how to capture on this desktop.
    QLabel* captureHint() const { return m_captureHint; }
    QPushButton* pinClipboardButton() const { return m_pinClipboardButton; }
    tray::TrayIcon* trayIcon() const { return m_trayIcon.get(); }
    QMenu* appMenu() const { return m_appMenu; }
    const OverlayStack& overlays() const { return m_overlays; }

    // Replaces what ending the program does (tests keep their process).
    void setExitHandler(std::function<void()> handler) { m_exitHandler = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    // The first hint names Home where the desktop can give the program a
    // global key, and the capture command's shortcut where it cannot.
    void showCaptureHint();
    // Arms capture (grabs Home) or disarms it (lets Home go).
    void toggleArmed();
    // Shows on the arm button what a click on it does next.
    void showArmState();
    // Opens a pinned window with the clipboard's picture.
    void pinClipboard();
    // A left click hides the window to the tray or brings it back; a right
    // click opens the exit menu.
    void onTrayClick(platform::TrayClick click);
    void onHotkey();
    // What a left click on the tray does once it is known whether the
    // window shows on the desktop.
    void toggleFromTray(bool inView);
    // Brings back a window hidden to the tray, minimised, or out of view.
    void restoreFromTray();
    void hideToTray();
    void onMinimiseRequest(Qt::WindowState state);
    void watchTrayHost();

    platform::PlatformServices& m_services;
    std::unique_ptr<platform::GlobalHotkey> m_hotkey;
    std::unique_ptr<platform::TrayBackend> m_tray;
    std::unique_ptr<tray::TrayIcon> m_trayIcon;
    CaptureSettings m_settings;
    OverlayStack m_overlays;
    QLabel* m_captureHint = nullptr;
    QPushButton* m_armButton = nullptr;
    QPushButton* m_pinClipboardButton = nullptr;
    QPushButton* m_spareButton = nullptr;
    QGroupBox* m_hiddenFrame = nullptr;
    QMenu* m_appMenu = nullptr;
    std::function<void()> m_exitHandler;
    QTimer* m_trayHostWatch = nullptr;
    bool m_shownOnce = false;
    bool m_exitRequested = false;
};

} // namespace app
