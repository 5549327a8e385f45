#pragma once

#include <QString>

namespace platform {

// The icon a message box shows beside its text.
enum class MessageIcon { Stop, Question, Information };

// What a box says: its text, a command the user is to type or bind, and an
// offer the user may take.
struct Notice {
    QString text;
    // Shown after the text on a line of its own, in a monospace run as
    // typed: in the text's face "--" ran into one long dash, and a copied
    // command must work in a shell. Empty: none.
    QString command;
    // The caption of a second button beside "确定"; empty: none.
    QString offer;
};

// Every box has the button "确定", and at most one other for an offer.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a box, modal to the window that has the focus, and returns when
    // the user has closed it: true when the user took the notice's offer.
    virtual bool notify(const Notice& notice, MessageIcon icon, const QString& title) = 0;
    void show(const QString& text, MessageIcon icon, const QString& title) {
        notify(Notice{text, {}, {}}, icon, title);
    }
};

class QtMessageBoxes final : public MessageBoxes {
public:
    bool notify(const Notice& notice, MessageIcon icon, const QString& title) override;
};

} // namespace platform
