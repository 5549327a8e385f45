/*
 * Tests CaptureOverlay's lifetime and copying against fake platform services. It checks the state
 * after present(), that only Escape closes the overlay, and that copyRectToClipboard copies exact
 * pixels and hides the painted controls. It also checks a grabber that supplies the pixels only
 * once the window is exposed, and a device ratio of 2. Overlays are created with new and watched
 * through QPointer, and each test flushes deferred deletes, so a closed overlay is destroyed and
 * the pointer becomes null.
 */
#include "capture/CaptureOverlay.h"
#include "support/FakeServices.h"
#include "support/RegionDriver.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <vector>

namespace {

using capture::CaptureOverlay;

// Delivers only the pending DeferredDelete events, for every receiver, so objects queued with
// deleteLater are destroyed before the next check.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class OverlayLifecycle : public ::testing::Test {
protected:
    fakes::Services fake{fakes::noisyPicture(320, 200)};

    // Returns a QPointer so a test can see when the overlay has been deleted.
    QPointer<CaptureOverlay> openOverlay() {
        auto* overlay = new CaptureOverlay(fake.services);
        overlay->present();
        return overlay;
    }
};

// A new overlay is in Draw mode with no tool active. Its history holds one snapshot at position 0,
// it is sized to the 320x200 picture, and the pointer is a crosshair.
TEST_F(OverlayLifecycle, Load_StartsInDrawModeWithCrosshairAndFirstSnapshot) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    const auto& state = overlay->state();
    EXPECT_EQ(state.region.mode, capture::RegionMode::Draw);
    EXPECT_FALSE(state.annotation.toolActive);
    EXPECT_EQ(overlay->history().position(), 0u);
    EXPECT_EQ(overlay->history().snapshots().size(), 1u);
    EXPECT_EQ(fake.pointer.current(), platform::PointerShape::Crosshair);
    EXPECT_EQ(overlay->size(), QSize(320, 200));
    EXPECT_EQ(overlay->surface().background(), fake.screen.picture());
    auto& controls = overlay->controls();
    EXPECT_FALSE(controls.regionOutline.visible());
    EXPECT_FALSE(controls.sizeLabel.visible());
    EXPECT_FALSE(controls.toolbar.isVisible());
    // The hidden toolbar is parked just above the window: its y equals minus its height.
    EXPECT_EQ(controls.toolbar.y(), -controls.toolbar.height());
    overlay->close();
    flushDeletes();
}

// After Escape and the flush the overlay is gone, and the pointer shape is back to the default.
TEST_F(OverlayLifecycle, Escape_ClosesOverlayAndRestoresDefaultPointer) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    QTest::keyClick(overlay.data(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(overlay.isNull());
    EXPECT_EQ(fake.pointer.current(), platform::PointerShape::Default);
}

TEST_F(OverlayLifecycle, OtherKeys_LeaveOverlayOpen) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    // Return does nothing here because no region has been chosen yet.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space, Qt::Key_Home, Qt::Key_Q}) {
        QTest::keyClick(overlay.data(), key);
        flushDeletes();
        ASSERT_FALSE(overlay.isNull()) << "key " << key;
    }
    EXPECT_EQ(fake.pointer.current(), platform::PointerShape::Crosshair);
    overlay->close();
    flushDeletes();
}

struct CopyCase {
    const char* name;
    QRect rect; // left, top, width, height in the picture's pixels
};

TEST_F(OverlayLifecycle, CopyRectToClipboard_PutsExactlyTheRectanglesPixelsOnTheClipboard) {
    // Covers a single pixel, the whole screen, the bottom-right edge and the last row (y 199), so
    // the copy is exact at the picture's bounds.
    const CopyCase cases[] = {
        {"inside", QRect(10, 20, 100, 50)},     {"whole screen", QRect(0, 0, 320, 200)},
        {"top-left corner", QRect(0, 0, 1, 1)}, {"bottom-right edge", QRect(300, 190, 20, 10)},
        {"one row", QRect(5, 199, 300, 1)},
    };
    QPointer<CaptureOverlay> overlay = openOverlay();
    const QImage screen = fake.screen.picture();
    for (const auto& c : cases) {
        overlay->copyRectToClipboard(c.rect);
        const QImage copied = fake.clipboard.image();
        ASSERT_EQ(copied.size(), c.rect.size()) << c.name;
        // The clipboard image is converted to RGB32 before comparing, so only its pixels have to
        // match the screen.
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), screen.copy(c.rect)) << c.name;
    }
    overlay->close();
    flushDeletes();
}

// The clipboard is filled first, so the null image afterwards shows that a zero-width rectangle
// replaces the old content rather than leaving it.
TEST_F(OverlayLifecycle, CopyRectToClipboard_ZeroSizeEmptiesTheClipboard) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    fake.clipboard.setImage(fakes::noisyPicture(4, 4));
    overlay->copyRectToClipboard(QRect(30, 40, 0, 50));
    EXPECT_TRUE(fake.clipboard.image().isNull());
    overlay->close();
    flushDeletes();
}

TEST_F(OverlayLifecycle, CopyRectToClipboard_HidesOutlineLabelsAndHandles) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    auto& controls = overlay->controls();
    // Every painted control is forced visible first, so the later check shows that the copy hid
    // them.
    controls.forEachPainted([](widgets::PaintedControl& control) { control.show(); });
    overlay->copyRectToClipboard(QRect(0, 0, 10, 10));
    controls.forEachPainted(
        [](widgets::PaintedControl& control) { EXPECT_FALSE(control.visible()); });
    overlay->close();
    flushDeletes();
}

// Holds the monitor on the window system's side, as the X11 grabber does:
// the overlay first gets a black stand-in of the right size, and the pixels
// come from completeFreeze().
class HeldScreenGrabber final : public platform::ScreenGrabber {
public:
    explicit HeldScreenGrabber(QImage picture) : m_picture(std::move(picture)) {}
    QImage grab(const platform::Monitor&) override { return m_picture; }
    platform::FrozenMonitor freezeWorkingMonitor(const platform::MonitorLayout& layout,
                                                 QPoint pointer) override {
        // Each freeze makes a new black image and keeps it, so completeFreeze can recognise that
        // exact buffer by its address.
        m_standIn = QImage(m_picture.size(), QImage::Format_RGB32);
        m_standIn.fill(Qt::black);
        return {layout.monitorAt(pointer), m_standIn};
    }
    QImage completeFreeze(const QImage& held) override {
        // Any image other than the one handed out gives an empty result.
        if (held.constBits() != m_standIn.constBits()) {
            return {};
        }
        // Records whether the window was exposed at the moment of each read. With no window, or no
        // native handle, the entry is false.
        const QWindow* handle = window ? window->windowHandle() : nullptr;
        readsOnScreen.push_back(handle && handle->isExposed());
        return m_picture;
    }

    // Set by the test after the overlay is built.
    QWidget* window = nullptr;
    std::vector<bool> readsOnScreen; // one entry per read
private:
    QImage m_picture;
    QImage m_standIn;
};

TEST(OverlayHeldFreeze, PixelsAreReadOnceTheWindowIsOnScreenAndAreWhatItShowsAndCopies) {
    fakes::Services fake{fakes::noisyPicture(320, 200)};
    HeldScreenGrabber held(fake.screen.picture());
    platform::PlatformServices services{
        held,        fake.clipboard, fake.messages, fake.pointer, fake.fileDialogs,
        fake.cursor, fake.monitors,  false};
    QPointer<CaptureOverlay> overlay = new CaptureOverlay(services);
    held.window = overlay.data();
    // Building the overlay must not read the pixels yet.
    EXPECT_TRUE(held.readsOnScreen.empty()) << "read before the window was shown";
    overlay->present();
    // Processing events lets the window be exposed and the held pixels be read.
    QCoreApplication::processEvents();

    // Exactly one read, made while the window was on screen.
    EXPECT_EQ(held.readsOnScreen, std::vector<bool>{true});
    EXPECT_EQ(overlay->surface().background(), fake.screen.picture());
    EXPECT_EQ(overlay->history().snapshots().size(), 1u);
    // The rendered window shows the real pixels, not the black image.
    EXPECT_EQ(overlay->grab().toImage().convertToFormat(QImage::Format_RGB32),
              fake.screen.picture());
    overlay->copyRectToClipboard(QRect(10, 20, 100, 50));
    EXPECT_EQ(fake.clipboard.image().convertToFormat(QImage::Format_RGB32),
              fake.screen.picture().copy(10, 20, 100, 50));
    overlay->close();
    flushDeletes();
}

// The widget is in logical pixels, while copyRectToClipboard's rectangle is taken in device pixels
// here: surface pixel (10, 20) equals device pixel (20, 40).
TEST(OverlayHighDpi, CopyRectToClipboard_CopiesAtFullDeviceResolution) {
    QImage device = fakes::noisyPicture(640, 400);
    device.setDevicePixelRatio(2.0);
    fakes::Services fake{device};
    QPointer<CaptureOverlay> overlay = new CaptureOverlay(fake.services);
    // The overlay works in logical pixels, half the device size.
    EXPECT_EQ(overlay->size(), QSize(320, 200));
    overlay->copyRectToClipboard(QRect(20, 40, 100, 50));
    QImage expected = device.copy(QRect(20, 40, 100, 50));
    // The expected copy's ratio is set to 1 so it matches the clipboard's image.
    expected.setDevicePixelRatio(1.0);
    EXPECT_EQ(fake.clipboard.image(), expected);
    EXPECT_EQ(overlay->surface().pixel(10, 20), device.pixel(20, 40));
    overlay->close();
    flushDeletes();
}

// Device positions within 3 px of `expected`, along a row (or a column),
// where the window shows something other than the frozen screen.
std::vector<int> changedNear(const QImage& shown, const QImage& screen, Qt::Orientation along,
                             int fixed, int expected) {
    // Returns the changed positions from expected - 3 to expected + 3. The mask keeps only the RGB
    // bits, so alpha is ignored.
    std::vector<int> changed;
    for (int p = expected - 3; p <= expected + 3; ++p) {
        const QPoint at = along == Qt::Horizontal ? QPoint(p, fixed) : QPoint(fixed, p);
        if ((shown.pixel(at) & 0xffffff) != (screen.pixel(at) & 0xffffff)) {
            changed.push_back(p);
        }
    }
    return changed;
}

// A logical coordinate times 2 gives the device pixel. From (10, 20) to (60.5, 150), columns run
// 20 to 120, that is 101 wide, and rows run 40 to 299, that is 260 high. Half-pixel left and top
// edges start at 21 and 41 instead.
TEST(OverlayHighDpi, RegionOutlineLabelAndCopy_CoverTheSameDevicePixels) {
    // At a ratio of 2 the pointer lands on half pixels; the outline, the
    // size label and the copy must all take the same device pixels.
    struct Case {
        const char* name;
        QPointF from, to;
        QRect pixels;
    };
    const Case cases[] = {
        {"half-pixel right edge", {10, 20}, {60.5, 150}, QRect(20, 40, 101, 260)},
        {"half-pixel left and top edges", {10.5, 20.5}, {60, 150}, QRect(21, 41, 99, 259)},
        {"drawn up and left", {60.5, 150.5}, {10, 20.5}, QRect(20, 41, 101, 260)},
        {"whole pixels", {10, 20}, {60, 150}, QRect(20, 40, 100, 260)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage screen = fakes::noisyPicture(640, 400);
        screen.setDevicePixelRatio(2.0);
        OverlayDriver d(screen);
        d.drag(c.from, c.to);
        const QRect& px = c.pixels;
        EXPECT_EQ(d.controls().sizeLabel.text(),
                  QStringLiteral("%1x%2").arg(px.width()).arg(px.height()));

        // The outline as the window shows it, on the region's outermost
        // device pixels. The row and the column looked along stay clear of
        // the handles, the labels and the toolbar.
        QImage shown(screen.size(), QImage::Format_RGB32);
        shown.setDevicePixelRatio(2.0);
        d.overlay->render(&shown);
        // For the first case the row is 40 + 260 * 3 / 4 = 235, well inside the region's height.
        const int row = px.top() + px.height() * 3 / 4;
        const int column = px.left() + px.width() * 3 / 4;
        using Lines = std::vector<int>;
        // Exactly one changed pixel is found near each edge, and it is the region's outermost
        // device pixel. QRect's right() and bottom() are inclusive, so for the first case right()
        // is 120.
        EXPECT_EQ(changedNear(shown, screen, Qt::Horizontal, row, px.left()), Lines{px.left()});
        EXPECT_EQ(changedNear(shown, screen, Qt::Horizontal, row, px.right()), Lines{px.right()});
        EXPECT_EQ(changedNear(shown, screen, Qt::Vertical, column, px.top()), Lines{px.top()});
        EXPECT_EQ(changedNear(shown, screen, Qt::Vertical, column, px.bottom()),
                  Lines{px.bottom()});

        // After the click, the double-click and the release at the region's centre, the clipboard
        // must hold exactly the device pixels px.
        const QPointF inside = QRectF(c.from, c.to).normalized().center();
        d.click(inside);
        d.doubleClick(inside);
        d.release(inside);
        QImage copied = screen.copy(px);
        copied.setDevicePixelRatio(1.0);
        EXPECT_EQ(d.fakes.clipboard.image(), copied);
    }
}

} // namespace
