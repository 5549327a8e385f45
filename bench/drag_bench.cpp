#include "BenchPictures.h"
#include "BenchSupport.h"
#include "capture/CaptureOverlay.h"
#include "platform/WindowStack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

// One drag step on a 3840 x 2160 overlay over the reference desktop: the
// mouse event, the changes it makes to the outline, labels, handles and the
// loupe, and the repaint of what they covered. Reports the median time of
// 1000 steps and the pixels repainted per step (target: at most 2 ms a step,
// and far less than the 8.3 million pixels of a full repaint). The same for
// a move with no button held while the window outline follows the pointer
// over a crowded desktop.
namespace {

class PaintMeter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
                area += static_cast<double>(r.width()) * r.height();
            }
        }
        return false;
    }
    double area = 0;
};

struct Bench {
    explicit Bench(platform::WindowStack* windows = nullptr)
        : fake(benchPicture(QStringLiteral("desktop-3840x2160.png"))),
          overlay(open(fake, windows)) {
        overlay->present();
        overlay->installEventFilter(&meter);
        QCoreApplication::processEvents();
    }
    ~Bench() {
        overlay->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        fake.cursor.moveTo(at.toPoint());
        QMouseEvent event(type, at, at, button, held, Qt::NoModifier);
        QApplication::sendEvent(overlay.data(), &event);
    }

    static capture::CaptureOverlay* open(BenchServices& fake, platform::WindowStack* windows) {
        fake.services.windows = windows;
        return new capture::CaptureOverlay(fake.services);
    }

    BenchServices fake;
    QPointer<capture::CaptureOverlay> overlay;
    PaintMeter meter;
};

// 1000 moves from `start`, back and forth over 100 px with a small vertical
// wobble, with `held` down; the timing and repaint counters of each.
void timeSteps(benchmark::State& state, Bench& bench, QPointF start, Qt::MouseButtons held) {
    bench.meter.area = 0;
    constexpr int kSteps = 1000;
    std::vector<double> times;
    times.reserve(kSteps);
    QElapsedTimer timer;
    for (int i = 0; i < kSteps; ++i) {
        const int phase = i % 200;
        const double dx = phase < 100 ? phase : 200 - phase;
        const QPointF at = start + QPointF(dx, (i % 7) - 3);
        timer.start();
        bench.send(QEvent::MouseMove, at, Qt::NoButton, held);
        QCoreApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    double total = 0;
    for (double t : times) {
        total += t;
    }
    state.counters["mean_ms"] = total / kSteps;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[kSteps / 2];
    state.counters["p95_ms"] = times[kSteps * 95 / 100];
    state.counters["repainted_px_per_step"] = bench.meter.area / kSteps;
    state.counters["screen_px"] = 3840.0 * 2160.0;
}

// Chooses a 2000 x 1200 region, presses at `grip` and drags 1000 steps.
void runDrag(benchmark::State& state, QPointF grip) {
    for (auto _ : state) {
        Bench bench;
        bench.send(QEvent::MouseButtonPress, {500, 400}, Qt::LeftButton, Qt::LeftButton);
        bench.send(QEvent::MouseMove, {2500, 1600}, Qt::NoButton, Qt::LeftButton);
        bench.send(QEvent::MouseButtonRelease, {2500, 1600}, Qt::LeftButton, Qt::NoButton);
        bench.send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        timeSteps(state, bench, grip, Qt::LeftButton);
    }
}

void BM_RegionMoveDrag(benchmark::State& state) {
    runDrag(state, {1500, 1000});
}

void BM_CornerHandleDrag(benchmark::State& state) {
    // The bottom-right handle of the region lies at (2498, 1598).
    runDrag(state, {2500, 1600});
}

void BM_DrawOutDrag(benchmark::State& state) {
    // Drawing a region out, the loupe beside the pointer all the way.
    for (auto _ : state) {
        Bench bench;
        bench.send(QEvent::MouseButtonPress, {500, 400}, Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        timeSteps(state, bench, {2500, 1600}, Qt::LeftButton);
    }
}

// 400 windows in a 20 x 20 grid of overlapping frames, each 240 x 140 px,
// so the pointer crosses into another window every few steps.
std::vector<QRect> crowdedDesktop() {
    std::vector<QRect> frames;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 20; ++column) {
            frames.emplace_back(column * 180, row * 100, 240, 140);
        }
    }
    return frames;
}

void BM_WindowOutlineFollow(benchmark::State& state) {
    for (auto _ : state) {
        platform::FixedWindowStack windows(crowdedDesktop());
        Bench bench(&windows);
        timeSteps(state, bench, {1500, 1000}, Qt::NoButton);
    }
}

} // namespace

BENCHMARK(BM_RegionMoveDrag)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CornerHandleDrag)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOutDrag)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOutlineFollow)->Iterations(1)->Unit(benchmark::kMillisecond);
