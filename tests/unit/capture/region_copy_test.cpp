#include "support/AnnotationFixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <vector>

namespace {

enum class CopyBy { CopyAndExit, SaveCancelled, Pin };

void PrintTo(CopyBy by, std::ostream* os) {
    *os << (by == CopyBy::CopyAndExit ? "CopyAndExit" : by == CopyBy::Pin ? "Pin" : "Save");
}

// Sees when each press at `at` reaches the overlay, counted in clipboard
// writes.
class PressWatcher final : public QObject {
public:
    PressWatcher(const fakes::Clipboard& clipboard, QPointF at)
        : m_clipboard(clipboard), m_at(at) {}
    std::vector<int> writesAtPress;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->position() == m_at) {
            writesAtPress.push_back(m_clipboard.writes());
        }
        return false;
    }

private:
    const fakes::Clipboard& m_clipboard;
    QPointF m_at;
};

// A click that reaches the overlay while a copy is under way waits until the
// copy is done: it cannot move, drop or replace the region being copied.
class RegionCopy : public AnnotationFixture, public ::testing::WithParamInterface<CopyBy> {
protected:
    void copyBy(CopyBy by) {
        switch (by) {
        case CopyBy::CopyAndExit:
            click(kCopyExit);
            break;
        case CopyBy::SaveCancelled:
            services.fileDialogs.answers.push_back(std::nullopt);
            click(kSave);
            break;
        case CopyBy::Pin: {
            const QPointF inside(kLeft + 10, kTop + 10);
            overlay->context().openPinnedWindow = [](const QImage&) {};
            clickAt(inside);
            send(QEvent::MouseButtonDblClick, inside);
            break;
        }
        }
    }
};

TEST_P(RegionCopy, ClickQueuedDuringTheCopy_ReachesTheOverlayOnlyAfterIt) {
    // A press outside the region, queued as the window system queues one:
    // handled mid-copy, it would drop the region being copied.
    const QPointF outside(20, 20);
    PressWatcher watcher(services.clipboard, outside);
    overlay->installEventFilter(&watcher);
    const QImage expected = original.copy(kLeft, kTop, kWidth, kHeight);

    QCoreApplication::postEvent(overlay.get(),
                                new QMouseEvent(QEvent::MouseButtonPress, outside,
                                                overlay->mapToGlobal(outside), Qt::LeftButton,
                                                Qt::LeftButton, Qt::NoModifier));
    copyBy(GetParam());
    EXPECT_TRUE(watcher.writesAtPress.empty()) << "the click ran inside the copy";
    EXPECT_EQ(countDifferences(services.clipboard.image(), expected), 0);

    QCoreApplication::sendPostedEvents(overlay.get(), QEvent::MouseButtonPress);
    EXPECT_EQ(watcher.writesAtPress, std::vector<int>{services.clipboard.writes()});
    overlay->removeEventFilter(&watcher);
}

INSTANTIATE_TEST_SUITE_P(EveryCopy, RegionCopy,
                         ::testing::Values(CopyBy::CopyAndExit, CopyBy::SaveCancelled, CopyBy::Pin),
                         [](const auto& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

} // namespace
