/*
 * Checks saving a region as a file at two levels. The first is the request the overlay hands to
 * the fake dialog service: title, filters, suffix, owner, and no second dialog while one is open.
 * The second is QtFileDialogs driving a real modal QFileDialog. Each real-dialog test queues a
 * zero-delay timer before the blocking call, so the answer runs inside the dialog's own event
 * loop. TemporaryHome and ChineseQt change process-wide state, the HOME variable and the installed
 * translator, and put it back when they go out of scope. fileExtension is checked on its own as a
 * string rule.
 */
#include "capture/CaptureOverlay.h"
#include "capture/SaveAsFlow.h"
#include "platform/QtFileDialogs.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The filter order matters: index 0, the PNG entry, is the default selection, and index 1 is the
// JPEG entry picked in JpegFilter_ListsJpgAndJpegFiles.
const QStringList kFilters = {
    QStringLiteral("PNG文件(*.PNG)"),   QStringLiteral("JPEG文件(*.jpg;*.jpeg)"),
    QStringLiteral("位图文件(*.bmp)"),  QStringLiteral("GIF文件(*.gif)"),
    QStringLiteral("TIFF文件(*.TIFF)"), QStringLiteral("所有文件(*.*)"),
};

TEST(SaveDialog, SaveRegionAs_AsksWithChineseTitleFiltersAndPngDefault) {
    fakes::Services fake;
    // QPointer becomes null if the overlay is deleted, so the later uses can see that.
    QPointer<capture::CaptureOverlay> overlay = new capture::CaptureOverlay(fake.services);
    // A second save asked for while the dialog is open opens no second one.
    fake.fileDialogs.whileOpen = [&] { overlay->saveRegionAs(QImage()); };
    overlay->saveRegionAs(QImage()); // the fake dialog is cancelled

    // Exactly one request shows that the nested saveRegionAs, made from whileOpen, did not reach
    // the dialog service.
    ASSERT_EQ(fake.fileDialogs.requests.size(), 1u);
    const platform::SaveDialogRequest& request = fake.fileDialogs.requests.front();
    EXPECT_EQ(request.title, QStringLiteral("保存为"));
    EXPECT_EQ(request.filters, kFilters);
    EXPECT_EQ(request.selectedFilter, 0);
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("PNG"));
    // Empty: the dialog picks the user's Pictures folder.
    EXPECT_TRUE(request.directory.isEmpty());
    // It belongs to the overlay, and blocks that window alone.
    EXPECT_EQ(request.owner, overlay.data());
    overlay->close();
    // Runs pending deferred deletions now, while `fake` is still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Only the last path segment is searched. So the dot in "a.b" yields nothing, a trailing dot gives
// an empty extension, a leading-dot name counts as an extension, and the letter case is kept.
TEST(SaveDialog, FileExtension_IsTheTextAfterTheNamesLastDot) {
    const struct {
        const char* path;
        const char* ext;
    } cases[] = {
        {"/home/a/shot.png", "png"}, {"/home/a/shot.tar.PNG", "PNG"}, {"/home/a/shot.", ""},
        {"/home/a.b/shot", ""},      {"/home/a/.png", "png"},         {"shot.Tif", "Tif"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capture::fileExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.ext))
            << c.path;
    }
}

// Points the home folder at a temporary one while it lives.
class TemporaryHome {
public:
    // The old value is read before HOME is overwritten, and the destructor writes it back. The
    // temporary directory is removed only after that, as a member.
    TemporaryHome() : m_old(qgetenv("HOME")) { qputenv("HOME", m_dir.path().toUtf8()); }
    ~TemporaryHome() { qputenv("HOME", m_old); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// Without a Pictures folder, home itself is the default. Once the folder exists, it is chosen.
TEST(QtFileDialogs, DefaultDirectory_IsPicturesFolderElseHome) {
    const TemporaryHome home;
    EXPECT_EQ(platform::QtFileDialogs::defaultDirectory(), home.path());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
    EXPECT_EQ(platform::QtFileDialogs::defaultDirectory(),
              QDir(home.path()).filePath(QStringLiteral("Pictures")));
}

// Qt's zh_CN catalogue, as the program installs it at start, for one test.
class ChineseQt {
public:
    // The load result is kept for the test to assert on. The translator is installed either way
    // and removed in the destructor, before it is destroyed.
    ChineseQt() {
        m_loaded = m_translator.load(QStringLiteral("qtbase_zh_CN"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~ChineseQt() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// Runs the real dialog; `answer` acts on it once it is shown.
std::optional<QString> runDialog(const platform::SaveDialogRequest& request,
                                 const std::function<void(QFileDialog&)>& answer) {
    // The timer fires only once an event loop runs, and the first loop is the one the modal dialog
    // starts. Capturing by reference works because runDialog does not return until the dialog
    // closes.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal file dialog";
            return;
        }
        answer(*dialog);
    });
    platform::QtFileDialogs dialogs;
    // Blocks until the dialog is accepted or rejected. A rejection gives an empty optional, as
    // Cancel_ReturnsNothing shows.
    return dialogs.getSaveFileName(request);
}

// Matches the request the overlay sends in the first test, with the directory left empty.
platform::SaveDialogRequest saveRequest() {
    platform::SaveDialogRequest request;
    request.title = QStringLiteral("保存为");
    request.filters = kFilters;
    request.defaultSuffix = QStringLiteral("PNG");
    return request;
}

// With the directory empty, the dialog opens in the Pictures folder. A typed name without an
// extension gets the default suffix, so "shot" becomes shot.PNG. The button texts come from Qt's
// zh_CN catalogue.
TEST(QtFileDialogs, NameWithoutExtension_GetsPngInPicturesFolder_ChineseLabels) {
    const ChineseQt chinese;
    ASSERT_TRUE(chinese.loaded()) << "qt6-translations-l10n is not installed";
    const TemporaryHome home;
    const QString pictures = QDir(home.path()).filePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkdir(pictures));

    QString directory;
    QString selectedFilter;
    QStringList buttons;
    const std::optional<QString> chosen = runDialog(saveRequest(), [&](QFileDialog& dialog) {
        directory = dialog.directory().absolutePath();
        selectedFilter = dialog.selectedNameFilter();
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            buttons << button->text();
        }
        // Found by the object name Qt gives the name field inside its widget-based file dialog.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->text().isEmpty()) << "no name is proposed";
        name->setText(QStringLiteral("shot"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });

    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QDir(pictures).filePath(QStringLiteral("shot.PNG")));
    EXPECT_EQ(directory, pictures);
    EXPECT_EQ(selectedFilter, kFilters.front());
    EXPECT_TRUE(buttons.contains(QStringLiteral("保存(&S)"))) << buttons.join(u',').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(u',').toStdString();
}

// A directory is set, so the dialog opens in the temporary folder rather than home.
TEST(QtFileDialogs, Cancel_ReturnsNothing) {
    QTemporaryDir dir;
    platform::SaveDialogRequest request = saveRequest();
    request.directory = dir.path();
    const std::optional<QString> chosen =
        runDialog(request, [](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(chosen.has_value());
}

TEST(QtFileDialogs, JpegFilter_ListsJpgAndJpegFiles) {
    QTemporaryDir dir;
    platform::SaveDialogRequest request = saveRequest();
    request.directory = dir.path();
    QStringList patterns;
    runDialog(request, [&](QFileDialog& dialog) {
        // As a user picks the entry in the file type box.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        // Setting the index from code emits neither activated nor textActivated, so both are
        // emitted by hand, as a user's pick would emit them. The filter's two patterns are then
        // split into the model's name filters.
        types->setCurrentIndex(1);
        emit types->activated(1);
        emit types->textActivated(types->currentText());
        patterns = dialog.findChild<QFileSystemModel*>()->nameFilters();
        dialog.reject();
    });
    EXPECT_EQ(patterns, (QStringList{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}));
}

} // namespace
