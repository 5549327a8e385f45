#include "capture/CaptureOverlay.h"
#include "platform/MessageBoxes.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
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
    boxes.show(text, platform::MessageIcon::Information, QStringLiteral("系统提示"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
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
