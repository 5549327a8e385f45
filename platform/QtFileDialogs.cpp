/*
 * Runs a modal Qt save dialog built from a SaveDialogRequest and returns the chosen path, or
 * nothing when the user cancels. An empty requested directory falls back to the user's pictures
 * folder, and to the home folder when that is missing.
 */
#include "platform/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString QtFileDialogs::defaultDirectory() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) {
        return pictures;
    }
    return QDir::homePath();
}

std::optional<QString> QtFileDialogs::getSaveFileName(const SaveDialogRequest& request) {
    const QString directory = request.directory.isEmpty() ? defaultDirectory() : request.directory;
    QFileDialog dialog(nullptr, request.title, directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing an existing file is not asked about.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Qt's own dialog, so that it speaks the program's language everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(request.filters);
    // An index outside the filter list, such as -1, leaves the dialog's default filter selection
    // untouched.
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size()) {
        dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    }
    // A typed name without a suffix gets this one; for example "shot" with suffix "png" becomes
    // "shot.png".
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
