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
    box.exec();
}

} // namespace platform
