/*
 * Tests how the capture overlay launcher copes with the outside world: a screen grab that lets the
 * event loop run while it waits, and a clipboard that another program takes over at once. Each
 * test builds its own platform::PlatformServices from fakes::Services, swapping in one of the two
 * local fakes, and calls app::openCaptureOverlay on a fresh app::OverlayStack. Results are read
 * back by scanning QApplication's top-level widgets for visible windows of a given type. closeAll
 * closes every top-level window and flushes deferred deletes, so the next test starts with none.
 */
#include "app/OverlayLauncher.h"
#include "app/OverlayStack.h"
#include "app/pins/PinnedPictureView.h"
#include "app/pins/PinnedWindow.h"
#include "capture/CaptureOverlay.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A screen whose grab lets the event loop run, as the desktop portal's does:
// `meanwhile` is what arrives while it waits.
class WaitingGrabber final : public platform::ScreenGrabber {
public:
    explicit WaitingGrabber(QImage picture) : m_picture(std::move(picture)) {}
    // Counts each call, then runs meanwhile before returning, so whatever that callback does
    // happens while this grab is still under way, as requests delivered by a nested event loop
    // would.
    QImage grab(const platform::Monitor&) override {
        ++grabs;
        if (meanwhile) {
            meanwhile();
        }
        return m_picture;
    }
    int grabs = 0;
    std::function<void()> meanwhile;

private:
    QImage m_picture;
};

// A clipboard that another program takes the moment anything is put there,
// as a clipboard manager or a program polling it does.
class ContestedClipboard final : public platform::Clipboard {
public:
    explicit ContestedClipboard(QImage theirs) : m_theirs(std::move(theirs)) {}
    // Writes are only counted, never kept: image always returns the other program's picture, so
    // anything read back from this clipboard is theirs, never what was just written.
    void setImage(const QImage&) override { ++writes; }
    void setText(const QString&) override { ++writes; }
    QImage image() const override { return m_theirs; }
    void clear() override {}
    bool ownsContents() const override { return false; }
    int writes = 0;

private:
    QImage m_theirs;
};

// Only visible widgets are collected, so windows already hidden but not yet deleted are not
// counted; T must be a Q_OBJECT class for qobject_cast to find it.
template <typename T> std::vector<T*> shownWindows() {
    std::vector<T*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<T*>(widget);
        if (window && window->isVisible()) {
            shown.push_back(window);
        }
    }
    return shown;
}

void closeAll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        widget->close();
    }
    // close may only schedule deletion; flushing DeferredDelete here destroys the windows before
    // another test scans the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OverlayStack, RequestsWhileAnOverlayIsOpening_OpenNothingMore) {
    fakes::Services fake;
    WaitingGrabber grabber(fake.screen.picture());
    const platform::PlatformServices& f = fake.services;
    // The other services are those of the fake, so only the grab behaves differently.
    platform::PlatformServices waiting{grabber,       f.clipboard, f.messages, f.pointer,
                                       f.fileDialogs, f.cursor,    f.monitors, false};
    app::OverlayStack stack;
    // Both nested requests arrive during the first grab; the checks below require both to be
    // dropped: one grab, one overlay on the stack and one shown.
    grabber.meanwhile = [&] {
        app::openCaptureOverlay(waiting, stack);
        app::openCaptureOverlay(waiting, stack);
    };
    app::openCaptureOverlay(waiting, stack);
    EXPECT_EQ(grabber.grabs, 1);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(shownWindows<capture::CaptureOverlay>().size(), 1u);
    closeAll();
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    // Press, release and double-click name the left button as the cause and moves name none; held
    // is the set of buttons down after the event, so releases pass Qt::NoButton.
    QMouseEvent event(type, at, target->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Another program takes the clipboard the moment the region is put there:
// the pin shows the region all the same.
TEST(Pinning, ClipboardTakenAtOnce_PinShowsTheRegion) {
    fakes::Services fake;
    ContestedClipboard clipboard(fakes::noisyPicture(9, 4, 5));
    const platform::PlatformServices& f = fake.services;
    platform::PlatformServices services{f.screen,      clipboard, f.messages, f.pointer,
                                        f.fileDialogs, f.cursor,  f.monitors, false};
    app::OverlayStack stack;
    app::openCaptureOverlay(services, stack);
    const auto overlays = shownWindows<capture::CaptureOverlay>();
    ASSERT_EQ(overlays.size(), 1u);
    capture::CaptureOverlay* overlay = overlays[0];
    // Dragging from (30,40) to (130,110) selects a 100x70 region; then a click and a double-click
    // inside it, sent as press, release, double-click, release, pin the region.
    sendMouse(overlay, QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton);
    sendMouse(overlay, QEvent::MouseMove, {130, 110}, Qt::LeftButton);
    sendMouse(overlay, QEvent::MouseButtonRelease, {130, 110}, Qt::NoButton);
    sendMouse(overlay, QEvent::MouseButtonPress, {60, 60}, Qt::LeftButton);
    sendMouse(overlay, QEvent::MouseButtonRelease, {60, 60}, Qt::NoButton);
    sendMouse(overlay, QEvent::MouseButtonDblClick, {60, 60}, Qt::LeftButton);
    sendMouse(overlay, QEvent::MouseButtonRelease, {60, 60}, Qt::NoButton);

    const auto pinned = shownWindows<app::pins::PinnedWindow>();
    ASSERT_EQ(pinned.size(), 1u);
    // 130-30 = 100 wide and 110-40 = 70 high, taken from the screen's picture: the pin must hold
    // these pixels, not the 9x4 picture the contested clipboard returns.
    const QImage region = fake.screen.picture().copy(30, 40, 100, 70);
    EXPECT_EQ(pinned[0]->pictureView()->picture().convertToFormat(QImage::Format_RGB32),
              region.convertToFormat(QImage::Format_RGB32));
    // A single write shows the region went to the clipboard once; the pin still did not take its
    // picture from there.
    EXPECT_EQ(clipboard.writes, 1) << "the clipboard still receives the region";
    closeAll();
}

} // namespace
