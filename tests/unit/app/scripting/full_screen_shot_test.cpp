/*
 * Tests the scripted full-screen shot: takeFullScreenShot picks a monitor from the layout, grabs
 * it through the screen grabber, and then writes it to the path in the options, hands it to the
 * clipboard keeper, or does both. With neither asked for, it returns PNG bytes for standard
 * output. The fixture supplies two fake monitors with pictures of their own and a keeper that
 * records what it is given and returns a chosen problem text. The tests check which monitor the
 * pointer selects, how all screens are laid out, the file format taken from the extension, and
 * that every failure gives status 1, one error line and no new file.
 */
#include "app/scripting/FullScreenShot.h"
#include "support/FakeServices.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using app::scripting::FullScreenOptions;

// Two monitors side by side with pictures of their own, so a picture from
// the wrong one, or a seam in the wrong place, shows.
class FullScreenShots : public ::testing::Test {
protected:
    // Left covers x 0 to 299 and right covers x 300 to 499 and is taller at 240. The desktop is
    // therefore 500 by 240, with an uncovered strip below the left monitor. The two pictures
    // differ in size, so a grab of the wrong monitor cannot compare equal.
    FullScreenShots()
        : m_left(fakes::noisyPicture(300, 200, 1)), m_right(fakes::noisyPicture(200, 240, 2)),
          m_screen(m_left),
          m_monitors({{QStringLiteral("left"), QRect(0, 0, 300, 200), 1.0, QSize(300, 200)},
                      {QStringLiteral("right"), QRect(300, 0, 200, 240), 1.0, QSize(200, 240)}}) {
        // The pictures are registered under the same names that the monitor layout uses.
        m_screen.setMonitorPicture(QStringLiteral("left"), m_left);
        m_screen.setMonitorPicture(QStringLiteral("right"), m_right);
    }

    // Keeps the last picture handed to it and returns problem. An empty problem lets the shot
    // succeed; the failure table shows that a non-empty one ends up in the error line.
    class Keeper final : public app::scripting::ClipboardKeeper {
    public:
        QString keep(const QImage& picture) override {
            kept = picture;
            return problem;
        }
        QImage kept;
        QString problem;
    };

    // The default pointer (350, 100) lies on the right monitor, so tests that pass no pointer
    // expect m_right.
    app::scripting::FullScreenOutcome take(const FullScreenOptions& options,
                                           QPoint pointer = {350, 100}) {
        return app::scripting::takeFullScreenShot(options, m_screen, m_monitors, pointer, m_keeper);
    }
    QString file(const QString& name) const { return m_folder.filePath(name); }
    // Converting to RGB32 lets files of different formats be compared pixel by pixel with the
    // fixture pictures.
    static QImage read(const QString& path) {
        return QImageReader(path).read().convertToFormat(QImage::Format_RGB32);
    }

    QImage m_left;
    QImage m_right;
    platform::FixedScreenGrabber m_screen;
    platform::FixedMonitorLayout m_monitors;
    Keeper m_keeper;
    QTemporaryDir m_folder;
};

TEST_F(FullScreenShots, Path_HoldsTheMonitorUnderThePointerInItsFormat) {
    // The extension's case does not matter: .BMP still writes BMP, as checked after the loop.
    for (const char* name : {"shot.png", "shot.BMP", "shot.tif"}) {
        const auto outcome = take({file(name), false, false});
        EXPECT_EQ(outcome.exitStatus, 0) << name;
        EXPECT_EQ(outcome.errorLine, QString()) << name;
        EXPECT_TRUE(outcome.standardOutput.isEmpty()) << name;
        EXPECT_EQ(read(file(name)), m_right) << name;
    }
    EXPECT_EQ(QImageReader(file("shot.BMP")).format(), "bmp");
    // No clipboard was asked for, so the keeper must have received nothing.
    EXPECT_TRUE(m_keeper.kept.isNull());
}

TEST_F(FullScreenShots, AllScreens_LaysTheMonitorsOutAsOnTheDesktop) {
    const auto outcome = take({file("all.png"), false, true});
    ASSERT_EQ(outcome.exitStatus, 0);
    const QImage all = read(file("all.png"));
    // The width is 300 + 200 and the height is the taller monitor's 240, which together make the
    // union of the two monitor rectangles.
    ASSERT_EQ(all.size(), QSize(500, 240));
    EXPECT_EQ(all.copy(0, 0, 300, 200), m_left);
    EXPECT_EQ(all.copy(300, 0, 200, 240), m_right);
    EXPECT_EQ(all.pixel(0, 239), qRgb(0, 0, 0)); // below the shorter monitor
}

TEST_F(FullScreenShots, NeitherPathNorClipboard_GivesThePngForStandardOutput) {
    // Empty options mean no path and no clipboard. Pointer (10, 10) lies on the left monitor.
    const auto outcome = take({}, QPoint(10, 10));
    ASSERT_EQ(outcome.exitStatus, 0);
    // standardOutput holds the raw file bytes. A buffer over them lets QImageReader find the
    // format from the content itself.
    QByteArray bytes = outcome.standardOutput;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), m_left);
}

TEST_F(FullScreenShots, Clipboard_GetsThePictureAlongsideTheFile) {
    const auto outcome = take({file("both.jpg"), true, false});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_TRUE(QFile::exists(file("both.jpg")));
    // JPEG loses detail, so the file is only checked to exist while the clipboard copy is compared
    // exactly.
    EXPECT_EQ(m_keeper.kept.convertToFormat(QImage::Format_RGB32), m_right);
    EXPECT_TRUE(outcome.standardOutput.isEmpty());
}

TEST_F(FullScreenShots, Failures_AreOneLineAndWriteNothing) {
    // A file made before the failures must keep its bytes, which shows that a failed shot neither
    // overwrites nor removes anything.
    QFile existing(file("kept.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    const struct {
        const char* name;
        FullScreenOptions options;
        QString problem;
        QString clipboardProblem;
    } cases[] = {
        {"unknown format", {file("shot.webm"), false, false}, "unknown picture format '.webm'", {}},
        {"no extension", {file("shot"), false, false}, "no extension names its format", {}},
        {"missing folder", {file("none/shot.png"), false, false}, "the folder does not exist", {}},
        {"clipboard not kept",
         {{}, true, false},
         "cannot keep the picture on the clipboard: nobody",
         QStringLiteral("nobody")},
    };
    for (const auto& c : cases) {
        // Only the clipboard row sets a problem; the other rows reset it to empty so that the
        // keeper succeeds.
        m_keeper.problem = c.clipboardProblem;
        const auto outcome = take(c.options);
        EXPECT_EQ(outcome.exitStatus, 1) << c.name;
        EXPECT_TRUE(outcome.errorLine.startsWith(QStringLiteral("zelcap: "))) << c.name;
        EXPECT_TRUE(outcome.errorLine.contains(c.problem)) << qPrintable(outcome.errorLine);
        EXPECT_FALSE(outcome.errorLine.contains(QLatin1Char('\n'))) << c.name;
        EXPECT_TRUE(outcome.standardOutput.isEmpty()) << c.name;
    }
    // Hidden files are listed too, so a leftover temporary or partial file would also fail the
    // test.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.png")});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("old"));
}

TEST_F(FullScreenShots, ScreenThatCannotBeHad_IsReported) {
    // Returns a null picture and reports Refused, so the error text must come from lastFailure.
    class Refusing final : public platform::ScreenGrabber {
    public:
        QImage grab(const platform::Monitor&) override { return {}; }
        platform::GrabFailure lastFailure() const override {
            return platform::GrabFailure::Refused;
        }
    } refusing;
    const auto outcome = app::scripting::takeFullScreenShot({file("x.png"), false, false}, refusing,
                                                            m_monitors, {}, m_keeper);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.errorLine,
              QStringLiteral("zelcap: cannot take the screen: the desktop refused the screenshot"));
    EXPECT_FALSE(QFile::exists(file("x.png")));
}

} // namespace
