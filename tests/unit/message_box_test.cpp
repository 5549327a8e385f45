#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// The version box shows what the update page's title says; a title with
// markup must reach the user as text, never as a link the box would open.
TEST(MessageBoxes, MarkupInTheText_ShowsAsPlainText) {
    platform::QtMessageBoxes boxes;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) {
                format = box->textFormat();
                shown = box->text();
                box->accept();
            }
        }
    });
    poll.start(10);
    const QString text = QStringLiteral("<a href=\"http://127.0.0.1/\">点此下载</a>---");
    boxes.show(text, platform::InformationIcon, QStringLiteral("系统提示"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}
