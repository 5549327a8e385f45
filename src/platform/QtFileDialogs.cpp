#include "platform/QtFileDialogs.h"

#include "platform/DialogParent.h"
#include "platform/WindowActivation.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

namespace {

// The patterns inside a filter's last parentheses, split at ";" as well as
// at blanks: "JPEG文件(*.jpg;*.jpeg)" lists both. Qt splits at blanks only,
// and would look for files literally named "*.jpg;*.jpeg".
QStringList filterPatterns(const QString& filter) {
    static const QRegularExpression parenthesised(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    const QRegularExpressionMatch match = parenthesised.match(filter);
    const QString patterns = match.hasMatch() ? match.captured(1) : filter;
    return patterns.split(separators, Qt::SkipEmptyParts);
}

} // namespace

QString QtFileDialogs::defaultDirectory() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) {
        return pictures;
    }
    return QDir::homePath();
}

std::optional<QString> QtFileDialogs::getSaveFileName(const SaveDialogRequest& request) {
    std::optional<QString> chosen = runSaveDialog(request);
    // Every dialog makes its tool buttons' icons from new pixmaps, and Qt's
    // pixmap cache keeps their scaled copies under new keys until it holds
    // 10 MB: about 20 KB stayed behind each dialog, 3.2 MB over the soak's
    // 125 saves in 500 captures. Nothing of ours reads that cache; what Qt's
    // style keeps there is drawn again at its next paint.
    QPixmapCache::clear();
    return chosen;
}

std::optional<QString> QtFileDialogs::runSaveDialog(const SaveDialogRequest& request) {
    const QString directory = request.directory.isEmpty() ? defaultDirectory() : request.directory;
    QFileDialog dialog(request.owner, request.title, directory);
    // Application-modal, the dialog would freeze the pinned windows, the main
    // window, the tray icon and every other overlay, a new one included.
    // A second overlay's dialog opened meanwhile runs inside this one's wait,
    // so this one returns once that one has been answered.
    if (request.owner) {
        dialog.setWindowModality(Qt::WindowModal);
    }
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing an existing file is not asked about.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Qt's own dialog, so that it speaks the program's language everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size()) {
        dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    }
    dialog.setDefaultSuffix(request.defaultSuffix);
    parentDialogToFocusWindow(dialog);
    // Qt's dialog lists files through its own file system model; its name
    // filters are corrected each time a filter is chosen, after Qt set them.
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        const auto usePatterns = [model](const QString& filter) {
            model->setNameFilters(filterPatterns(filter));
        };
        QObject::connect(&dialog, &QFileDialog::filterSelected, model, usePatterns);
        usePatterns(dialog.selectedNameFilter());
    }
    // The name field has Qt's focus, but sway left the keyboard with the
    // full-screen overlay below, and a name typed after Ctrl+S was lost.
    // Once the dialog is on screen it asks for the keyboard; in a Wayland
    // session Qt gets the token for that from the window that has it.
    QTimer::singleShot(0, &dialog, [&dialog] { activateWindow(dialog, {}); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
