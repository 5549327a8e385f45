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
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    parentDialogToFocusWindow(box);
    box.exec();
}

} // namespace platform
