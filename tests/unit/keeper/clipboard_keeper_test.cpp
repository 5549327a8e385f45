#include "keeper/ClipboardKeeper.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using keeper::KeeperStart;
using keeper::startKeeper;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The keeper gets the picture whole on its standard input, however large
// (far past what a pipe holds at once), and counts as serving once its
// first process ends well.
TEST(ClipboardKeeper, Picture_ReachesTheKeeperWhole) {
    QTemporaryDir dir;
    const QString received = dir.filePath(QStringLiteral("received"));
    QByteArray png(6 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < png.size(); ++i) {
        png[i] = static_cast<char>(i * 7 % 251);
    }

    EXPECT_EQ(startKeeper({QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("cat > \"$0\""), received},
                          png),
              KeeperStart::Serving);
    EXPECT_EQ(readAll(received), png);
}

// A keeper that is missing, fails, or stops reading early is reported, and
// this program lives on (no SIGPIPE from a keeper that went away).
TEST(ClipboardKeeper, KeeperThatCannotServe_IsReported) {
    const QByteArray png(1024 * 1024, 'p');
    const struct {
        QStringList command;
        KeeperStart expected;
    } cases[] = {
        {{QStringLiteral("zelcap-no-such-keeper")}, KeeperStart::NotInstalled},
        {{}, KeeperStart::NotInstalled},
        {{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exit 3")},
         KeeperStart::Failed},
        {{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("head -c 10 >/dev/null")},
         KeeperStart::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(startKeeper(c.command, png), c.expected);
    }
}

// The keeper may live on after the program: it holds none of the program's
// descriptors (a display connection kept open would keep the program's
// windows alive to the server), and sits in a session of its own, so a
// terminal closing behind the program does not end it.
TEST(ClipboardKeeper, Keeper_HoldsNothingOfOursInASessionOfItsOwn) {
    QTemporaryDir dir;
    const QString seen = dir.filePath(QStringLiteral("seen"));
    // A descriptor of ours with no O_CLOEXEC, as some libraries leave them.
    const int opened = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 0);
    constexpr int kOurs = 57;
    ASSERT_EQ(::dup2(opened, kOurs), kOurs);
    ::close(opened);

    const KeeperStart started = startKeeper(
        {QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("cat >/dev/null; "
                        "if [ -e /proc/$$/fd/%1 ]; then echo held; else echo none; fi "
                        "> \"$0\"; "
                        "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo own >> \"$0\"")
             .arg(kOurs),
         seen},
        "picture");
    ::close(kOurs);

    EXPECT_EQ(started, KeeperStart::Serving);
    EXPECT_EQ(readAll(seen), "none\nown\n");
}

// The colour the loupe copies outlives the program as the picture does:
// each kind of copy goes to the keeper of its kind, with its own bytes.
TEST(ClipboardKeeper, PictureAndColour_EachReachTheKeeperOfTheirKind) {
    platform::ClipboardKeeping keeping;
    keeping.keeperCommand = {QStringLiteral("png-keeper")};
    keeping.textKeeperCommand = {QStringLiteral("text-keeper")};

    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), "\x89PNG...");
    QMimeData colour;
    colour.setText(QStringLiteral("#1A2B3C"));
    QMimeData other;
    other.setData(QStringLiteral("application/x-zelcap-other"), "x");

    const std::optional<keeper::Handover> forPicture = keeper::handoverOf(picture, keeping);
    ASSERT_TRUE(forPicture);
    EXPECT_EQ(forPicture->command, keeping.keeperCommand);
    EXPECT_EQ(forPicture->bytes, QByteArray("\x89PNG..."));
    const std::optional<keeper::Handover> forColour = keeper::handoverOf(colour, keeping);
    ASSERT_TRUE(forColour);
    EXPECT_EQ(forColour->command, keeping.textKeeperCommand);
    EXPECT_EQ(forColour->bytes, QByteArray("#1A2B3C"));
    EXPECT_FALSE(keeper::handoverOf(other, keeping));
}

} // namespace
