#include "platform/MessageBoxes.h"

#include "platform/DialogParent.h"

#include <QMessageBox>
#include <QPushButton>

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
// Texts can carry what a web page or the system said (a published version,
// an error description): as rich text a "<a href>" in them would become a
// link the box opens, so every text is escaped, and only the markup made
// here is read.
QString markupOf(const Notice& notice) {
    // Line breaks and spaces as in plain text.
    QString markup = QStringLiteral("<div style=\"white-space: pre-wrap\">%1</div>")
                         .arg(notice.text.toHtmlEscaped());
    if (!notice.command.isEmpty()) {
        // Unbroken and in a fixed-width face, so that each character shows
        // as typed: the text's own face draws "--" as one long dash, and the
        // box would wrap the line after a hyphen.
        markup += QStringLiteral("<p style=\"font-family: monospace; white-space: pre\">%1</p>")
                      .arg(notice.command.toHtmlEscaped());
    }
    return markup;
}

} // namespace

bool QtMessageBoxes::notify(const Notice& notice, MessageIcon icon, const QString& title) {
    QMessageBox box(qtIconOf(icon), title, markupOf(notice), QMessageBox::NoButton);
    box.setTextFormat(Qt::RichText);
    // The command can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QAbstractButton* offer = nullptr;
    if (!notice.offer.isEmpty()) {
        offer = box.addButton(notice.offer, QMessageBox::ActionRole);
    }
    box.setDefaultButton(box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
    parentDialogToFocusWindow(box);
    // Modal to the window it belongs to, not to the whole program: Qt keeps
    // every input from the windows an application-modal box blocks, those
    // opened while it is up included. A capture overlay opened meanwhile (the
    // capture command from a key the user bound, or a second capture after a
    // failed grab) covers the screen, and must take Escape and clicks.
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return offer && box.clickedButton() == offer;
}

} // namespace platform
