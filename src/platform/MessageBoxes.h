#pragma once

#include <QString>

namespace platform {

// Message box styles as the program names them; each box has one OK button.
enum MessageStyle : int {
    StopIcon = 16,
    QuestionIcon = 32,
    InformationIcon = 64,
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a box, modal to the window that has the focus, and returns when
    // the user has closed it.
    virtual void show(const QString& text, int style, const QString& title) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    void show(const QString& text, int style, const QString& title) override;
};

} // namespace platform
