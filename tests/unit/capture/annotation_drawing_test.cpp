/*
 * Tests drawing annotations on a capture overlay through AnnotationFixture. A tool is chosen with
 * a toolbar click and then drawn with mouse events sent to the overlay. The committed picture, the
 * overlay background and the window as shown are compared pixel by pixel with pictures painted
 * separately. Further tests cover clamping to the selected region, the chosen colour, a click
 * without a drag, presses outside the region, repainting during previews, and the undo and redo
 * history.
 */
#include "support/AnnotationFixture.h"

#include <QPainter>
#include <QRegion>

namespace {

using Annotation = AnnotationFixture;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// Paints on an RGB32 copy of the original with antialiasing off, so the strokes are hard pixels
// and the comparisons can demand zero differences.
QImage withPainting(const QImage& picture, const std::function<void(QPainter&)>& paint) {
    QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paint(painter);
    return expected;
}

TEST_F(Annotation, Rectangle_DraggedPastRegion_OutlineEndsOnRegionEdge) {
    click(kRectangle);
    send(QEvent::MouseButtonPress, {150, 120});
    send(QEvent::MouseMove, {200, 160});
    // Released beyond the region's bottom-right corner, away from the
    // last preview.
    send(QEvent::MouseButtonRelease, {900, 900});
    // The region's far edges; the release at (900, 900) is clamped to this corner.
    const int right = kLeft + kWidth, bottom = kTop + kHeight;
    const QImage expected = withPainting(original, [&](QPainter& p) {
        // Each side is one pixel thick because a QRect built from two points sharing a coordinate
        // is one pixel across on that axis.
        p.fillRect(QRect(QPoint(150, 120), QPoint(right, 120)), kRed);
        p.fillRect(QRect(QPoint(150, bottom), QPoint(right, bottom)), kRed);
        p.fillRect(QRect(QPoint(150, 120), QPoint(150, bottom)), kRed);
        p.fillRect(QRect(QPoint(right, 120), QPoint(right, bottom)), kRed);
    });
    EXPECT_EQ(countDifferences(picture(), expected), 0);
    EXPECT_EQ(countDifferences(overlay->surface().background(), expected), 0);
    // One committed figure adds exactly one history step.
    EXPECT_EQ(overlay->history().position(), 1u);
    EXPECT_FALSE(overlay->state().annotation.drawing);
    EXPECT_EQ(countDifferences(shown(), expected), 0) << "a preview was left behind";
}

TEST_F(Annotation, Arrow_Committed_MatchesIndependentlyDrawnStrokes) {
    click(kArrow);
    drag({150, 150}, {250, 150});
    // The arrowhead is two strokes from 10 pixels behind the tip (250, 150), 5 pixels to either
    // side of it, followed by the shaft.
    const QImage expected = withPainting(original, [](QPainter& p) {
        p.setPen(QPen(QColor(kRed), 1));
        p.drawLine(240, 155, 250, 150);
        p.drawLine(240, 145, 250, 150);
        p.drawLine(150, 150, 250, 150);
    });
    EXPECT_EQ(countDifferences(picture(), expected), 0);
    EXPECT_EQ(countDifferences(shown(), expected), 0);
}

TEST_F(Annotation, Ellipse_StaysInsideItsBoxAndTouchesEverySide) {
    click(kEllipse);
    drag({120, 100}, {220, 160});
    const QImage result = picture().convertToFormat(QImage::Format_RGB32);
    const QRect box(QPoint(120, 100), QPoint(219, 159)); // right and bottom left out
    QRect drawn;
    // Every pixel that changed must be red. Their bounding box must run from the press point to
    // one pixel short of the release.
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            if (result.pixel(x, y) != original.pixel(x, y)) {
                ASSERT_EQ(result.pixel(x, y), kRed) << x << "," << y;
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_EQ(drawn, box);
    EXPECT_EQ(result.pixel(170, 130), original.pixel(170, 130)) << "ellipses are not filled";
}

TEST_F(Annotation, ChosenColour_IsReadAtEveryStep) {
    click(kRectangle);
    propertyBar().chooseSwatch(13); // blue
    drag({150, 120}, {160, 130});
    EXPECT_EQ(picture().pixel(150, 120), kBlue);
}

TEST_F(Annotation, ClickWithoutDrag_StillAddsAStep) {
    struct Case {
        capture::ToolbarButton tool;
        bool drawsPixel;
    };
    // Each case starts on a fresh fixture. A zero-size rectangle still paints its single pixel
    // while the arrow and the ellipse paint nothing. All three still add a step, leaving two
    // snapshots: before and after.
    for (const Case c : {Case{kArrow, false}, Case{kRectangle, true}, Case{kEllipse, false}}) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        SetUp();
        click(c.tool);
        clickAt({200, 200});
        EXPECT_EQ(overlay->history().position(), 1u);
        EXPECT_EQ(overlay->history().snapshots().size(), 2u);
        EXPECT_EQ(picture().pixel(200, 200) == kRed, c.drawsPixel);
    }
}

TEST_F(Annotation, PressOutsideRegion_StartsNothing) {
    click(kRectangle);
    // Presses on the region's left and right edge x values count as outside too, as well as a
    // point well clear of the region.
    for (QPointF outside : {QPointF(50, 50), QPointF(kLeft, 150), QPointF(kLeft + kWidth, 150)}) {
        send(QEvent::MouseButtonPress, outside);
        EXPECT_FALSE(overlay->state().annotation.drawing);
        send(QEvent::MouseMove, {200, 200});
        send(QEvent::MouseButtonRelease, {200, 200});
    }
    // None of the three presses may leave a step or a changed pixel.
    EXPECT_EQ(overlay->history().position(), 0u);
    EXPECT_EQ(countDifferences(picture(), original), 0);
}

TEST_F(Annotation, PreviewStep_RepaintsOnlyOldAndNewFigure) {
    click(kRectangle);
    QRegion repainted;
    overlay->surface().setInvalidate([&](const QRect& area) { repainted += area; });
    send(QEvent::MouseButtonPress, {150, 120});
    send(QEvent::MouseMove, {200, 160});
    repainted = QRegion();
    send(QEvent::MouseMove, {210, 150});
    // The old preview runs from (150, 120) to (200, 160) and the new one reaches (210, 150). Their
    // union, widened by one pixel on each side, bounds what may be repainted.
    const QRect both = QRect(QPoint(149, 119), QPoint(211, 161));
    EXPECT_FALSE(repainted.isEmpty());
    EXPECT_TRUE(QRegion(both).contains(repainted.boundingRect()))
        << "repainted " << repainted.boundingRect().x() << "," << repainted.boundingRect().y()
        << " " << repainted.boundingRect().width() << "x" << repainted.boundingRect().height();
    // The window shows only the new preview; the picture is untouched.
    EXPECT_EQ(countDifferences(picture(), original), 0);
    const QImage onScreen = shown();
    EXPECT_EQ(onScreen.pixel(210, 150), kRed);
    // A corner of the old preview must be gone from the window.
    EXPECT_EQ(onScreen.pixel(200, 160), original.pixel(200, 160));
}

// The window as a window system keeps it: after each event only the areas
// the surface reported are painted again, everything else keeps what it
// showed before.
class RepaintedScreen {
public:
    explicit RepaintedScreen(capture::CaptureOverlay& overlay)
        : m_overlay(overlay), m_screen(overlay.size(), QImage::Format_RGB32) {
        // Paints the whole window once, as a first show would.
        m_overlay.render(&m_screen, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        m_overlay.surface().setInvalidate([this](const QRect& area) { m_dirty += area; });
    }

    const QImage& refreshed() {
        if (!m_dirty.isEmpty()) {
            // Renders only the reported region at its own offset and leaves stale pixels
            // elsewhere, so any area the surface failed to report shows up as a difference.
            m_overlay.render(&m_screen, m_dirty.boundingRect().topLeft(), m_dirty,
                             QWidget::DrawWindowBackground);
            m_dirty = QRegion();
        }
        return m_screen;
    }

private:
    capture::CaptureOverlay& m_overlay;
    QImage m_screen;
    QRegion m_dirty;
};

TEST_F(Annotation, EllipseDrags_RepaintEveryPixelTheyDraw) {
    struct Case {
        const char* shape;
        QPointF from, to;
    };
    // Flat and thin boxes are where an ellipse's outline is steepest at its
    // ends; odd and even sizes put its middle on a pixel or between two.
    const Case cases[] = {
        {"flat 14 x 4", {150, 120}, {164, 124}}, {"flat 16 x 4", {150, 140}, {166, 144}},
        {"flat 30 x 5", {120, 200}, {150, 205}}, {"flat 40 x 6", {200, 100}, {240, 106}},
        {"flat 60 x 3", {250, 250}, {310, 253}}, {"thin 4 x 16", {330, 100}, {334, 116}},
        {"thin 1 x 40", {350, 120}, {351, 160}}, {"odd 25 x 9", {250, 150}, {275, 159}},
        {"backwards", {390, 270}, {341, 262}},
    };
    overlay->controls().regionOutline.hide();
    click(kEllipse);
    RepaintedScreen screen(*overlay);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        send(QEvent::MouseButtonPress, c.from);
        // Four previews at quarter steps; after each one the partly refreshed screen must equal a
        // full render.
        for (int step = 1; step <= 4; ++step) {
            send(QEvent::MouseMove, c.from + (c.to - c.from) * step / 4.0);
            EXPECT_EQ(countDifferences(screen.refreshed(), shown()), 0) << "preview " << step;
        }
        send(QEvent::MouseButtonRelease, c.to);
        // After release the refreshed window must show exactly the committed picture.
        EXPECT_EQ(countDifferences(screen.refreshed(), picture()), 0);
    }
}

TEST_F(Annotation, UndoAndRedo_BringBackEachCommittedPicture) {
    click(kRectangle);
    drag({150, 120}, {250, 200});
    // copy() takes a deep copy, so later drawing cannot change the saved state.
    const QImage afterRectangle = picture().copy();
    click(kArrow);
    drag({300, 250}, {350, 150});
    const QImage afterArrow = picture().copy();

    click(kUndo);
    EXPECT_EQ(countDifferences(picture(), afterRectangle), 0);
    click(kUndo);
    EXPECT_EQ(countDifferences(picture(), original), 0);
    click(kRedo);
    // Two redos in a row return to the picture with the arrow.
    click(kRedo);
    EXPECT_EQ(countDifferences(picture(), afterArrow), 0);
    EXPECT_EQ(countDifferences(shown(), afterArrow), 0);
}

TEST_F(Annotation, CommitAfterUndo_DropsRedo) {
    click(kRectangle);
    drag({150, 120}, {250, 200});
    click(kUndo);
    drag({120, 100}, {130, 110});
    const QImage afterSecond = picture().copy();
    click(kRedo);
    // Committing after an undo dropped the redo step, so the position sits on the last snapshot
    // and redo changes nothing.
    EXPECT_EQ(overlay->history().snapshots().size(), overlay->history().position() + 1);
    EXPECT_EQ(countDifferences(picture(), afterSecond), 0);
}

} // namespace

namespace {

// A release beyond any side clamps the far corner onto that side; beyond one pixel further out
// must be untouched.
TEST_F(AnnotationFixture, EndPoint_ClampedToEachEdgeOfRegion) {
    struct Case {
        const char* side;
        QPointF release;
        QPoint corner; // the outline's far corner after the clamp
    };
    const int right = kLeft + kWidth, bottom = kTop + kHeight;
    const Case cases[] = {
        {"left", {10, 150}, {kLeft, 150}},
        {"top", {200, 5}, {200, kTop}},
        {"right", {620, 150}, {right, 150}},
        {"bottom", {200, 470}, {200, bottom}},
        {"beyond top-left", {-40, -40}, {kLeft, kTop}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        SetUp();
        click(kRectangle);
        send(QEvent::MouseButtonPress, {250, 180});
        send(QEvent::MouseMove, c.release);
        send(QEvent::MouseButtonRelease, c.release);
        EXPECT_EQ(picture().pixel(c.corner), qRgb(255, 0, 0));
        // Steps one pixel outward on each axis where the corner lies on a region edge, and 0 on an
        // axis where it does not.
        const QPoint beyond = c.corner + QPoint(c.corner.x() == kLeft   ? -1
                                                : c.corner.x() == right ? 1
                                                                        : 0,
                                                c.corner.y() == kTop     ? -1
                                                : c.corner.y() == bottom ? 1
                                                                         : 0);
        EXPECT_EQ(picture().pixel(beyond), original.pixel(beyond));
    }
}

} // namespace
