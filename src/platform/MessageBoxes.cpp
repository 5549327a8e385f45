#include "platform/MessageBoxes.h"

#include "platform/DialogParent.h"

#include <QMessageBox>

namespace platform {

void QtMessageBoxes::show(const QString& text, int style, const QString& title) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (style & 0x70) {
    case StopIcon:
        icon = QMessageBox::Critical;
        break;
    case QuestionIcon:
        icon = QMessageBox::Question;
        break;
    case 48:
        icon = QMessageBox::Warning;
        break;
    case InformationIcon:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox box(icon, title, text, QMessageBox::NoButton);
    // Texts can carry what a web page or the system said (a published
    // version, an error description): rich text would turn a "<a href>" in
    // them into a link the box opens, so every box shows plain text.
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    parentDialogToFocusWindow(box);
    // Modal to the window it belongs to, not to the whole program: Qt keeps
    // every input from a window that an application-modal box blocks, and it
    // blocks the windows opened while it is up as well. A capture overlay
    // opened then (the capture command from a key the user bound, or a second
    // capture after a failed grab) ignored Escape and every click, covered the
    // screen and, under sway, hid the box behind it: nothing could close it.
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

} // namespace platform
