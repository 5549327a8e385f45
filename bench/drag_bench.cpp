#include "BenchSupport.h"
#include "capture/CaptureOverlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

// One drag step on a 3840 x 2160 overlay over the reference desktop: the
// mouse event, the changes it makes to the outline, labels and handles, and
// the repaint of what they covered. Reports the median time of 1000 steps
// and the pixels repainted per step (target: at most 2 ms a step, and far
// less than the 8.3 million pixels of a full repaint).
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
    Bench()
        : fake(QImage(QStringLiteral(ZELCAP_BENCH_PICTURES "/desktop-3840x2160.png"))),
          overlay(new capture::CaptureOverlay(fake.services)) {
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

    BenchServices fake;
    QPointer<capture::CaptureOverlay> overlay;
    PaintMeter meter;
};

// Chooses a 2000 x 1200 region, presses at `grip` and drags 1000 steps.
void runDrag(benchmark::State& state, QPointF grip) {
    for (auto _ : state) {
        Bench bench;
        bench.send(QEvent::MouseButtonPress, {500, 400}, Qt::LeftButton, Qt::LeftButton);
        bench.send(QEvent::MouseMove, {2500, 1600}, Qt::NoButton, Qt::LeftButton);
        bench.send(QEvent::MouseButtonRelease, {2500, 1600}, Qt::LeftButton, Qt::NoButton);
        bench.send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        bench.meter.area = 0;

        constexpr int kSteps = 1000;
        std::vector<double> times;
        times.reserve(kSteps);
        QElapsedTimer timer;
        for (int i = 0; i < kSteps; ++i) {
            // Back and forth over 100 px, with a small vertical wobble.
            const int phase = i % 200;
            const double dx = phase < 100 ? phase : 200 - phase;
            const QPointF at = grip + QPointF(dx, (i % 7) - 3);
            timer.start();
            bench.send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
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
}

void BM_RegionMoveDrag(benchmark::State& state) {
    runDrag(state, {1500, 1000});
}

void BM_CornerHandleDrag(benchmark::State& state) {
    // The bottom-right handle of the region lies at (2498, 1598).
    runDrag(state, {2500, 1600});
}

} // namespace

BENCHMARK(BM_RegionMoveDrag)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CornerHandleDrag)->Iterations(1)->Unit(benchmark::kMillisecond);
