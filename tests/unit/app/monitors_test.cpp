/*
 * Tests the capture overlay and its launcher on a layout of two monitors with different device
 * pixel ratios. The tests cover which monitor an overlay covers given the pointer, its frozen
 * picture and ratio, and moving and resizing a region clamped to that monitor. They also cover
 * toolbar placement at the corner, copying device pixels, closing an overlay whose monitor goes,
 * opening one overlay per monitor, and centring pinned windows. Most tests use OverlayDriver with
 * a preparation that installs the layout, gives the second monitor its picture and moves the
 * pointer before the overlay opens.
 */
#include "app/OverlayLauncher.h"
#include "app/OverlayStack.h"
#include "app/pins/PinnedWindow.h"
#include "capture/Toolbar.h"
#include "support/RegionDriver.h"
#include "support/TwoMonitorLayout.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The primary, 640 x 480 at a ratio of 1, and beside it a monitor of
// 400 x 300 logical pixels at a ratio of 2: 800 x 600 pixels of its own.
const fakes::TwoMonitorLayout kLayout{
    {QStringLiteral("first"), QRect(0, 0, 640, 480), 1.0, QSize(640, 480)},
    {QStringLiteral("second"), QRect(640, 0, 400, 300), 2.0, QSize(800, 600)}};
// References into the layout, so expectations compare against the very monitors the fakes report.
const platform::Monitor& kFirst = kLayout.first;
const platform::Monitor& kSecond = kLayout.second;
// One point inside each monitor, in global logical coordinates.
constexpr QPoint kOnFirst(300, 200);
constexpr QPoint kOnSecond(700, 100);
constexpr auto kRectangleButton = capture::ToolbarButton::Rectangle;

// The layout's picture of each monitor, so an overlay's frozen image can be compared with it.
QImage firstPicture() {
    return kLayout.picture(kFirst);
}

QImage secondPicture() {
    return kLayout.picture(kSecond);
}

// Returns a preparation run on the fakes before an overlay is made; only the second monitor's
// picture is set here, the first being the picture the services are built with.
OverlayDriver::Preparation twoMonitorsWithPointerAt(QPoint pointer) {
    return [pointer](fakes::Services& services) {
        services.monitors.setMonitors(kLayout.monitors());
        services.screen.setMonitorPicture(kSecond.name, secondPicture());
        services.cursor.moveTo(pointer);
    };
}

// A 50 x 30 region at (100, 100), with a press inside it at (120, 110).
void chooseRegionAndGripIt(OverlayDriver& d) {
    // Corners (100,100) and (150,130) make 50 x 30; the press at (120,110) then grips it from
    // inside, ready to move.
    d.drag(QPointF(100, 100), QPointF(150, 130));
    ASSERT_EQ(d.region(), QRectF(100, 100, 50, 30));
    d.press(QPointF(120, 110));
}

// Formats a pixel as the colour label shows it, for example RGB(12,34,56).
QString colourCaption(QRgb pixel) {
    return QStringLiteral("RGB(%1,%2,%3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

} // namespace

TEST(Monitors, Open_CoversTheMonitorUnderThePointerWithItsPixels) {
    const struct {
        const char* name;
        QPoint pointer;
        platform::Monitor expected;
        QImage picture;
    } cases[] = {
        {"on the first", kOnFirst, kFirst, firstPicture()},
        {"first's last pixel", {639, 479}, kFirst, firstPicture()},
        {"second's first pixel", {640, 0}, kSecond, secondPicture()},
        {"second's last pixel", {1039, 299}, kSecond, secondPicture()},
        {"one past the second's corner, as Qt rounds its last device pixel",
         {1040, 300},
         kSecond,
         secondPicture()},
        {"two past the second's right edge: on none, so the primary",
         {1041, 100},
         kFirst,
         firstPicture()},
        {"below the second: on none, so the primary", {700, 400}, kFirst, firstPicture()},
    };
    // Each row opens a fresh overlay with the pointer at its point, then checks the monitor,
    // geometry, screen size, picture and ratio.
    for (const auto& c : cases) {
        OverlayDriver d(firstPicture(), twoMonitorsWithPointerAt(c.pointer));
        EXPECT_EQ(d.overlay->monitor(), c.expected) << c.name;
        EXPECT_EQ(d.overlay->geometry(), c.expected.geometry) << c.name;
        EXPECT_EQ(d.overlay->context().screenSize, QSizeF(c.expected.geometry.size())) << c.name;
        const QImage& shown = d.overlay->surface().image();
        EXPECT_EQ(shown, c.picture) << c.name;
        // On the second monitor the ratio is 2, so its 800 x 600 image paints at 400 x 300 logical
        // pixels.
        EXPECT_EQ(shown.devicePixelRatio(), c.expected.devicePixelRatio) << c.name;
    }
}

TEST(Monitors, OneMonitor_CoversItAsBefore) {
    OverlayDriver d;
    // With no preparation the driver's single 640 x 480 screen is covered.
    EXPECT_EQ(d.overlay->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(d.overlay->context().screenSize, QSizeF(640, 480));
}

// The region keeps to the monitor the overlay covers, whichever it is.
TEST(RegionMove, DragInside_MovesByTheMouseAndClampsLeftTopRightBottom) {
    // An empty preparation leaves the driver's single default monitor.
    const OverlayDriver::Preparation oneMonitor;
    const OverlayDriver::Preparation secondOfTwo = twoMonitorsWithPointerAt(kOnSecond);
    const struct {
        const char* name;
        const OverlayDriver::Preparation& layout;
        QPointF to;
        QPointF topLeft;
        const char* label; // the second monitor's pixels are half the size
    } cases[] = {
        {"free", oneMonitor, {140, 150}, {120, 140}, "50x30"},
        {"left and top edge", oneMonitor, {10, 5}, {0, 0}, "50x30"},
        {"right and bottom edge", oneMonitor, {700, 600}, {590, 450}, "50x30"},
        {"free, second monitor", secondOfTwo, {140, 150}, {120, 140}, "100x60"},
        {"left and top edge, second monitor", secondOfTwo, {10, 5}, {0, 0}, "100x60"},
        {"right and bottom edge, second monitor", secondOfTwo, {700, 600}, {350, 270}, "100x60"},
    };
    // From (120,110) to (140,150) moves by (20,40), so (100,100) becomes (120,140). Clamping gives
    // 640 - 50 = 590 and 480 - 30 = 450 on one monitor, and 400 - 50 = 350 and 300 - 30 = 270 on
    // the second. There the size label counts device pixels: 50 x 30 doubles to 100x60.
    for (const auto& c : cases) {
        OverlayDriver d(firstPicture(), c.layout);
        chooseRegionAndGripIt(d);
        d.move(c.to);
        EXPECT_EQ(d.region(), QRectF(c.topLeft, QSizeF(50, 30))) << c.name;
        // Labels and handles follow the region's top-left: the size label 2 to the right, the
        // colour label 21 down, the first handle box 2 to the left.
        EXPECT_EQ(d.controls().sizeLabel.left(), c.topLeft.x() + 2) << c.name;
        EXPECT_EQ(d.controls().colorLabel.top(), c.topLeft.y() + 21) << c.name;
        EXPECT_EQ(d.controls().sizeLabel.text(), QString::fromLatin1(c.label)) << c.name;
        EXPECT_EQ(d.controls().handleBoxes[0].left(), c.topLeft.x() - 2) << c.name;
        EXPECT_EQ(d.fakes.pointer.current(), platform::PointerShape::Move) << c.name;
        d.release(c.to);
        // After release the anchor is the clamped top-left, so a later move starts from there.
        EXPECT_EQ(d.state().region.anchorX, c.topLeft.x()) << c.name;
        EXPECT_EQ(d.state().region.anchorY, c.topLeft.y()) << c.name;
    }
}

TEST(Monitors, HandleDragOnTheSecond_FollowsThePointerOnIt) {
    OverlayDriver d(firstPicture(), twoMonitorsWithPointerAt(kOnSecond));
    d.drag(QPointF(100, 100), QPointF(200, 180));
    const auto& corner = d.controls().handleBoxes[6];
    // Handle box 6 is gripped 2 pixels in from its left and top; dragging it to (390,290) puts the
    // region's bottom-right there, making 290 x 190 from (100,100).
    d.drag(QPointF(corner.left() + 2, corner.top() + 2), QPointF(390, 290));
    EXPECT_EQ(d.region(), QRectF(100, 100, 290, 190));
}

TEST(Monitors, RegionAtTheSecondsBottomRight_KeepsBothBarsOnIt) {
    OverlayDriver d(firstPicture(), twoMonitorsWithPointerAt(kOnSecond));
    // A 150 x 60 region whose bottom-right is the second monitor's own corner, (400,300).
    d.drag(QPointF(250, 240), QPointF(400, 300));
    auto* toolbar = &d.controls().toolbar;
    // No room below: the toolbar sits inside the region's bottom edge, its
    // right edge on the region's: 400 - 241 1/3 = 158.67, 300 - 26 - 4.
    EXPECT_EQ(toolbar->pos(), QPoint(159, 270));
    // Choosing the rectangle tool shows the property bar, which must also fit inside the 400 x 300
    // overlay.
    toolbar->click(kRectangleButton);
    const QRect screen(QPoint(0, 0), d.overlay->size());
    EXPECT_TRUE(screen.contains(toolbar->geometry()));
    EXPECT_TRUE(screen.contains(d.controls().propertyBar.geometry()))
        << d.controls().propertyBar.geometry().y();
}

TEST(Monitors, CopyOnTheSecond_TakesItsDevicePixels) {
    OverlayDriver d(firstPicture(), twoMonitorsWithPointerAt(kOnSecond));
    d.move(QPointF(37, 42));
    // The pointer at (37,42) logical is device pixel (74,84) at a ratio of 2, so the colour label
    // reads that pixel.
    EXPECT_EQ(d.controls().colorLabel.text(), colourCaption(secondPicture().pixel(74, 84)));
    d.overlay->context().openPinnedWindow = [](const QImage&) {};
    d.drag(QPointF(100, 50), QPointF(180, 110));
    d.click(QPointF(130, 80));
    // A double-click inside the region copies it and closes the overlay.
    d.doubleClick(QPointF(130, 80));
    ASSERT_TRUE(d.closed);
    // Region (100,50) to (180,110) is 80 x 60 logical; doubled, it is 160 x 120 device pixels from
    // (200,100).
    const QImage expected = secondPicture().copy(200, 100, 160, 120);
    const QImage copied = d.fakes.clipboard.image();
    EXPECT_EQ(copied.size(), QSize(160, 120));
    // Compared in one format, since the copy's pixel format need not match the picture's.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
}

TEST(Monitors, MonitorRemoved_ClosesOnlyTheOverlayOnIt) {
    fakes::Services fake(firstPicture());
    // No driver here, so the layout is applied to these fakes directly; each overlay takes the
    // monitor under the pointer when it is made.
    twoMonitorsWithPointerAt(kOnFirst)(fake);
    QPointer<capture::CaptureOverlay> onFirst = new capture::CaptureOverlay(fake.services);
    fake.cursor.moveTo(kOnSecond);
    QPointer<capture::CaptureOverlay> onSecond = new capture::CaptureOverlay(fake.services);
    ASSERT_EQ(onSecond->monitor(), kSecond);
    // A region copied on the second before its monitor goes stays copied.
    onSecond->copyRectToClipboard(QRect(0, 0, 20, 20)); // its own pixels, at a ratio of 2

    // Resized: both stay open, each with the picture it froze.
    fake.monitors.setMonitors(
        {kFirst, {kSecond.name, QRect(640, 0, 320, 240), 2.0, QSize(640, 480)}});
    // Delivers the monitor change to both overlays.
    QApplication::processEvents();
    ASSERT_TRUE(onSecond);
    EXPECT_EQ(onSecond->surface().image(), secondPicture());

    fake.monitors.setMonitors({kFirst});
    QApplication::processEvents();
    // Runs deferred deletions so the QPointer to the removed monitor's overlay becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(onSecond);
    ASSERT_TRUE(onFirst);
    // The 20 x 20 copy stays on the clipboard after its overlay is gone.
    EXPECT_EQ(fake.clipboard.image().size(), QSize(20, 20));
    onFirst->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Monitors, OverlaysOnEachMonitor_KeepTheirOwnRegions) {
    // Two drivers with their own fakes, one overlay on each monitor.
    OverlayDriver first(firstPicture(), twoMonitorsWithPointerAt(kOnFirst));
    OverlayDriver second(firstPicture(), twoMonitorsWithPointerAt(kOnSecond));
    first.drag(QPointF(10, 10), QPointF(60, 40));
    second.drag(QPointF(300, 200), QPointF(390, 290));
    second.overlay->close();
    EXPECT_TRUE(second.closed);
    EXPECT_FALSE(first.closed);
    EXPECT_EQ(first.region(), QRectF(10, 10, 50, 30));
    // Closing the second leaves the first's region and its Move mode as they were.
    EXPECT_EQ(first.state().region.mode, capture::RegionMode::Move);
}

TEST(Monitors, CaptureRequests_OpenOneOverlayForEachMonitor) {
    fakes::Services fake(firstPicture());
    twoMonitorsWithPointerAt(kOnFirst)(fake);
    app::OverlayStack stack;
    // Two requests with the pointer on the first keep one overlay in the stack; on the second, the
    // first request adds one and the repeat adds none.
    app::openCaptureOverlay(fake.services, stack);
    app::openCaptureOverlay(fake.services, stack);
    EXPECT_EQ(stack.count(), 1);
    fake.cursor.moveTo(kOnSecond);
    app::openCaptureOverlay(fake.services, stack);
    app::openCaptureOverlay(fake.services, stack);
    EXPECT_EQ(stack.count(), 2);
    // The stack finds each overlay by monitor name.
    capture::CaptureOverlay* onFirst = stack.onMonitor(kFirst.name);
    capture::CaptureOverlay* onSecond = stack.onMonitor(kSecond.name);
    ASSERT_NE(onFirst, nullptr);
    ASSERT_NE(onSecond, nullptr);
    onFirst->close();
    onSecond->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Monitors, Pinning_OpensTheWindowOnTheOverlaysMonitor) {
    // With one monitor the window manager places it; with two, it opens
    // centred on the monitor the region came from.
    const struct {
        const char* name;
        bool twoMonitors;
        QPoint pointer;
        std::optional<QPoint> centre;
    } cases[] = {
        {"one monitor", false, kOnFirst, std::nullopt},
        {"pointer on the first", true, kOnFirst, kFirst.geometry.center()},
        {"pointer on the second", true, kOnSecond, kSecond.geometry.center()},
    };
    // Each case opens an overlay through the launcher, finds it as the one new top-level widget,
    // and asks it to pin a picture.
    for (const auto& c : cases) {
        fakes::Services fake(firstPicture());
        if (c.twoMonitors) {
            twoMonitorsWithPointerAt(c.pointer)(fake);
        }
        fake.clipboard.setImage(fakes::noisyPicture(60, 40));
        app::OverlayStack stack;
        const QWidgetList before = QApplication::topLevelWidgets();
        app::openCaptureOverlay(fake.services, stack);
        capture::CaptureOverlay* overlay = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget)) {
                overlay = qobject_cast<capture::CaptureOverlay*>(widget);
            }
        }
        ASSERT_NE(overlay, nullptr) << c.name;
        overlay->context().openPinnedWindow(fakes::noisyPicture(60, 40));
        app::pins::PinnedWindow* pinned = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<app::pins::PinnedWindow*>(widget)) {
                pinned = window;
            }
        }
        ASSERT_NE(pinned, nullptr) << c.name;
        if (c.centre) {
            // Allows one pixel of rounding between the window's centre and the monitor's.
            EXPECT_LE((pinned->geometry().center() - *c.centre).manhattanLength(), 1) << c.name;
        } else {
            // WA_Moved unset means the program never positioned the window itself.
            EXPECT_FALSE(pinned->testAttribute(Qt::WA_Moved)) << c.name;
        }
        pinned->close();
        overlay->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
