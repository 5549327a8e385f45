#include "capture/TextBox.h"

#include <QInputMethodEvent>

namespace capture {

QString TextBox::shownText() const {
    QString shown = text();
    if (!m_preedit.isEmpty()) {
        shown.insert(cursorPosition(), m_preedit);
    }
    return shown;
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    // The commit, if any, lands in text() and the pre-edit text replaces the
    // last one; an event with neither ends the composition.
    QLineEdit::inputMethodEvent(event);
    const QString preedit = event->preeditString();
    if (preedit != m_preedit) {
        m_preedit = preedit;
        emit preeditChanged();
    }
}

} // namespace capture
