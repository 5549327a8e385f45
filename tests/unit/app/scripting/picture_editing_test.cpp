/*
 * Tests opening a picture file for editing. MainWindow::editPicture shows a capture overlay whose
 * background is the file's pixels placed on a screen-sized ground, so copying and pinning work as
 * they do on a frozen screen. The fixture starts a main window with fake services, a fake hotkey
 * and tray, and a 200 by 120 screen picture. The tests also check the placement rule, the message
 * for a file that cannot be read, and that a clipboard hand-over file is taken only once.
 */
#include "app/MainWindow.h"
#include "app/pins/PinnedWindow.h"
#include "app/scripting/ClipboardHandover.h"
#include "app/scripting/PictureEditing.h"
#include "capture/CaptureOverlay.h"
#include "instance/InstanceChannel.h"
#include "support/FakeHotkey.h"
#include "support/FakeServices.h"
#include "support/FakeTray.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The ground colour around the placed picture, which the edit test expects at the corners the
// picture leaves uncovered.
constexpr QRgb kGround = qRgb(0x40, 0x40, 0x40);

class PictureEditing : public ::testing::Test {
protected:
    PictureEditing() {
        window = std::make_unique<app::MainWindow>(fake.services, std::make_unique<fakes::Hotkey>(),
                                                   std::make_unique<fakes::TrayBackend>());
        // An empty handler means a request to exit does nothing to the test process.
        window->setExitHandler([] {});
        window->startUp();
        // Start-up may show messages; clearing them lets each test count only the messages its own
        // calls cause.
        fake.messages.shown.clear();
    }
    ~PictureEditing() override {
        // Overlays and pins are top-level widgets that the fixture does not own. Closing them and
        // then flushing deferred deletes keeps one test's windows out of the next test's search of
        // topLevelWidgets.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<capture::CaptureOverlay*>(widget) ||
                qobject_cast<app::pins::PinnedWindow*>(widget)) {
                widget->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns the first visible overlay, or null; hidden overlays still alive are skipped.
    static capture::CaptureOverlay* shownOverlay() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* overlay = qobject_cast<capture::CaptureOverlay*>(widget);
            if (overlay && overlay->isVisible()) {
                return overlay;
            }
        }
        return nullptr;
    }
    QString saved(const QImage& picture, const char* name) {
        const QString path = folder.filePath(QLatin1String(name));
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // The fake screen is 200 by 120, which is the size every edit background must have.
    fakes::Services fake{fakes::noisyPicture(200, 120)};
    std::unique_ptr<app::MainWindow> window;
    QTemporaryDir folder;
};

TEST_F(PictureEditing, Placement_CentresAPictureThatFitsAndKeepsTheTopLeftOfOneThatDoesNot) {
    // A picture of 100 by 80 on 200 by 120 is centred at ((200-100)/2, (120-80)/2) = (50, 20). An
    // axis that is too long starts at 0 while the other axis is still centred: 300 by 60 gives (0,
    // 30), and 50 by 500 gives (75, 0).
    const struct {
        QSize picture;
        QRect expected;
    } cases[] = {
        {{100, 80}, {50, 20, 100, 80}},
        {{200, 120}, {0, 0, 200, 120}},
        {{300, 60}, {0, 30, 300, 60}},
        {{50, 500}, {75, 0, 50, 500}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::scripting::PictureFileGrabber::placement(c.picture, QSize(200, 120)),
                  c.expected)
            << c.picture.width() << "x" << c.picture.height();
    }
}

TEST_F(PictureEditing, EditRequest_OpensAnOverlayOverTheFilesPixels) {
    const QImage picture = fakes::noisyPicture(100, 80, 9);
    window->editPicture(saved(picture, "in.png"));
    capture::CaptureOverlay* overlay = shownOverlay();
    ASSERT_NE(overlay, nullptr);
    const QImage background = overlay->surface().background();
    ASSERT_EQ(background.size(), QSize(200, 120));
    EXPECT_EQ(background.copy(50, 20, 100, 80), picture);
    EXPECT_EQ(background.pixel(0, 0), kGround);
    EXPECT_EQ(background.pixel(199, 119), kGround);
    // Copies come from the picture, as from a frozen screen.
    const QImage copy = overlay->copyRectToClipboard(QRect(60, 30, 40, 25));
    // Screen point (60, 30) minus the placement offset (50, 20) is picture point (10, 10).
    EXPECT_EQ(copy, picture.copy(10, 10, 40, 25));
    EXPECT_EQ(fake.clipboard.image(), copy);
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(PictureEditing, PinFromAnEditOverlay_OutlivesIt) {
    window->editPicture(saved(fakes::noisyPicture(100, 80, 9), "in.png"));
    // The QPointer turns null once the overlay is destroyed, which proves below that it is really
    // gone.
    QPointer<capture::CaptureOverlay> overlay = shownOverlay();
    ASSERT_TRUE(overlay);
    const QImage region = overlay->copyRectToClipboard(QRect(50, 20, 30, 30));
    overlay->context().openPinnedWindow(region);
    overlay->close();
    // close() alone only schedules the deletion; flushing deferred deletes destroys the overlay
    // now, so the pin is tested after its source has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(overlay.isNull());
    app::pins::PinnedWindow* pin = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<app::pins::PinnedWindow*>(widget)) {
            pin = found;
        }
    }
    ASSERT_NE(pin, nullptr);
    // The clipboard is cleared so that whatever Ctrl+C leaves there can only have come from the
    // pin.
    fake.clipboard.clear();
    QTest::keyClick(pin, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fake.clipboard.image().convertToFormat(QImage::Format_RGB32), region);
}

TEST_F(PictureEditing, FileThatIsNoPicture_IsReportedAndOpensNothing) {
    QFile text(folder.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // Two paths that cannot open: a file with a picture extension but text inside, and a missing
    // file. Each must show exactly one message that names the path.
    for (const QString& path : {text.fileName(), folder.filePath(QStringLiteral("none.png"))}) {
        fake.messages.shown.clear();
        window->editPicture(path);
        EXPECT_EQ(shownOverlay(), nullptr) << qPrintable(path);
        ASSERT_EQ(fake.messages.shown.size(), 1u) << qPrintable(path);
        EXPECT_TRUE(fake.messages.shown[0].text.contains(path));
    }
}

TEST_F(PictureEditing, HandedOverClipboardFile_IsTakenOnceAndRemoved) {
    const QImage picture = fakes::noisyPicture(30, 20, 4);
    // other.png holds the same picture and must be refused, so acceptance goes by the hand-over
    // file name and not by the content.
    const QString name = QStringLiteral("zelcap-clipboard-Ab12Cd34.png");
    saved(picture, "zelcap-clipboard-Ab12Cd34.png");
    saved(picture, "other.png");
    EXPECT_TRUE(app::scripting::takeHandedOverPicture(folder.path(), name, fake.clipboard));
    EXPECT_EQ(fake.clipboard.image().convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_FALSE(QFile::exists(folder.filePath(name)));
    // Gone now; and nothing but a hand-over file is ever read.
    fake.clipboard.clear();
    EXPECT_FALSE(app::scripting::takeHandedOverPicture(folder.path(), name, fake.clipboard));
    EXPECT_FALSE(app::scripting::takeHandedOverPicture(folder.path(), QStringLiteral("other.png"),
                                                       fake.clipboard));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("other.png"))));
    EXPECT_TRUE(fake.clipboard.image().isNull());
}

} // namespace
