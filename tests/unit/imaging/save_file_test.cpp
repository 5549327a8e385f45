/*
 * Runs the overlay's save-as path from start to end against fake services. Each test copies a
 * fixed region of a made-up screen to the fake clipboard, answers the fake file dialog and saves.
 * It then checks the file with ImageMagick's identify, the pixels read back, the error box text,
 * the clipboard and the history of pointer shapes. Error cases cover unsupported extensions,
 * missing or read-only folders, writes cut short by a file size limit, and an empty copy. Separate
 * writeImageFile tests cover GIF palettes and an encoder failure that must leave an existing file
 * as it was.
 */
#include "capture/CaptureOverlay.h"
#include "imaging/ImageFileWriter.h"
#include "support/FakeServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
using QtWriterLeaksIgnored = __lsan::ScopedDisabler;
#else
// Without AddressSanitizer no leak checker runs, so this guard is an empty struct with nothing to
// switch off.
struct QtWriterLeaksIgnored {};
#endif

using capture::CaptureOverlay;

// A smooth picture with more than 256 colours: the lossy formats keep it
// recognisable, so a swapped channel or a mirrored row still shows, and a
// one-pixel shift breaks the lossless comparison.
QImage gradientScreen() {
    QImage picture(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // At x = 200, y = 150, red is 200 × 255 / 399 = 127 and green is 150 × 255 / 299 =
            // 127. The check (12 + 9) % 2 = 1 picks 200 for blue, and 350 % 7 = 0 adds nothing, so
            // blue is 200.
            const int blue = ((x / 16 + y / 16) % 2) ? 200 : 40;
            picture.setPixel(x, y, qRgb(x * 255 / 399, y * 255 / 299, blue + (x + y) % 7));
        }
    }
    return picture;
}

// The offset and size are odd numbers, so a row or column out by one in the copy or the write
// shows up as a pixel mismatch.
const QRect kRegion(13, 17, 211, 143);

// The pointer while a file is written, and after.
const std::vector<platform::PointerShape> kBusyThenDefault = {platform::PointerShape::Busy,
                                                              platform::PointerShape::Default};

// What ImageMagick says about a file, asked from outside the program.
struct Identified {
    QString format;
    int width = 0;
    int height = 0;
    int depth = 0;
    QString quality;
    QString compression;
    QString verbose;
};

Identified identify(const QString& path) {
    QProcess process;
    // The format codes give the format (%m), width and height (%w, %h), depth (%z), quality (%Q)
    // and compression (%C), separated by '|'.
    process.start(QStringLiteral("identify"),
                  {QStringLiteral("-format"), QStringLiteral("%m|%w|%h|%z|%Q|%C"), path});
    process.waitForFinished(30000);
    const QStringList fields = QString::fromUtf8(process.readAllStandardOutput()).split(u'|');
    Identified result;
    // If the output does not split into exactly six fields, for example when identify is missing
    // or fails, the result stays at its zero defaults. The checks that follow then fail rather
    // than crash.
    if (fields.size() == 6) {
        result = {fields[0],
                  fields[1].toInt(),
                  fields[2].toInt(),
                  fields[3].toInt(),
                  fields[4].trimmed(),
                  fields[5].trimmed(),
                  {}};
    }
    // The same QProcess is used again once the first run has finished, this time to collect the
    // full -verbose report.
    process.start(QStringLiteral("identify"), {QStringLiteral("-verbose"), path});
    process.waitForFinished(30000);
    result.verbose = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

double meanChannelDifference(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    }
    // This is the mean absolute difference per channel, from 0 to 255. b is read at a's
    // coordinates, so b must be at least as large as a.
    return total / (3.0 * a.width() * a.height());
}

class SaveRegion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The copy step runs before every test, puts kRegion on the clipboard, and keeps the image
        // it produced in m_copy. Each save works from that image.
        m_overlay = new CaptureOverlay(m_fake.services);
        m_copy = m_overlay->copyRectToClipboard(kRegion);
        ASSERT_EQ(m_fake.clipboard.image(), expectedRegion());
        // Clearing the history leaves only the pointer changes that the save itself makes.
        m_fake.pointer.history.clear();
    }
    void TearDown() override {
        // QPointer becomes null if the overlay has been deleted, so only a live overlay is closed.
        // Sending DeferredDelete events then runs any deleteLater that was queued, before the next
        // test starts.
        if (m_overlay) {
            m_overlay->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Answers the dialog with the name and saves.
    void saveAs(const std::optional<QString>& answer) {
        // The answer is queued for the dialog's next question. std::nullopt answers it as a
        // cancel.
        m_fake.fileDialogs.answers.push_back(answer);
        m_overlay->saveRegionAs(m_copy);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QImage expectedRegion() const { return gradientScreen().copy(kRegion); }
    QStringList filesInFolder() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    void expectErrorBoxKeepingClipboard(int number, const QString& descriptionPart) {
        ASSERT_EQ(m_fake.messages.shown.size(), 1u);
        const fakes::ShownMessage& box = m_fake.messages.shown.front();
        // The box text opens with a fixed line, then the error number, then the start of the
        // description line. The checks require text after this prefix, and that text must include
        // the given part.
        const QString prefix =
            QStringLiteral("在保存图片的过程中发生错误:\r\n\r\n错误号: %1\r\n错误描述: ")
                .arg(number);
        EXPECT_TRUE(box.text.startsWith(prefix)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(descriptionPart)) << box.text.toStdString();
        EXPECT_GT(box.text.size(), prefix.size());
        EXPECT_EQ(box.icon, platform::MessageIcon::Information);
        EXPECT_EQ(box.title, QStringLiteral("错误"));
        // A failed save leaves the copy on the clipboard, yet the pointer still went to busy and
        // back to default.
        EXPECT_EQ(m_fake.clipboard.image(), expectedRegion());
        EXPECT_EQ(m_fake.pointer.history, kBusyThenDefault);
    }

    QTemporaryDir m_dir;
    // m_fake is declared after m_dir and before the overlay pointer. The services draw their
    // screen from the same gradient that expectedRegion crops.
    fakes::Services m_fake{gradientScreen()};
    QPointer<CaptureOverlay> m_overlay;
    QImage m_copy; // what the copy step produced
};

TEST_F(SaveRegion, EveryExtension_WritesItsFormatAndClearsClipboard) {
    const struct {
        const char* ext;
        const char* format; // as ImageMagick names it
        bool lossless;
    } cases[] = {
        {"png", "PNG", true},   {"PNG", "PNG", true},   {"Png", "PNG", true},
        {"jpg", "JPEG", false}, {"JPG", "JPEG", false}, {"jpeg", "JPEG", false},
        {"gif", "GIF", false},  {"GIF", "GIF", false},  {"tiff", "TIFF", true},
        {"TIFF", "TIFF", true}, {"tif", "TIFF", true},  {"bmp", "BMP", true},
        {"BMP", "BMP", true},
    };
    const QImage region = expectedRegion();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        const QString file = path(QStringLiteral("shot.%1").arg(QLatin1String(c.ext)));
        // A completed save clears the clipboard, so every case puts the region back before it
        // saves.
        m_fake.clipboard.setImage(region);
        m_fake.pointer.history.clear();
        saveAs(file);

        EXPECT_TRUE(m_fake.messages.shown.empty());
        EXPECT_TRUE(m_fake.clipboard.image().isNull()) << "a completed save clears the clipboard";
        EXPECT_EQ(m_fake.pointer.history, kBusyThenDefault);

        const Identified id = identify(file);
        // BMP3 is ImageMagick's name for the Windows 3 header Qt writes.
        EXPECT_TRUE(id.format.startsWith(QLatin1String(c.format))) << id.format.toStdString();
        EXPECT_EQ(id.width, region.width());
        EXPECT_EQ(id.height, region.height());
        // identify reports a depth of 8 for every format listed here, meaning 8 bits per channel.
        EXPECT_EQ(id.depth, 8);
        const QString format = QLatin1String(c.format);
        if (format == u"JPEG") {
            // JPEG is written at quality 80. TIFF must be uncompressed RGB true colour, and GIF
            // must have a full 256-entry palette.
            EXPECT_EQ(id.quality, QStringLiteral("80"));
        } else if (format == u"TIFF") {
            EXPECT_EQ(id.compression, QStringLiteral("None"));
            EXPECT_TRUE(id.verbose.contains(QStringLiteral("tiff:photometric: RGB")));
            EXPECT_TRUE(id.verbose.contains(QStringLiteral("Type: TrueColor\n")));
        } else if (format == u"GIF") {
            EXPECT_TRUE(id.verbose.contains(QStringLiteral("Colormap entries: 256")));
        } else if (format == u"BMP") {
            QFile bmp(file);
            ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
            const QByteArray header = bmp.read(30);
            // The 14-byte file header is followed by the info header's size, width, height and
            // planes fields, which puts the bits-per-pixel count at byte 28.
            EXPECT_EQ(static_cast<uchar>(header.at(28)), 24) << "bits per pixel";
        }

        QImage saved(file);
        ASSERT_FALSE(saved.isNull());
        saved = saved.convertToFormat(QImage::Format_RGB32);
        if (c.lossless) {
            EXPECT_EQ(saved, region) << "pixels differ";
        } else {
            // A swapped channel or mirrored picture would be off by far more.
            EXPECT_LT(meanChannelDifference(saved, region), 16.0);
        }
        // The saved file is removed, so any file still in the folder must be a temporary left by
        // the save.
        QFile::remove(file);
        EXPECT_TRUE(filesInFolder().isEmpty()) << "no temporary file left behind";
    }
}

TEST_F(SaveRegion, ExistingFile_IsReplacedWithoutAsking) {
    const QString file = path(QStringLiteral("shot.png"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is 100000 bytes of 'x'. A save that did not truncate it would leave those bytes
    // after the PNG, and the read-back would not match.
    old.write(QByteArray(100000, 'x'));
    old.close();

    saveAs(file);

    EXPECT_TRUE(m_fake.messages.shown.empty());
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), expectedRegion());
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("shot.png")});
}

TEST_F(SaveRegion, Cancel_WritesNothingAndKeepsClipboard) {
    saveAs(std::nullopt);
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_EQ(m_fake.clipboard.image(), expectedRegion());
    EXPECT_TRUE(m_fake.messages.shown.empty());
    // A cancel never sets the pointer to busy, unlike a failed save.
    EXPECT_TRUE(m_fake.pointer.history.empty());
}

TEST_F(SaveRegion, UnsupportedExtension_ShowsError9NamingItAndKeepsClipboard) {
    for (const char* name : {"shot.webp", "shot.JPE", "notes.txt", "shot.png.old"}) {
        SCOPED_TRACE(name);
        m_fake.messages.shown.clear();
        m_fake.pointer.history.clear();
        saveAs(path(QLatin1String(name)));
        // suffix() takes the part after the last dot, so for shot.png.old the box must name "old",
        // not "png".
        const QString ext = QFileInfo(QLatin1String(name)).suffix();
        expectErrorBoxKeepingClipboard(9, QStringLiteral("“%1”").arg(ext));
        EXPECT_TRUE(filesInFolder().isEmpty());
    }
}

TEST_F(SaveRegion, UnwritableTarget_ShowsErrorAndKeepsClipboard) {
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("folder.png"))));
    QFile notAFolder(path(QStringLiteral("file.txt")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    const QString readOnly = path(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkdir(readOnly));
    // The owner keeps read and execute on this folder but loses write, so creating a file in it
    // fails.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The superuser writes into any folder whatever its mode; sysfs refuses
    // new files even to him.
    const QString unwritable = geteuid() == 0 ? QStringLiteral("/sys") : readOnly;

    // Error 76 means the folder cannot be found, both when it is missing and when a path component
    // is a regular file. Error 70 means permission is denied. Error 75 covers writing to a name
    // that belongs to a folder.
    const struct {
        QString file;
        int number;
        const char* descriptionPart;
    } cases[] = {
        {path(QStringLiteral("missing/shot.png")), 76, "找不到文件夹"},
        {path(QStringLiteral("file.txt/shot.png")), 76, "找不到文件夹"},
        {unwritable + QStringLiteral("/zelcap-save-test.png"), 70, "没有权限"},
        {path(QStringLiteral("folder.png")), 75, "无法写入"}, // a folder's name, not a file's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        m_fake.messages.shown.clear();
        m_fake.pointer.history.clear();
        saveAs(c.file);
        expectErrorBoxKeepingClipboard(c.number, QString::fromUtf8(c.descriptionPart));
    }
    // Nothing may appear in the folder that refused the write.
    EXPECT_FALSE(QFileInfo::exists(unwritable + QStringLiteral("/zelcap-save-test.png")));
    QFile::setPermissions(readOnly,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Files may not grow past a few kilobytes while it lives: every write beyond
// that is cut short, as when the disk fills up in the middle of a save.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // SIGXFSZ is ignored, so a write past the limit fails with an error instead of killing the
        // process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit is unchanged, so the destructor can raise
        // the soft limit back.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is restored before the handler. Any write past the limit in between still
        // meets the ignored signal.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(SaveRegion, WriteCutShort_ShowsErrorAndKeepsOldFileAndClipboard) {
    for (const char* ext : {"png", "jpg", "gif", "tiff", "bmp"}) {
        SCOPED_TRACE(ext);
        const QString file = path(QStringLiteral("shot.%1").arg(QLatin1String(ext)));
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is only 15 bytes, well under the 512-byte limit. Every format's file is
        // expected to run past that limit, so each save must report error 75.
        old.write("the old picture");
        old.close();
        m_fake.messages.shown.clear();
        m_fake.pointer.history.clear();
        {
            // Qt's image writers leak a buffer when the codec library reports
            // a write error; that is Qt's, not something this test checks.
            [[maybe_unused]] const QtWriterLeaksIgnored ignoreQtLeaks;
            // The limit is declared after the leak guard, so it is lifted first when the block
            // ends.
            const FileSizeLimit limit(512);
            saveAs(file);
        }
        expectErrorBoxKeepingClipboard(75, QStringLiteral("无法写入"));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("the old picture"));
        old.close();
        // A count of one means only the old file remains and no temporary was left behind.
        EXPECT_EQ(filesInFolder().size(), 1) << "no temporary file left behind";
        QFile::remove(file);
    }
}

TEST_F(SaveRegion, ClipboardReplacedWhileTheDialogIsOpen_SavesTheCopyAndKeepsTheirs) {
    const QImage theirs = fakes::noisyPicture(9, 4, 5);
    // The hook runs while the dialog is open and lets another program take the clipboard. The save
    // still writes m_copy and leaves the other program's image on the clipboard.
    m_fake.fileDialogs.whileOpen = [&] { m_fake.clipboard.takenByOtherProgram(theirs); };
    const QString file = path(QStringLiteral("shot.png"));
    saveAs(file);
    EXPECT_TRUE(m_fake.messages.shown.empty());
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32),
              expectedRegion().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(m_fake.clipboard.image(), theirs);
}

TEST_F(SaveRegion, EmptyCopy_ShowsErrorInsteadOfWritingNothing) {
    m_copy = QImage();
    saveAs(path(QStringLiteral("shot.png")));
    ASSERT_EQ(m_fake.messages.shown.size(), 1u);
    // With an empty copy the save reports error 481 and writes no file. The pointer still goes to
    // busy and back to default.
    EXPECT_TRUE(m_fake.messages.shown.front().text.contains(QStringLiteral("错误号: 481")));
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_EQ(m_fake.pointer.history, kBusyThenDefault);
}

TEST(writeImageFile, Gif_OfFewColours_KeepsExactPixels) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("flat.gif"));
    // A flat window with a little text: 200 colours, as a dialog has.
    QImage picture(90, 40, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    // The loop sets 199 pixels, whose red values 0 to 198 are all different, and the fill colour
    // matches none of them. That makes 200 colours in all, which fit in a GIF palette without
    // loss.
    for (int i = 0; i < 199; ++i) {
        picture.setPixel(i % 90, i / 90, qRgb(i, 255 - i, (i * 7) & 0xff));
    }

    ASSERT_TRUE(imaging::writeImageFile(picture, file, QStringLiteral("gif"), {}).ok());

    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), picture);
}

TEST(writeImageFile, Gif_OfManyColours_IsQuantizedCloseToThePicture) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.gif"));
    // A smooth gradient of 4,096 colours: the palette must be chosen, so the
    // quantizer, opened at this first use, does the work.
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Red and green each step by 4 over 64 positions, giving 64 × 64 = 4096 colours. That
            // is more than a palette holds, so the colours must be quantized.
            picture.setPixel(x, y, qRgb(x * 4, y * 4, 128));
        }
    }

    ASSERT_TRUE(imaging::writeImageFile(picture, file, QStringLiteral("gif"), {}).ok());

    const QImage read = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(read.size(), picture.size());
    long error = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb a = read.pixel(x, y);
            const QRgb b = picture.pixel(x, y);
            error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                     std::abs(qBlue(a) - qBlue(b));
        }
    }
    // Dithered 256 colours stay within a few levels of each channel.
    EXPECT_LT(error / (64 * 64 * 3), 6);
}

TEST(writeImageFile, EncoderFailure_LeavesExistingFileUntouched) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wide.gif"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old picture");
    old.close();
    // A GIF stores its width in 16 bits.
    QImage tooWide(70000, 1, QImage::Format_RGB32);
    tooWide.fill(Qt::red);

    const imaging::SaveResult result =
        imaging::writeImageFile(tooWide, file, QStringLiteral("gif"), {});

    // The failure is reported as InvalidArgument with number 5 and a description. The old file and
    // the folder must be left exactly as they were.
    EXPECT_EQ(result.error, imaging::SaveError::InvalidArgument);
    EXPECT_EQ(result.number(), 5);
    EXPECT_FALSE(result.description.isEmpty());
    QFile check(file);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("the old picture"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("wide.gif")});
}

} // namespace
