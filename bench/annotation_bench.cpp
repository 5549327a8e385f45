#include "BenchPictures.h"
#include "capture/CaptureOverlay.h"
#include "platform/PlatformServices.h"
#include "support/FakeScreenCursor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

// One preview step and one commit of an annotation on a 3840 x 2160 overlay
// over the reference desktop, offscreen. A preview step is the move event
// and the repaint it causes; a commit is the release, which draws into the
// picture and records a snapshot.
namespace {

constexpr auto kArrowTool = capture::ToolbarButton::Arrow;
constexpr auto kTextTool = capture::ToolbarButton::Text;
constexpr auto kRectangleTool = capture::ToolbarButton::Rectangle;

class NoClipboard final : public platform::Clipboard {
public:
    void setImage(const QImage&) override {}
    void setText(const QString&) override {}
    QImage image() const override { return {}; }
    void clear() override {}
    bool ownsContents() const override { return false; }
};

class NoMessages final : public platform::MessageBoxes {
public:
    bool notify(const platform::Notice&, platform::MessageIcon, const QString&) override {
        return false;
    }
};

class NoPointer final : public platform::MousePointer {
public:
    void set(platform::PointerShape) override {}
    platform::PointerShape current() const override { return platform::PointerShape::Default; }
};

class NoDialogs final : public platform::FileDialogs {
public:
    std::optional<QString> getSaveFileName(const platform::SaveDialogRequest&) override {
        return std::nullopt;
    }
};

// Counts the overlay's repaints and the pixels they cover, so the figures
// show that a step repaints the figure and not the screen.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            const QRect area = static_cast<QPaintEvent*>(event)->rect();
            pixels += static_cast<double>(area.width()) * area.height();
        }
        return false;
    }
    int paints = 0;
    double pixels = 0;
};

struct Overlay {
    Overlay()
        : screen(benchPicture(QStringLiteral("desktop-3840x2160.png"))
                     .convertToFormat(QImage::Format_RGB32)),
          monitors(screen.picture()) {
        window = std::make_unique<capture::CaptureOverlay>(services);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto& shape = window->controls().regionOutline;
        shape.move(400, 300, 2400, 1400);
        shape.show();
        window->state().region.mode = capture::RegionMode::Move;
        window->show();
        QApplication::processEvents();
    }

    void send(QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    }

    void pick(capture::ToolbarButton tool) { window->controls().toolbar.click(tool); }

    platform::FixedScreenGrabber screen;
    platform::FixedMonitorLayout monitors;
    NoClipboard clipboard;
    NoMessages messages;
    NoPointer pointer;
    NoDialogs dialogs;
    fakes::ScreenCursor cursor;
    platform::PlatformServices services{screen,  clipboard, messages, pointer,
                                        dialogs, cursor,    monitors, false};
    std::unique_ptr<capture::CaptureOverlay> window;
};

// Times one mouse move over the region and the repaint it causes per
// iteration, and reports the median, the 95th percentile and what each step
// repainted.
void timeMoves(benchmark::State& state, Overlay& overlay) {
    PaintCounter counter;
    overlay.window->installEventFilter(&counter);
    int step = 0;
    std::vector<double> times;
    for (auto _ : state) {
        // A hand-sized move that changes at every step, as while dragging.
        const double offset = 300 + (step++ % 50);
        const auto start = std::chrono::steady_clock::now();
        overlay.send(QEvent::MouseMove, {1000 + offset, 800 + offset * 0.6});
        QApplication::processEvents(); // the repaint of what changed
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
    state.counters["paints/step"] = counter.paints / static_cast<double>(step);
    state.counters["pixels/paint"] = counter.pixels / std::max(counter.paints, 1);
    overlay.window->removeEventFilter(&counter);
}

void previewStep(benchmark::State& state, capture::ToolbarButton tool) {
    Overlay overlay;
    if (overlay.screen.picture().isNull()) {
        state.SkipWithError("reference picture missing");
        return;
    }
    overlay.pick(tool);
    overlay.send(QEvent::MouseButtonPress, {1000, 800});
    QApplication::processEvents();
    timeMoves(state, overlay);
    overlay.send(QEvent::MouseButtonRelease, {1300, 980});
}

// Mouse moves with the text box open: the box waits for its text, the
// pointer wanders over the region, and only the colour label under it
// changes.
void textBoxMove(benchmark::State& state) {
    Overlay overlay;
    overlay.pick(kTextTool);
    overlay.send(QEvent::MouseButtonPress, {1000, 800});
    overlay.send(QEvent::MouseButtonRelease, {1000, 800});
    QApplication::processEvents();
    timeMoves(state, overlay);
}

void commit(benchmark::State& state, capture::ToolbarButton tool) {
    Overlay overlay;
    overlay.pick(tool);
    std::vector<double> times;
    for (auto _ : state) {
        overlay.send(QEvent::MouseButtonPress, {1000, 800});
        overlay.send(QEvent::MouseMove, {1300, 980});
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        overlay.send(QEvent::MouseButtonRelease, {1300, 980});
        QApplication::processEvents();
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        // Step back so the history stays at two snapshots.
        overlay.pick(capture::ToolbarButton::Undo);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
}

} // namespace

BENCHMARK_CAPTURE(previewStep, rectangle, kRectangleTool)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);
BENCHMARK_CAPTURE(previewStep, arrow, kArrowTool)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(textBoxMove)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK_CAPTURE(commit, rectangle, kRectangleTool)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(25);
BENCHMARK_CAPTURE(commit, arrow, kArrowTool)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(25);
