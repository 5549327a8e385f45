#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

struct SaveDialogRequest {
    QString title;
    QStringList filters;    // "PNG文件(*.PNG)" style entries, in order
    int selectedFilter = 0; // index into filters
    QString defaultSuffix;  // added to a name typed without one
    QString directory;      // where the dialog opens; empty: the user's Pictures folder
    // The window the dialog belongs to: the dialog stays above it and blocks
    // it alone, so the program's other windows stay live meanwhile.
    QWidget* owner = nullptr;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file name, or nothing when the user cancelled.
    virtual std::optional<QString> getSaveFileName(const SaveDialogRequest& request) = 0;
};

} // namespace platform
