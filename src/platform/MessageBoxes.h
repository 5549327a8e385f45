#pragma once

#include <QString>

namespace platform {

// The icon a message box shows beside its text.
enum class MessageIcon { Stop, Question, Information };

// Every box has one button, "确定": the program only ever tells, never asks.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a box, modal to the window that has the focus, and returns when
    // the user has closed it.
    virtual void show(const QString& text, MessageIcon icon, const QString& title) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    void show(const QString& text, MessageIcon icon, const QString& title) override;
};

} // namespace platform
