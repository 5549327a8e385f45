#pragma once

#include <QLineEdit>
#include <QString>

namespace capture {

// The text annotation's entry box. An input method composes a word as
// pre-edit text, which the box shows but which is not part of text() until
// it is committed; the box reports it, so that it can be made as wide as
// what it shows (pinyin "ni hao" showed as "ni h" in a box sized by text()).
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // The text the box shows: text() with the pre-edit text at the cursor.
    QString shownText() const;

signals:
    // The input method changed the pre-edit text.
    void preeditChanged();

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QString m_preedit;
};

} // namespace capture
