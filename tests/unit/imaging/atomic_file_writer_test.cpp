#include "imaging/AtomicFileWriter.h"
#include "imaging/StaleTemporaries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using imaging::AtomicFileWriter;
using imaging::FileFailure;

// Someone else: the account that owns nothing.
constexpr uid_t kOtherUser = 65534;

class WriterFolder : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QByteArray localPath(const QString& name) const { return QFile::encodeName(path(name)); }

    void put(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray contents(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void link(const QString& target, const QString& name, uid_t owner = ::geteuid()) const {
        ASSERT_TRUE(QFile::link(target, path(name)));
        ASSERT_EQ(::lchown(localPath(name).constData(), owner, owner), 0);
    }
    FileFailure write(const QString& name, const QByteArray& bytes) const {
        AtomicFileWriter writer(path(name));
        const imaging::FileStatus opened = writer.open();
        if (!opened.ok()) {
            return opened.failure;
        }
        writer.device().write(bytes);
        return writer.commit().failure;
    }
    QStringList entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    QTemporaryDir m_dir;
};

// A link planted in a shared folder under the name a user saves as must not
// make the save replace the file it points to, nor create one the dialog
// never showed. The user's own link to an existing file is followed.
TEST_F(WriterFolder, SymbolicLinks_OnlyTheUsersOwnToAFileAreWrittenThrough) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "links of another user can only be made by the superuser";
    }
    put(QStringLiteral("notes.txt"), "the victim's notes");
    put(QStringLiteral("mine.png"), "old picture");
    ASSERT_EQ(::chmod(localPath(QStringLiteral("mine.png")).constData(), 0640), 0);
    link(path(QStringLiteral("mine.png")), QStringLiteral("own.png"));
    link(QStringLiteral("own.png"), QStringLiteral("relative.png"));
    link(path(QStringLiteral("notes.txt")), QStringLiteral("planted.png"), kOtherUser);
    link(path(QStringLiteral("gone.png")), QStringLiteral("nowhere.png"));
    link(path(QStringLiteral("planted.png")), QStringLiteral("chain.png"));

    EXPECT_EQ(write(QStringLiteral("own.png"), "new picture"), FileFailure::None);
    EXPECT_EQ(contents(QStringLiteral("mine.png")), "new picture");
    EXPECT_EQ(write(QStringLiteral("relative.png"), "newer picture"), FileFailure::None);
    EXPECT_EQ(contents(QStringLiteral("mine.png")), "newer picture");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("own.png"))).isSymLink());
    struct stat replaced {};
    ASSERT_EQ(::stat(localPath(QStringLiteral("mine.png")).constData(), &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 0777, 0640u) << "the replaced file's mode is kept";
    for (const char* refused : {"planted.png", "chain.png", "nowhere.png"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(write(QString::fromLatin1(refused), "new picture"),
                  FileFailure::PermissionDenied);
    }
    EXPECT_EQ(contents(QStringLiteral("notes.txt")), "the victim's notes");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("gone.png"))));
}

// Another user plants a link under the name being saved while the save is
// under way, again and again, in a shared folder (mode 1777, as /tmp). The
// save's checks and its final rename go through one open folder, so the
// rename replaces the link and the file it pointed to is never written.
TEST_F(WriterFolder, LinkPlantedDuringTheSave_NeverRedirectsIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs a second user: run as the superuser";
    }
    put(QStringLiteral("notes.txt"), "the victim's notes");
    // The other user must reach the shared folder through ours.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0711), 0);
    const QString shared = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    // Names to read past make each save's folder scan take a while, as in a
    // real picture folder: that is the time the attacker has.
    for (int i = 0; i < 2000; ++i) {
        QFile filler(shared + QStringLiteral("/shot-%1.png").arg(i));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    }
    const QByteArray target = QFile::encodeName(shared + QStringLiteral("/shot.png"));
    const QByteArray victim = localPath(QStringLiteral("notes.txt"));

    std::atomic<bool> stop = false;
    std::atomic<int> planted = 0;
    std::thread attacker([&] {
        // This thread alone acts as the other user: the file system ids
        // are per thread.
        ::setfsuid(kOtherUser);
        ::setfsgid(kOtherUser);
        while (!stop) {
            if (::symlink(victim.constData(), target.constData()) == 0) {
                ++planted;
                std::this_thread::yield();
                ::unlink(target.constData());
            }
        }
    });
    int saved = 0;
    for (int round = 0; round < 40; ++round) {
        AtomicFileWriter writer(QFile::decodeName(target));
        if (writer.open().ok()) {
            writer.device().write("the saved picture");
            if (writer.commit().ok()) {
                ++saved;
            }
        }
        ::unlink(target.constData());
    }
    stop = true;
    attacker.join();

    EXPECT_GT(planted.load(), 0);
    EXPECT_GT(saved, 0);
    EXPECT_EQ(contents(QStringLiteral("notes.txt")), "the victim's notes");
}

// A look-alike of a save's temporary that is not one of ours, and what
// makes it so.
struct LookAlike {
    const char* name;
    QByteArray bytes;
    const char* why;
};

// Whatever a folder holds beside the target, a save removes nothing but a
// temporary of its own left by a crash: it fails or succeeds, and every
// other file is as it was.
TEST_F(WriterFolder, EverySave_KeepsLookAlikesAndRemovesOnlyOurStaleTemporary) {
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const LookAlike lookAlikes[] = {
        {"holiday.jpg.backup", "\xFF\xD8\xFF\xE0 a photo", "a user's backup"},
        {"shot.png.old001", png + "old", "a user's old copy"},
        {"plan.png.draft1", png, "a user's draft"},
        {"empty.png.Ab3dEf", {}, "empty, of the name earlier versions used"},
        {".hidden.png.x1y2z3", png, "hidden"},
        {".holiday.jpg.Qw12Er", "\xFF\xD8", "an rsync partial file"},
        {"letter.bmp.abcdef", "BM is how this letter begins", "a text starting BM"},
        {".zelcap-saving-short", png, "our prefix, not our form"},
        {".zelcap-saving-Ab3dEf7890Ab3dEf.png", png, "our prefix with an extension"},
        {".zelcap-saving-Ab3dEf7890Ab3d-f", png, "our prefix, a random part with a dash"},
    };
    const QString liveName =
        QString::fromLatin1(imaging::kTemporaryPrefix) + QStringLiteral("LiveLiveLive1234");
    const QString theirsName =
        QString::fromLatin1(imaging::kTemporaryPrefix) + QStringLiteral("TheirsTheirs1234");
    const QString staleName =
        QString::fromLatin1(imaging::kTemporaryPrefix) + QStringLiteral("StaleStale123456");
    const auto plant = [&] {
        for (const LookAlike& file : lookAlikes) {
            put(QString::fromLatin1(file.name), file.bytes);
        }
        put(liveName, png);
        if (::geteuid() == 0) {
            put(theirsName, png);
            ASSERT_EQ(::chown(localPath(theirsName).constData(), kOtherUser, kOtherUser), 0);
        }
    };
    plant();
    // Another save still writing its temporary holds the lock on it.
    QFile live(path(liveName));
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(live.handle(), LOCK_EX), 0);
    const QStringList before = entries();

    const struct {
        const char* route;
        std::function<FileFailure()> save;
        FileFailure expected;
        bool cleans; // the folder was opened for writing: its leftovers go
    } saves[] = {
        {"a new file", [&] { return write(QStringLiteral("next.png"), "picture"); },
         FileFailure::None, true},
        {"over an existing file", [&] { return write(QStringLiteral("next.png"), "again"); },
         FileFailure::None, true},
        {"a write given up",
         [&] {
             // Dropped uncommitted, as when the encoder fails.
             AtomicFileWriter writer(path(QStringLiteral("next.png")));
             return writer.open().failure;
         },
         FileFailure::None, true},
        {"into a folder of that name",
         [&] {
             QDir().mkdir(path(QStringLiteral("folder.png")));
             return write(QStringLiteral("folder.png"), "picture");
         },
         FileFailure::AccessError, false},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.route);
        put(staleName, png + "cut short by a crash");
        EXPECT_EQ(save.save(), save.expected);
        QStringList after = entries();
        after.removeAll(QStringLiteral("next.png"));
        after.removeAll(QStringLiteral("folder.png"));
        EXPECT_EQ(after.contains(staleName), !save.cleans);
        after.removeAll(staleName);
        EXPECT_EQ(after, before) << "only our stale temporary went";
        for (const LookAlike& file : lookAlikes) {
            EXPECT_EQ(contents(QString::fromLatin1(file.name)), file.bytes) << file.why;
        }
    }
}

// A pipe, a device or a socket at the target, reached directly or through
// the user's own link, is refused and left as it was.
TEST_F(WriterFolder, SpecialFileAtTheTarget_IsRefusedAndKept) {
    ASSERT_EQ(::mkfifo(localPath(QStringLiteral("pipe.png")).constData(), 0600), 0);
    link(path(QStringLiteral("pipe.png")), QStringLiteral("to-pipe.png"));
    link(QStringLiteral("/dev/null"), QStringLiteral("to-null.png"));
    for (const char* name : {"pipe.png", "to-pipe.png", "to-null.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(write(QString::fromLatin1(name), "picture"), FileFailure::NotAFile);
    }
    struct stat info {};
    ASSERT_EQ(::lstat(localPath(QStringLiteral("pipe.png")).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("pipe.png"), QStringLiteral("to-null.png"),
                                      QStringLiteral("to-pipe.png")}));
}

TEST(TemporaryNames, OnlyOurPrefixAndSixteenLettersOrDigitsAreOurs) {
    const QByteArray fresh = imaging::newTemporaryName();
    EXPECT_TRUE(imaging::isTemporaryName(fresh.constData())) << fresh.constData();
    EXPECT_NE(fresh, imaging::newTemporaryName());
    for (const char* notOurs : {"zelcap-saving-Ab3dEf7890Ab3dEf", ".zelcap-saving-Ab3dEf7890Ab3dE",
                                ".zelcap-saving-Ab3dEf7890Ab3dEf0",
                                ".zelcap-saving-Ab3dEf7890Ab3dE_", "shot.png.Ab3dEf"}) {
        EXPECT_FALSE(imaging::isTemporaryName(notOurs)) << notOurs;
    }
}

} // namespace
