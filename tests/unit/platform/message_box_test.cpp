#include "capture/CaptureOverlay.h"
#include "platform/MessageBoxes.h"
#include "support/FakeServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

// The version box shows what the update page's title says; a title with
// markup must reach the user as text, never as a link the box would open.
TEST(MessageBoxes, MarkupInTheText_ShowsAsPlainText) {
    platform::QtMessageBoxes boxes;
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) {
                shown = box->text();
                box->accept();
            }
        }
    });
    poll.start(10);
    const QString text = QStringLiteral("<a href=\"http://127.0.0.1/\">点此下载</a>---\n  第二行");
    boxes.show(text, platform::MessageIcon::Information, QStringLiteral("系统提示"));
    // Every character as given, line breaks and spaces included, and no link.
    QTextDocument document;
    document.setHtml(shown);
    EXPECT_EQ(document.toPlainText(), text);
    EXPECT_FALSE(shown.contains(QStringLiteral("<a ")));
}

TEST(MessageBoxes, CommandAndOffer_CommandAsTypedInAFixedFaceAndTheOfferAnswered) {
    platform::QtMessageBoxes boxes;
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) {
                shown = box->text();
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == QStringLiteral("重新询问(&A)")) {
                        button->click();
                    }
                }
            }
        }
    });
    poll.start(10);
    const bool taken = boxes.notify({QStringLiteral("命令为："), QStringLiteral("zelcap --capture"),
                                     QStringLiteral("重新询问(&A)")},
                                    platform::MessageIcon::Information, QStringLiteral("系统提示"));
    EXPECT_TRUE(taken);
    QTextDocument document;
    document.setHtml(shown);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("命令为：\nzelcap --capture"));
    // Its own paragraph, unbroken and in a fixed-width face: "--" as typed.
    const QTextBlock command = document.lastBlock();
    EXPECT_EQ(command.text(), QStringLiteral("zelcap --capture"));
    const QTextCharFormat format = command.begin().fragment().charFormat();
    EXPECT_TRUE(format.fontFamilies().toStringList().contains(QStringLiteral("monospace")));
}

namespace {
class KeyCounter final : public QWidget {
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++presses; }
};
} // namespace

// A box belongs to the window that had the focus when it opened and holds
// back that window only. The capture overlay opened while a box is up (the
// capture command run from a key the user bound, say) takes its keys: an
// overlay that ignored them covered the screen with no way to close it.
TEST(MessageBoxes, WindowOpenedWhileABoxIsUp_TakesItsKeys) {
    fakes::Services fake{fakes::noisyPicture(320, 200)};
    KeyCounter owner;
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));

    QPointer<capture::CaptureOverlay> overlay;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        poll.stop();
        QTest::keyClick(owner.windowHandle(), Qt::Key_A);
        overlay = new capture::CaptureOverlay(fake.services);
        overlay->present();
        QTest::keyClick(overlay->windowHandle(), Qt::Key_Escape);
        box->accept();
    });
    poll.start(10);
    platform::QtMessageBoxes().show(QStringLiteral("说明"), platform::MessageIcon::Information,
                                    QStringLiteral("系统提示"));
    EXPECT_EQ(owner.presses, 0) << "the box's own window took a key while the box was up";
    // Closed, the overlay deletes itself later.
    EXPECT_TRUE(overlay.isNull() || !overlay->isVisible()) << "Escape did not reach the overlay";
    delete overlay.data();
}
