/*
 * Provides the FileDialogs save-name prompt through Qt's own file dialog.
 */
#pragma once

#include "platform/FileDialogs.h"

namespace platform {

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> getSaveFileName(const SaveDialogRequest& request) override;
};

} // namespace platform
