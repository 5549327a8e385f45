#include "imaging/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using imaging::AtomicFileWriter;
using imaging::FileFailure;

// Someone else: the account that owns nothing.
constexpr uid_t kOtherUser = 65534;

class WriterFolder : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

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
        ASSERT_EQ(::lchown(QFile::encodeName(path(name)).constData(), owner, owner), 0);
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
    link(path(QStringLiteral("mine.png")), QStringLiteral("own.png"));
    link(path(QStringLiteral("notes.txt")), QStringLiteral("planted.png"), kOtherUser);
    link(path(QStringLiteral("gone.png")), QStringLiteral("nowhere.png"));
    link(path(QStringLiteral("planted.png")), QStringLiteral("chain.png"));

    EXPECT_EQ(write(QStringLiteral("own.png"), "new picture"), FileFailure::None);
    EXPECT_EQ(contents(QStringLiteral("mine.png")), "new picture");
    for (const char* refused : {"planted.png", "chain.png", "nowhere.png"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(write(QString::fromLatin1(refused), "new picture"),
                  FileFailure::PermissionDenied);
    }
    EXPECT_EQ(contents(QStringLiteral("notes.txt")), "the victim's notes");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("gone.png"))));
}

// A crash between writing the temporary "<name>.XXXXXX" and renaming it
// leaves the temporary; the next save to the folder removes such files of
// ours and nothing else.
TEST_F(WriterFolder, NextSave_RemovesTemporariesLeftByACrashOnly) {
    put(QStringLiteral("shot.png.Ab3dEf"), QByteArray("\x89PNG\r\n\x1a\n", 8) + "cut short");
    put(QStringLiteral("empty.JPG.x1y2z3"), {});
    put(QStringLiteral("live.png.Q1w2E3"), "\x89PNG");
    put(QStringLiteral("notes.txt.abcdef"), "");
    put(QStringLiteral("letter.png.abcdef"), "Dear reader");
    put(QStringLiteral("shot.png.toolong7"), "\x89PNG");
    // Another save still writing its temporary holds the lock on it.
    QFile live(path(QStringLiteral("live.png.Q1w2E3")));
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(live.handle(), LOCK_EX), 0);
    if (::geteuid() == 0) {
        put(QStringLiteral("theirs.png.zzzzzz"), "\x89PNG");
        ASSERT_EQ(::chown(QFile::encodeName(path(QStringLiteral("theirs.png.zzzzzz"))).constData(),
                          kOtherUser, kOtherUser),
                  0);
    }
    const QStringList kept =
        QDir(m_dir.path())
            .entryList(QDir::Files)
            .filter(QRegularExpression(QStringLiteral("^(live|notes|letter|theirs)|toolong")));

    ASSERT_EQ(write(QStringLiteral("next.png"), "picture"), FileFailure::None);

    QStringList expected = kept;
    expected << QStringLiteral("next.png");
    expected.sort();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

} // namespace
