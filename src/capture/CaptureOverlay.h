#pragma once

#include "capture/Annotation.h"
#include "capture/KeyboardNudge.h"
#include "capture/OverlayContext.h"
#include "capture/OverlayControls.h"
#include "capture/OverlayState.h"
#include "capture/RegionSelection.h"
#include "capture/ResizeHandles.h"
#include "capture/SaveAsFlow.h"
#include "capture/SecondBarPlacement.h"
#include "capture/WindowPicker.h"
#include "capture/snapshot/SnapshotHistory.h"
#include "platform/PlatformServices.h"
#include "recognition/TextRecognizer.h"
#include "widgets/DrawingSurface.h"

#include <QWidget>
#include <memory>

namespace capture {

// The capture overlay: a borderless full-screen window over a frozen copy of
// the monitor under the pointer. It owns the state record, the controls and
// the surface, and hands each event to the piece of behaviour that owns it.
// Its coordinates start at that monitor's top-left corner and its screen
// size is that monitor's, so every rule that keeps the region and the bars
// on the screen keeps them on that monitor.
class CaptureOverlay : public QWidget {
    Q_OBJECT
public:
    // The screen is frozen here, before the window shows.
    explicit CaptureOverlay(platform::PlatformServices& services, QWidget* parent = nullptr);
    ~CaptureOverlay() override;

    // Shows the overlay over the whole of its monitor.
    void present();
    // Raises the shown overlay, with any dialog it holds open, and gives it
    // the focus.
    void bringForward();

    // The monitor the overlay covers, chosen when the screen is frozen.
    const platform::Monitor& monitor() const { return m_monitor; }

    // Puts the region's pixels on the clipboard, as copy-and-exit, saving
    // and pinning all do, with the bars and every mark over the picture
    // hidden. Returns the copy, which stays the caller's whatever the
    // clipboard does next.
    QImage copyRegion();

    // Saves a region the overlay has copied to a file the user chooses.
    SaveOutcome saveRegionAs(const QImage& picture);

    OverlayContext& context() { return m_context; }
    OverlayState& state() { return m_state; }
    OverlayControls& controls() { return m_controls; }
    widgets::DrawingSurface& surface() { return m_surface; }
    snapshot::SnapshotHistory& history() { return m_history; }
    ResizeHandles& handles() { return m_handles; }

signals:
    // The overlay is closing: the pointer is back to normal, and the window
    // is deleted once control returns to the event loop.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Swaps the picture held in the window system for its pixels.
    void takeHeldPicture();
    // Grabs the monitor under the pointer and makes its picture the
    // overlay's background and first snapshot.
    void freezeScreen();
    void createControls();
    // Restores the pointer and says the overlay is closing, once.
    void finish();
    // What the overlay's own presses, moves and releases do, once the
    // handles have had theirs.
    void onPress(const PointerEvent& event);
    void onMove(const PointerEvent& event);
    void onRelease(const PointerEvent& event);
    // What a toolbar button or a property bar choice does, decided here for
    // every one (the definitions are in OverlayActions.cpp).
    void onToolbarButton(ToolbarButton which);
    void onSecondBarButton(SecondBarButton which);
    void onColorChosen(QRgb color);
    void onTextSizeChosen(std::optional<int> points);
    void pickTool(ToolbarButton which, Tool tool);
    // Reads the text of the region (annotations included) in the helper,
    // without blocking; the text goes to the clipboard and the notice says
    // how much it was.
    void recognizeText();
    void onTextRecognized(const recognition::RecognitionResult& result);
    void undo();
    void saveAndExit();
    // A double-click inside the region: copies it, opens a pinned window
    // with the copy and closes the overlay.
    void pinRegion();
    // An arrow key with a region chosen: refused where a handle drag would
    // be (a tool in use over annotations), otherwise the region moves or
    // grows as RegionSelection::nudge says.
    void nudgeRegion(const Nudge& nudge);
    // The loupe beside the pointer at `pos`, over the overlay's picture.
    void showLoupe(QPointF pos);
    // A mouse event with the device pixel the window system reported for it,
    // where Qt's position lost it (see PointerPixels.h).
    PointerEvent pointerEventOf(const QMouseEvent* qtEvent) const;
    // The pointer as the system has it now, in the overlay's coordinates.
    QPointF pointerNow() const;
    // After a failed save: the region's outline, labels and handles back on
    // show, as before the copy hid them.
    void showRegionAgain();
    // Which piece gets the mouse: the handles are painted controls, so the
    // overlay finds the handle under a press itself; while a button is held
    // every event goes where the first press went, as with a real capture.
    enum class Receiver { None, Overlay, Handle };
    void routePress(const PointerEvent& event);
    void onMonitorRemoved(const QString& name);

    platform::PlatformServices& m_services;
    platform::Monitor m_monitor;
    OverlayState m_state;
    OverlayControls m_controls;
    widgets::DrawingSurface m_surface;
    OverlayContext m_context;
    snapshot::SnapshotHistory m_history;
    Annotation m_annotation;
    ResizeHandles m_handles;
    RegionSelection m_region;
    WindowPicker m_picker;
    // Made at the first O: an overlay that reads no text starts no helper.
    std::unique_ptr<recognition::TextRecognizer> m_recognizer;
    Receiver m_receiver = Receiver::None;
    Handle m_pressedHandle = Handle::TopLeft;
    // The latest press was inside a region that it left in place: only then
    // does a double-click that follows pin the region.
    bool m_pressKeptRegion = false;
    bool m_finished = false;
    bool m_firstPaintTraced = false;
    std::unique_ptr<platform::WindowBackdrop> m_backdrop;
};

} // namespace capture
