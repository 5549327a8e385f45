/*
 * Tests SnapshotHistory as driven through a CaptureOverlay loaded over a noisy fake screen.
 * Snapshot 0 is the frozen screen, each committed annotation records a new snapshot, and undo and
 * redo restore stored pictures onto the drawing surface's background and image. The tests follow
 * positions and kept snapshots through a line of changes with a branch, and check that undo at the
 * first snapshot cancels the region while keeping the history. They also check that restored
 * pictures feed the clipboard copy and pixel reads, and that a snapshot that cannot be read or
 * stored leaves a usable history with a single message.
 */
#include "capture/CaptureOverlay.h"
#include "support/FakeServices.h"
#include "support/SnapshotPictures.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <vector>

namespace {

using capture::snapshot::SnapshotHistory;

// A committed figure: a one-pixel outline in one colour, in logical pixels.
struct Figure {
    QRect rect;
    QColor colour;
};

// Both the surface and the expected pictures are drawn through this one function, so they match
// pixel for pixel.
void drawFigure(QPainter& painter, const Figure& figure) {
    painter.setPen(figure.colour);
    painter.drawRect(figure.rect);
}

// On the ratio-2 screen the painter scales, so each logical rectangle covers twice as many device
// pixels.
QImage drawn(const QImage& picture, const Figure& figure) {
    QImage result = picture.copy();
    QPainter painter(&result);
    drawFigure(painter, figure);
    return result;
}

// A loaded overlay over a noisy screen at device pixel ratio 2, so every
// restore must keep both the exact device pixels and the ratio.
class SnapshotHistoryTest : public ::testing::Test {
protected:
    // m_services is declared before m_overlay, so it is built first and its services exist when
    // the overlay takes them.
    SnapshotHistoryTest()
        : m_services(screenPicture()),
          m_overlay(std::make_unique<capture::CaptureOverlay>(m_services.services)) {}

    static QImage screenPicture() {
        QImage picture = fakes::noisyPicture(200, 160, 11);
        picture.setDevicePixelRatio(2.0);
        return picture;
    }

    // Fixture accessors reach state, surface and history through the overlay, so every test sees
    // what the overlay itself uses.
    capture::OverlayState& state() { return m_overlay->state(); }
    widgets::DrawingSurface& surface() { return m_overlay->surface(); }
    SnapshotHistory& history() { return m_overlay->history(); }
    // Undo as the toolbar's button runs it: at the first snapshot the
    // overlay cancels the region.
    void undoFromToolbar() { m_overlay->controls().toolbar.click(capture::ToolbarButton::Undo); }

    // Draws the figure into the surface's image and commits it, as the
    // annotation's release does.
    void annotate(const Figure& figure) {
        // Retained mode makes draw paint into the surface image that record then snapshots.
        surface().setMode(widgets::DrawingMode::Retained);
        // A stroked QRect is one pen width wider and taller than the rect, so the dirty area grows
        // by one: kA's outline covers 21x11 pixels from (5,5).
        surface().draw(figure.rect.adjusted(0, 0, 1, 1),
                       [&](QPainter& painter) { drawFigure(painter, figure); });
        // Recording comes after drawing, as on release, so the snapshot holds the new figure.
        history().record();
    }

    // A region with its frame, bars, labels and handles on show and a tool
    // picked, as after a region has been drawn out and a tool chosen.
    void chooseRegion() {
        auto& controls = m_overlay->controls();
        // Move mode and visible controls give a cancel something to undo: the test checks that
        // each control is hidden again.
        state().region.mode = capture::RegionMode::Move;
        controls.regionOutline.move(10, 12, 40, 30);
        controls.regionOutline.show();
        controls.toolbar.show();
        controls.propertyBar.show();
        controls.sizeLabel.show();
        controls.colorLabel.show();
        for (auto& handle : controls.handleBoxes) {
            handle.show();
        }
        state().annotation.toolActive = true;
        state().annotation.tool = capture::Tool::Rectangle;
    }

    // The position must always index an existing snapshot.
    void expectInvariant() { EXPECT_LT(history().position(), history().snapshots().size()); }

    // Restores must update both the background and the image the surface draws on.
    void expectShows(const QImage& expected) {
        EXPECT_TRUE(samePicture(surface().background(), expected));
        EXPECT_TRUE(samePicture(surface().image(), expected));
    }

    // Reads a snapshot back from the store; an unreadable one gives a null picture.
    QImage stored(std::size_t index) { return history().picture(index); }

    fakes::Services m_services;
    std::unique_ptr<capture::CaptureOverlay> m_overlay;
};

// Four figures at different places and in different colours, so every combination gives a distinct
// picture.
const Figure kA{QRect(5, 5, 20, 10), Qt::red};
const Figure kB{QRect(30, 40, 25, 30), Qt::blue};
const Figure kC{QRect(12, 50, 60, 8), Qt::green};
const Figure kD{QRect(60, 2, 9, 9), Qt::yellow};

// HandlePress stands for a handle press, which the loop turns into cutBack.
enum class Step { Load, Annotate, Undo, Redo, HandlePress };

struct LineStep {
    Step step;
    Figure figure;         // what Annotate draws
    std::size_t position;  // the snapshot shown after the step
    int shows;             // the picture shown after the step
    std::vector<int> kept; // pictures the snapshots hold, oldest first
};

// Annotating C at position 1 replaces B's snapshot, so redo can no longer reach B. HandlePress
// then keeps only snapshot 0 but leaves picture 3 on show, and a later redo finds nothing to move
// to.
TEST_F(SnapshotHistoryTest, LineOfChanges_PositionsPicturesAndKeptSnapshots) {
    // Pictures: 0 the frozen screen, 1 = 0 + A, 2 = 1 + B, 3 = 1 + C.
    const QImage frozen = surface().background();
    const std::vector<QImage> pictures = {frozen, drawn(frozen, kA), drawn(drawn(frozen, kA), kB),
                                          drawn(drawn(frozen, kA), kC)};
    const std::vector<LineStep> line = {
        {Step::Load, {}, 0, 0, {0}},           {Step::Annotate, kA, 1, 1, {0, 1}},
        {Step::Annotate, kB, 2, 2, {0, 1, 2}}, {Step::Undo, {}, 1, 1, {0, 1, 2}},
        {Step::Undo, {}, 0, 0, {0, 1, 2}},     {Step::Redo, {}, 1, 1, {0, 1, 2}},
        {Step::Annotate, kC, 2, 3, {0, 1, 3}}, {Step::Redo, {}, 2, 3, {0, 1, 3}},
        {Step::HandlePress, {}, 0, 3, {0}},    {Step::Redo, {}, 0, 3, {0}},
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Each step's failures name the step they came from.
        SCOPED_TRACE(testing::Message() << "step " << i);
        const LineStep& step = line[i];
        switch (step.step) {
        case Step::Load:
            break;
        case Step::Annotate:
            annotate(step.figure);
            break;
        case Step::Undo:
            history().undo();
            break;
        case Step::Redo:
            history().redo();
            break;
        case Step::HandlePress:
            history().cutBack();
            break;
        }
        EXPECT_EQ(history().position(), step.position);
        expectInvariant();
        expectShows(pictures[static_cast<std::size_t>(step.shows)]);
        // Asserted, so the loop below never reads past the snapshots there are.
        ASSERT_EQ(history().snapshots().size(), step.kept.size());
        for (std::size_t k = 0; k < step.kept.size(); ++k) {
            EXPECT_TRUE(samePicture(stored(k), pictures[static_cast<std::size_t>(step.kept[k])]))
                << "snapshot " << k;
        }
    }
}

TEST_F(SnapshotHistoryTest, Load_KeepsTheFrozenScreenWithoutCopyingIt) {
    // Equal pixel pointers show snapshot 0 shares the background's buffer.
    EXPECT_EQ(stored(0).constBits(), surface().background().constBits());
}

// Undo at the first snapshot, both before any annotation and after every
// annotation has been undone.
class SnapshotHistoryCancel : public SnapshotHistoryTest,
                              public ::testing::WithParamInterface<int> {};

// The parameter is how many annotations are made and then undone before the toolbar undo: 0 or 2.
TEST_P(SnapshotHistoryCancel, Undo_AtFirstSnapshot_CancelsRegion) {
    const int annotations = GetParam();
    chooseRegion();
    for (int i = 0; i < annotations; ++i) {
        annotate(i == 0 ? kA : kB);
    }
    for (int i = 0; i < annotations; ++i) {
        history().undo();
    }
    const QImage before = surface().background();
    const auto historySize = history().snapshots().size();

    // At position 0 the toolbar's undo cancels the region: mode back to Draw, the outline shrunk
    // to zero and hidden, every bar, label and handle hidden, and the tool switched off but still
    // chosen.
    undoFromToolbar();

    auto& controls = m_overlay->controls();
    EXPECT_EQ(state().region.mode, capture::RegionMode::Draw);
    EXPECT_FALSE(controls.regionOutline.visible());
    EXPECT_TRUE(controls.toolbar.isHidden());
    EXPECT_TRUE(controls.propertyBar.isHidden());
    EXPECT_FALSE(controls.sizeLabel.visible());
    EXPECT_FALSE(controls.colorLabel.visible());
    EXPECT_EQ(controls.regionOutline.width(), 0.0f);
    EXPECT_EQ(controls.regionOutline.height(), 0.0f);
    for (const auto& handle : controls.handleBoxes) {
        EXPECT_FALSE(handle.visible());
    }
    EXPECT_EQ(history().position(), 0u);
    // Cancelling keeps every snapshot, so redo can bring annotations back later.
    EXPECT_EQ(history().snapshots().size(), static_cast<std::size_t>(1 + annotations));
    EXPECT_EQ(history().snapshots().size(), historySize);
    EXPECT_FALSE(state().annotation.toolActive);
    EXPECT_EQ(state().annotation.tool, capture::Tool::Rectangle);
    // The same cache key shows the background was not even replaced.
    EXPECT_EQ(surface().background().cacheKey(), before.cacheKey());
}

INSTANTIATE_TEST_SUITE_P(AfterAnnotations, SnapshotHistoryCancel, ::testing::Values(0, 2));

TEST_F(SnapshotHistoryTest, Redo_AfterCancelAndNewRegion_BringsBackEarlierAnnotations) {
    const QImage frozen = surface().background();
    chooseRegion();
    annotate(kA);
    annotate(kB);
    history().undo();
    history().undo();
    // A third undo has nowhere to go and reports it, leaving the cancel to the toolbar.
    EXPECT_EQ(history().undo(), SnapshotHistory::UndoOutcome::BeforeFirstSnapshot);
    undoFromToolbar(); // cancels the region
    ASSERT_EQ(state().region.mode, capture::RegionMode::Draw);

    chooseRegion();
    history().redo();
    EXPECT_EQ(history().position(), 1u);
    expectShows(drawn(frozen, kA));
    history().redo();
    // The second of these redos finds no later snapshot and leaves the position at 2.
    history().redo();
    EXPECT_EQ(history().position(), 2u);
    EXPECT_EQ(history().snapshots().size(), 3u);
    expectShows(drawn(drawn(frozen, kA), kB));
}

TEST_F(SnapshotHistoryTest, Redo_BeforeAnyAnnotation_ChangesNothingAndNextIsRecordedSecond) {
    const QImage frozen = surface().background();
    history().redo();
    EXPECT_EQ(history().position(), 0u);
    EXPECT_EQ(history().snapshots().size(), 1u);
    // Redo with nothing to redo leaves the background object itself in place.
    EXPECT_EQ(surface().background().cacheKey(), frozen.cacheKey());

    annotate(kA);
    EXPECT_EQ(history().position(), 1u);
    EXPECT_TRUE(samePicture(stored(0), frozen));
    EXPECT_TRUE(samePicture(stored(1), drawn(frozen, kA)));
}

TEST_F(SnapshotHistoryTest, Undo_RestoredPicture_IsWhatTheCopyTakesAndThePixelReads) {
    const QImage frozen = surface().background();
    annotate(kA);
    annotate(kB);
    history().undo();

    const QImage expected = drawn(frozen, kA);
    // The clipboard image is expected to equal the same region of the restored picture, with ratio
    // 1.
    m_overlay->copyRectToClipboard(QRect(8, 8, 52, 32));
    QImage region = expected.copy(8, 8, 52, 32);
    region.setDevicePixelRatio(1.0);
    EXPECT_TRUE(samePicture(m_services.clipboard.image(), region));
    // The colour label reads the device pixel under each logical one.
    const QSize logical = surface().logicalSize();
    for (int y = 0; y < logical.height(); ++y) {
        for (int x = 0; x < logical.width(); ++x) {
            // Logical (x,y) reads device pixel (2x,2y) at ratio 2; logical (3,4) reads device
            // (6,8).
            ASSERT_EQ(surface().pixel(x, y), expected.pixel(2 * x, 2 * y)) << x << ", " << y;
        }
    }
}

TEST_F(SnapshotHistoryTest, Undo_SnapshotCannotBeRead_LeavesPictureAndPosition) {
    // A's snapshot is written as bytes no reader can unpack.
    history().store().setCompressor([](const char*, qsizetype, QByteArray& out) {
        out = QByteArray("damaged");
        return true;
    });
    annotate(kA);
    // Back to the working codec, so B's snapshot is sound and only A's is damaged.
    history().store().setCompressor(&capture::snapshot::SnapshotCodec::zstdCompress);
    annotate(kB);
    ASSERT_TRUE(stored(1).isNull());
    const QImage shown = surface().background();
    history().undo();
    // Undo from 2 needs snapshot 1, which cannot be read: position and background object both stay
    // as they were.
    EXPECT_EQ(history().position(), 2u);
    EXPECT_EQ(surface().background().cacheKey(), shown.cacheKey());
}

struct StoreFailure {
    const char* name;
    capture::snapshot::SnapshotCompressor compressor;
};

void PrintTo(const StoreFailure& c, std::ostream* os) {
    *os << c.name;
}

class SnapshotHistoryFull : public SnapshotHistoryTest,
                            public ::testing::WithParamInterface<StoreFailure> {};

TEST_P(SnapshotHistoryFull, Record_SnapshotCannotBeStored_KeepsAnnotationAndUndoStillWorks) {
    const QImage frozen = surface().background();
    const QImage withA = drawn(frozen, kA);
    annotate(kA);
    annotate(kB);
    history().undo(); // the second of three: redo could bring B back until the next change
    history().store().setCompressor(GetParam().compressor);

    // C's snapshot cannot be stored: the surface still shows withA + C, B's snapshot is still
    // dropped as redo is cut, but no snapshot is added, so the position stays 1 of 2.
    annotate(kC);
    expectShows(drawn(withA, kC));
    EXPECT_EQ(history().position(), 1u);
    EXPECT_EQ(history().snapshots().size(), 2u);
    // One information message with a title and text tells the user recording stopped.
    ASSERT_EQ(m_services.messages.shown.size(), 1u);
    EXPECT_EQ(m_services.messages.shown[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(m_services.messages.shown[0].icon, platform::MessageIcon::Information);
    EXPECT_FALSE(m_services.messages.shown[0].text.isEmpty());

    // D cannot be stored either, and no second message is shown.
    annotate(kD);
    expectShows(drawn(drawn(withA, kC), kD));
    EXPECT_EQ(m_services.messages.shown.size(), 1u) << "told once per overlay";

    // Pairs of (undo?, expected position). The first undo stays at 1 but restores snapshot 1,
    // dropping the unrecorded C and D. The next undo reaches 0, one redo returns to 1, and a
    // second redo stays there.
    const std::vector<std::pair<bool, std::size_t>> steps = {
        {true, 1}, {true, 0}, {false, 1}, {false, 1}};
    const std::vector<QImage> shows = {withA, frozen, withA, withA};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        if (steps[i].first) {
            history().undo();
        } else {
            history().redo();
        }
        EXPECT_EQ(history().position(), steps[i].second);
        EXPECT_EQ(history().snapshots().size(), 2u);
        expectInvariant();
        expectShows(shows[i]);
    }

    // Memory is back: recording goes on where it stopped.
    history().store().setCompressor(&capture::snapshot::SnapshotCodec::zstdCompress);
    // With storing possible again, D drawn over withA is recorded as snapshot 2, still without a
    // new message.
    annotate(kD);
    EXPECT_EQ(history().position(), 2u);
    EXPECT_TRUE(samePicture(stored(2), drawn(withA, kD)));
    EXPECT_EQ(m_services.messages.shown.size(), 1u);
    history().undo();
    EXPECT_EQ(history().position(), 1u);
    expectShows(withA);
}

INSTANTIATE_TEST_SUITE_P(
    EncoderAndMemory, SnapshotHistoryFull,
    ::testing::Values(
        StoreFailure{"EncoderError", [](const char*, qsizetype, QByteArray&) { return false; }},
        StoreFailure{"OutOfMemory",
                     [](const char*, qsizetype, QByteArray&) -> bool { throw std::bad_alloc(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
