#include "capture/CaptureOverlay.h"
#include "support/CopyPixels.h"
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

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class OverlayLifecycle : public ::testing::Test {
protected:
    fakes::Services fake{fakes::noisyPicture(320, 200)};

    QPointer<CaptureOverlay> openOverlay() {
        auto* overlay = new CaptureOverlay(fake.services);
        overlay->present();
        return overlay;
    }
};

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
    EXPECT_EQ(controls.toolbar.y(), -controls.toolbar.height());
    overlay->close();
    flushDeletes();
}

TEST_F(OverlayLifecycle, Escape_ClosesOverlayAndRestoresDefaultPointer) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    QTest::keyClick(overlay.data(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(overlay.isNull());
    EXPECT_EQ(fake.pointer.current(), platform::PointerShape::Default);
}

TEST_F(OverlayLifecycle, OtherKeys_LeaveOverlayOpen) {
    QPointer<CaptureOverlay> overlay = openOverlay();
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

TEST_F(OverlayLifecycle, CopyRegion_PutsExactlyTheRectanglesPixelsOnTheClipboard) {
    const CopyCase cases[] = {
        {"inside", QRect(10, 20, 100, 50)},     {"whole screen", QRect(0, 0, 320, 200)},
        {"top-left corner", QRect(0, 0, 1, 1)}, {"bottom-right edge", QRect(300, 190, 20, 10)},
        {"one row", QRect(5, 199, 300, 1)},
    };
    QPointer<CaptureOverlay> overlay = openOverlay();
    const QImage screen = fake.screen.picture();
    for (const auto& c : cases) {
        copyPixels(*overlay, c.rect);
        const QImage copied = fake.clipboard.image();
        ASSERT_EQ(copied.size(), c.rect.size()) << c.name;
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), screen.copy(c.rect)) << c.name;
    }
    overlay->close();
    flushDeletes();
}

TEST_F(OverlayLifecycle, CopyRegion_ZeroSizeEmptiesTheClipboard) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    fake.clipboard.setImage(fakes::noisyPicture(4, 4));
    copyPixels(*overlay, QRect(30, 40, 0, 50));
    EXPECT_TRUE(fake.clipboard.image().isNull());
    overlay->close();
    flushDeletes();
}

TEST_F(OverlayLifecycle, CopyRegion_HidesTheBarsAndEveryMark) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    auto& controls = overlay->controls();
    controls.forEachPainted([](widgets::PaintedControl& control) { control.show(); });
    controls.toolbar.show();
    controls.propertyBar.show();
    copyPixels(*overlay, QRect(0, 0, 10, 10));
    controls.forEachPainted(
        [](widgets::PaintedControl& control) { EXPECT_FALSE(control.visible()); });
    EXPECT_TRUE(controls.toolbar.isHidden());
    EXPECT_TRUE(controls.propertyBar.isHidden());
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
        m_standIn = QImage(m_picture.size(), QImage::Format_RGB32);
        m_standIn.fill(Qt::black);
        return {layout.monitorAt(pointer), m_standIn};
    }
    QImage completeFreeze(const QImage& held) override {
        if (held.constBits() != m_standIn.constBits()) {
            return {};
        }
        const QWindow* handle = window ? window->windowHandle() : nullptr;
        readsOnScreen.push_back(handle && handle->isExposed());
        return m_picture;
    }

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
    EXPECT_TRUE(held.readsOnScreen.empty()) << "read before the window was shown";
    overlay->present();
    QCoreApplication::processEvents();

    EXPECT_EQ(held.readsOnScreen, std::vector<bool>{true});
    EXPECT_EQ(overlay->surface().background(), fake.screen.picture());
    EXPECT_EQ(overlay->history().snapshots().size(), 1u);
    EXPECT_EQ(overlay->grab().toImage().convertToFormat(QImage::Format_RGB32),
              fake.screen.picture());
    copyPixels(*overlay, QRect(10, 20, 100, 50));
    EXPECT_EQ(fake.clipboard.image().convertToFormat(QImage::Format_RGB32),
              fake.screen.picture().copy(10, 20, 100, 50));
    overlay->close();
    flushDeletes();
}

TEST(OverlayHighDpi, CopyRegion_CopiesAtFullDeviceResolution) {
    QImage device = fakes::noisyPicture(640, 400);
    device.setDevicePixelRatio(2.0);
    fakes::Services fake{device};
    QPointer<CaptureOverlay> overlay = new CaptureOverlay(fake.services);
    // The overlay works in logical pixels, half the device size.
    EXPECT_EQ(overlay->size(), QSize(320, 200));
    copyPixels(*overlay, QRect(20, 40, 100, 50));
    QImage expected = device.copy(QRect(20, 40, 100, 50));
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
    std::vector<int> changed;
    for (int p = expected - 3; p <= expected + 3; ++p) {
        const QPoint at = along == Qt::Horizontal ? QPoint(p, fixed) : QPoint(fixed, p);
        if ((shown.pixel(at) & 0xffffff) != (screen.pixel(at) & 0xffffff)) {
            changed.push_back(p);
        }
    }
    return changed;
}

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
        const int row = px.top() + px.height() * 3 / 4;
        const int column = px.left() + px.width() * 3 / 4;
        using Lines = std::vector<int>;
        EXPECT_EQ(changedNear(shown, screen, Qt::Horizontal, row, px.left()), Lines{px.left()});
        EXPECT_EQ(changedNear(shown, screen, Qt::Horizontal, row, px.right()), Lines{px.right()});
        EXPECT_EQ(changedNear(shown, screen, Qt::Vertical, column, px.top()), Lines{px.top()});
        EXPECT_EQ(changedNear(shown, screen, Qt::Vertical, column, px.bottom()),
                  Lines{px.bottom()});

        const QPointF inside = QRectF(c.from, c.to).normalized().center();
        d.click(inside);
        d.doubleClick(inside);
        d.release(inside);
        QImage copied = screen.copy(px);
        copied.setDevicePixelRatio(1.0);
        EXPECT_EQ(d.fakes.clipboard.image(), copied);
    }
}

TEST(OverlayFractionalScale, RegionIsCutAsTheCompositorPlacesItOnTheOutput) {
    // A Wayland output at 1.25 or 1.5: the picture at its own pixels, its
    // ratio the output's scale. Each edge goes to the nearest device edge,
    // halves away from zero (101 at 1.5 is 151.5, so 152), and a region
    // against the far corner reaches the last column and row even where the
    // logical size is not whole (1366 x 768 at 1.25 is 1092.8 x 614.4).
    struct Case {
        const char* name;
        QSize pixels;
        qreal scale;
        // Dragged out, then (when not null) moved by dragging it from its
        // middle by this much.
        QPointF from, to, moveBy;
        QRect expected;
    };
    const Case cases[] = {
        {"1.5, edges on halves", {960, 540}, 1.5, {101, 51}, {301, 251}, {}, {152, 77, 300, 300}},
        {"1.25", {1366, 768}, 1.25, {101, 51}, {301, 251}, {}, {126, 64, 250, 250}},
        {"1.25, against the far corner",
         {1366, 768},
         1.25,
         {101, 51},
         {301, 251},
         {2000, 2000},
         {1116, 518, 250, 250}},
        {"2", {640, 400}, 2.0, {11, 21}, {61, 151}, {}, {22, 42, 100, 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage screen = fakes::noisyPicture(c.pixels.width(), c.pixels.height());
        screen.setDevicePixelRatio(c.scale);
        OverlayDriver d(screen);
        d.drag(c.from, c.to);
        QPointF inside = QRectF(c.from, c.to).center();
        if (!c.moveBy.isNull()) {
            d.drag(inside, inside + c.moveBy);
            inside = d.region().center();
        }
        const QRect& px = c.expected;
        EXPECT_EQ(d.controls().sizeLabel.text(),
                  QStringLiteral("%1x%2").arg(px.width()).arg(px.height()));
        d.click(inside);
        d.doubleClick(inside);
        d.release(inside);
        QImage copied = screen.copy(px);
        copied.setDevicePixelRatio(1.0);
        EXPECT_EQ(d.fakes.clipboard.image(), copied);
    }
}

} // namespace
