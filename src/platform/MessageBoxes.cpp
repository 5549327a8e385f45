#include "platform/MessageBoxes.h"

#include "platform/DialogParent.h"

#include <QMessageBox>

namespace platform {

namespace {
QMessageBox::Icon qtIconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        break;
    }
    return QMessageBox::Information;
}
} // namespace

void QtMessageBoxes::show(const QString& text, MessageIcon icon, const QString& title) {
    QMessageBox box(qtIconOf(icon), title, text, QMessageBox::NoButton);
    // Texts can carry what a web page or the system said (a published
    // version, an error description): rich text would turn a "<a href>" in
    // them into a link the box opens, so every box shows plain text.
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    parentDialogToFocusWindow(box);
    // Modal to the window it belongs to, not to the whole program: Qt keeps
    // every input from the windows an application-modal box blocks, those
    // opened while it is up included. A capture overlay opened meanwhile (the
    // capture command from a key the user bound, or a second capture after a
    // failed grab) covers the screen, and must take Escape and clicks.
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

} // namespace platform
