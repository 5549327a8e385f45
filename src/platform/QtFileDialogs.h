#pragma once

#include "platform/FileDialogs.h"

namespace platform {

// Qt's own file dialog. Its buttons and labels are in simplified Chinese
// once installChineseTranslations() has run (Qt's zh_CN catalogue).
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> getSaveFileName(const SaveDialogRequest& request) override;

    // Where a dialog opens when the request names no folder: the user's
    // Pictures folder, or the home folder when there is none.
    static QString defaultDirectory();

private:
    static std::optional<QString> runSaveDialog(const SaveDialogRequest& request);
};

} // namespace platform
