/*
 * Tests the text annotation tool through the AnnotationFixture. Picking the text tool and clicking
 * opens a line edit at the release point, and a second click commits its contents onto the picture
 * as one history step. withText paints the expected result with QPainter, so the committed pixels
 * can be compared exactly. The tests cover where the box is placed and how it grows, input-method
 * composition, reading the size from the property bar, switching tools while the box is open, and
 * where Escape goes.
 */
#include "support/AnnotationFixture.h"

#include "capture/Annotation.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

using TextAnnotation = AnnotationFixture;

// Builds the picture the overlay should produce. It converts to RGB32, uses the application font
// at the pixel size given by pointsToPixels, and draws in the given colour.
QImage withText(const QImage& picture, QPoint topLeft, const QString& text, int points,
                QRgb color) {
    QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    QFont font = QGuiApplication::font();
    font.setPixelSize(capture::Annotation::pointsToPixels(points));
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(QColor(color));
    // drawText places text by its baseline, so adding the ascent puts the top of the glyphs at
    // topLeft.
    painter.drawText(topLeft + QPoint(0, QFontMetrics(font).ascent()), text);
    return expected;
}

TEST_F(TextAnnotation, FirstClick_OpensEmptyBoxAtReleasePoint) {
    click(kText);
    send(QEvent::MouseButtonPress, {150, 120});
    send(QEvent::MouseButtonRelease, {160.4f, 130.6f});
    QLineEdit* box = &overlay->controls().textEdit;
    EXPECT_FALSE(box->isHidden());
    // The release point (160.4, 130.6) comes out as (160, 131), so the box follows the release
    // rather than the press at (150, 120).
    EXPECT_EQ(box->pos(), QPoint(160, 131));
    EXPECT_EQ(box->width(), 25);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(overlay->state().annotation.drawing) << "the text is still under way";
    EXPECT_EQ(overlay->history().position(), 0u) << "opening the box records nothing";
}

// The commit uses the colour and size in force when the second click lands, not when the box
// opened. Here swatch 13 and list entry 8 give blue and 20, as the expected image and the
// assertion show.
TEST_F(TextAnnotation, SecondClick_WritesWithColourAndSizeInForceThen) {
    click(kText);
    clickAt({150, 120});
    QLineEdit* box = &overlay->controls().textEdit;
    QTest::keyClicks(box, QStringLiteral("Zelcap"));
    // Colour and size changed while the box is open.
    propertyBar().chooseSwatch(13);
    propertyBar().textSizeList()->setCurrentIndex(8);
    propertyBar().takeListedTextSize();
    ASSERT_EQ(propertyBar().textSizeEdit()->text(), QStringLiteral("20"));

    clickAt({20, 20}); // outside the region: still writes
    const QImage expected =
        withText(original, QPoint(150, 120), QStringLiteral("Zelcap"), 20, qRgb(0, 0, 255));
    EXPECT_EQ(countDifferences(picture(), expected), 0);
    EXPECT_TRUE(box->isHidden());
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(overlay->state().annotation.drawing);
    EXPECT_EQ(overlay->history().position(), 1u);
}

// An empty box still counts as one history step, but the picture stays pixel for pixel the
// original.
TEST_F(TextAnnotation, EmptyText_AddsAStepWithoutDrawing) {
    click(kText);
    clickAt({150, 120});
    clickAt({200, 200});
    EXPECT_EQ(overlay->history().position(), 1u);
    EXPECT_EQ(countDifferences(picture(), original), 0);
}

TEST_F(TextAnnotation, Box_WidensWhileTypingAndNeverShrinks) {
    click(kText);
    clickAt({150, 120});
    QLineEdit* box = &overlay->controls().textEdit;
    QTest::keyClicks(box, QStringLiteral("a much longer line of text"));
    const int widened = box->width();
    EXPECT_GT(widened, 25);
    EXPECT_GE(widened, QFontMetrics(box->font()).horizontalAdvance(box->text()));
    box->setText(QStringLiteral("a"));
    // Replacing the long text with "a" keeps the widened width, and the height stays at 16
    // throughout.
    EXPECT_EQ(box->width(), widened);
    EXPECT_EQ(box->height(), 16);
}

TEST_F(TextAnnotation, Box_WidensWithTheInputMethodsPreeditAndKeepsTheCommit) {
    click(kText);
    clickAt({150, 120});
    QLineEdit* box = &overlay->controls().textEdit;
    QTest::keyClicks(box, QStringLiteral("ab"));
    QTest::keyClick(box, Qt::Key_Left);
    const QFontMetrics metrics(box->font());
    // An input method composing pinyin between "a" and "b": the box shows
    // it whole, as a plain line edit does.
    for (const QString& preedit : {QStringLiteral("ni"), QStringLiteral("ni hao")}) {
        // A preedit event with no attributes. The box must grow to cover "a", the composed text
        // and "b" together.
        QInputMethodEvent composing(preedit, {});
        QCoreApplication::sendEvent(box, &composing);
        EXPECT_GE(box->width(), metrics.horizontalAdvance(QStringLiteral("a") + preedit + "b"))
            << qPrintable(preedit);
    }
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你好"));
    QCoreApplication::sendEvent(box, &commit);
    EXPECT_EQ(box->text(), QStringLiteral("a你好b"));
    const int widened = box->width();
    // After the commit replaces the preedit, the width still covers the widest preedit line, "ani
    // haob", so the commit shrank nothing.
    EXPECT_GE(widened, metrics.horizontalAdvance(QStringLiteral("ani haob")));
    // Ending the composition shrinks nothing.
    QInputMethodEvent ended;
    QCoreApplication::sendEvent(box, &ended);
    EXPECT_EQ(box->width(), widened);
}

TEST_F(TextAnnotation, SizeThatIsNotAWholeNumber_KeepsLastValidSize) {
    click(kText);
    // Each string is rejected: non-numeric, 0, 201, fractional or empty. Every pass first commits
    // an empty text at 14, then types the bad size and opens a box, expecting size 14 to hold. The
    // last click closes the box before the next pass.
    for (const char* typed : {"abc", "0", "201", "12.5", ""}) {
        SCOPED_TRACE(typed);
        propertyBar().textSizeEdit()->setText(QStringLiteral("14"));
        clickAt({150, 120});
        clickAt({150, 120}); // commit an empty text at size 14
        propertyBar().textSizeEdit()->setText(QString::fromLatin1(typed));
        clickAt({150, 120});
        EXPECT_EQ(overlay->controls().textEdit.font().pixelSize(),
                  capture::Annotation::pointsToPixels(14));
        clickAt({150, 120});
    }
}

// Picking the rectangle tool while the text box is open keeps drawing on. The rectangle runs from
// the box's press point (150, 120) to (200, 150) and is red there. Only one history step results,
// and the text box stays visible.
TEST_F(TextAnnotation, OtherToolPickedWhileBoxOpen_CommitsThatFigureAndKeepsBox) {
    click(kText);
    clickAt({150, 120});
    QTest::keyClicks(&overlay->controls().textEdit, QStringLiteral("x"));
    click(kRectangle);
    EXPECT_TRUE(overlay->state().annotation.drawing);
    send(QEvent::MouseMove, {200, 150});
    send(QEvent::MouseButtonRelease, {200, 150});
    EXPECT_EQ(picture().pixel(150, 120), qRgb(255, 0, 0));
    EXPECT_EQ(picture().pixel(200, 150), qRgb(255, 0, 0));
    EXPECT_FALSE(overlay->controls().textEdit.isHidden());
    EXPECT_EQ(overlay->history().position(), 1u);
}

} // namespace

namespace {

// Escape typed into the open box neither emits the overlay's closed signal nor hides the box.
TEST_F(TextAnnotation, EscapeWhileTyping_GoesToTheBoxNotTheOverlay) {
    overlay->show();
    QSignalSpy closed(overlay.get(), &capture::CaptureOverlay::closed);
    click(kText);
    clickAt({150, 120});
    QLineEdit* box = &overlay->controls().textEdit;
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(box->isHidden());
}

} // namespace
