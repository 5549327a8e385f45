/*
 * Checks widgets::DrawingSurface, which keeps a background picture and a working image and draws
 * into them through a painter callback, given a dirty area. In Retained mode a draw lands in the
 * image and commitDrawing carries it into the background; in Preview mode the test draws straight
 * onto the window. clear() returns the image to the committed background and asks for repaints,
 * through the invalidate callback that the fixture records, of only the areas that changed.
 */
#include "support/FakeServices.h"
#include "widgets/DrawingSurface.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A surface over a noisy picture at device pixel ratio 2 that records every
// area it asks to have repainted. The picture is also held outside, as the
// snapshot store holds the frozen screen.
class DrawingSurfaceTest : public ::testing::Test {
protected:
    DrawingSurfaceTest() : m_outside(fakes::noisyPicture(240, 160, 5)) {
        m_outside.setDevicePixelRatio(2.0);
        m_surface.setBackground(m_outside);
        m_surface.setInvalidate([this](const QRect& area) { m_repainted.push_back(area); });
        // Setting the background already asks for repaints, so the list is emptied and every test
        // starts with no recorded areas.
        m_repainted.clear();
    }

    void drawBox(const QRect& box, const QColor& colour) {
        // The dirty area is the box grown by one pixel on each side, so a box at (60, 40, 20, 10)
        // reports (59, 39, 22, 12).
        m_surface.draw(box.adjusted(-1, -1, 1, 1),
                       [&](QPainter& painter) { painter.fillRect(box, colour); });
    }

    QRect repaintedBounds() const {
        QRect bounds;
        for (const QRect& area : m_repainted) {
            bounds |= area;
        }
        return bounds;
    }

    QImage m_outside;
    widgets::DrawingSurface m_surface;
    std::vector<QRect> m_repainted;
};

TEST_F(DrawingSurfaceTest, Commits_ReuseTwoBuffers_AndThePictureHoldsEveryDrawing) {
    // One copy stays untouched to prove the outside picture never changes, and the other is
    // painted alongside the surface as the expected result.
    const QImage original = m_outside.copy();
    QImage expected = m_outside.copy();
    m_surface.setMode(widgets::DrawingMode::Retained);
    const uchar* pictureBuffer = nullptr;
    const uchar* imageBuffer = nullptr;
    for (int i = 0; i < 6; ++i) {
        const QRect box(10 + 30 * i, 20 + 15 * i, 25, 12);
        const QColor colour = QColor::fromHsv(40 * i, 255, 255);
        drawBox(box, colour);
        QPainter(&expected).fillRect(box, colour);
        m_surface.commitDrawing();
        if (i == 0) {
            pictureBuffer = m_surface.background().constBits();
            imageBuffer = m_surface.image().constBits();
        }
        ASSERT_EQ(m_surface.background(), expected) << "commit " << i;
        ASSERT_EQ(m_surface.image(), expected) << "commit " << i;
    }
    // After the first commit, nothing is allocated per commit.
    EXPECT_NE(pictureBuffer, imageBuffer);
    // The two buffers seen after the first commit are distinct, and both are still the ones in use
    // after all six commits.
    EXPECT_EQ(m_surface.background().constBits(), pictureBuffer);
    EXPECT_EQ(m_surface.image().constBits(), imageBuffer);
    EXPECT_EQ(m_surface.background().devicePixelRatio(), 2.0);
    // The outside image is unchanged, so the surface painted into a buffer of its own and not into
    // the shared data.
    EXPECT_EQ(m_outside, original);
}

TEST_F(DrawingSurfaceTest, Clear_RestoresThePictureAndRepaintsOnlyWhatChanged) {
    m_surface.setMode(widgets::DrawingMode::Retained);
    drawBox(QRect(5, 5, 10, 10), Qt::red);
    m_surface.commitDrawing();
    const QImage committed = m_surface.background().copy();

    struct Case {
        const char* name;
        bool drawIntoImage;
        bool drawOnWindow;
        QRect expected;
    };
    const Case cases[] = {
        // A text box waiting for its text: nothing changed, nothing repaints.
        {"nothing drawn", false, false, QRect()},
        {"drawn into the image", true, false, QRect(59, 39, 22, 12)},
        // A release: the preview straight on the window goes.
        {"preview on the window", false, true, QRect(99, 9, 32, 22)},
        {"both", true, true, QRect(59, 9, 72, 42)},
    };
    // The green box at (100, 10, 30, 20) reports (99, 9, 32, 22); together with the blue box's
    // (59, 39, 22, 12), the bounds run from x 59 to 131 and y 9 to 51.
    for (const Case& c : cases) {
        if (c.drawOnWindow) {
            m_surface.setMode(widgets::DrawingMode::Preview);
            drawBox(QRect(100, 10, 30, 20), Qt::green);
        }
        m_surface.setMode(widgets::DrawingMode::Retained);
        if (c.drawIntoImage) {
            drawBox(QRect(60, 40, 20, 10), Qt::blue);
        }
        m_repainted.clear();
        m_surface.clear();
        EXPECT_EQ(repaintedBounds(), c.expected) << c.name;
        // Whatever was drawn, clear leaves both the image and the picture equal to the committed
        // state.
        EXPECT_EQ(m_surface.image(), committed) << c.name;
        EXPECT_EQ(m_surface.background(), committed) << c.name;
    }
}

} // namespace
