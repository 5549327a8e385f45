// Snapshot history on the reference desktops: the time to commit (write)
// and to restore (read) one annotation, the bytes each snapshot takes, a
// plain copy of the raw pixels for comparison, and what 100 committed
// annotations add to the process at 3840 x 2160.
//
// Commit and restore run one operation per repetition (the setup of each,
// drawing a figure into a fresh copy of the screen, is not timed); read the
// median rows.

#include "BenchPictures.h"
#include "BenchSupport.h"
#include "capture/CaptureOverlay.h"

#include <QFile>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <malloc.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

const char* const kPictures[] = {"desktop-1920x1080.png", "desktop-3840x2160.png"};
const char* const kFigures[] = {"rectangle", "ellipse", "arrow", "text"};
constexpr int kRepetitions = 25;

const QImage& referencePicture(const std::string& name) {
    static std::map<std::string, QImage> pictures;
    auto found = pictures.find(name);
    if (found == pictures.end()) {
        const QImage picture = benchPicture(QString::fromStdString(name));
        // The screen grabber hands out RGB32; so must the benchmark.
        found = pictures.emplace(name, picture.convertToFormat(QImage::Format_RGB32)).first;
    }
    return found->second;
}

// The three strokes of an arrow with a head 10 pixels long.
void drawArrow(QPainter& painter, QPointF tail, QPointF tip) {
    const double len = std::hypot(tip.x() - tail.x(), tip.y() - tail.y());
    const double ux = tail.x() - tip.x();
    const double uy = tail.y() - tip.y();
    const double k = 10.0 / len;
    painter.drawLine(QPointF(tip.x() + (ux + uy / 2) * k, tip.y() + (uy - ux / 2) * k), tip);
    painter.drawLine(QPointF(tip.x() + (ux - uy / 2) * k, tip.y() + (uy + ux / 2) * k), tip);
    painter.drawLine(tail, tip);
}

// One committed figure as the annotation tools leave it: 1-pixel lines in a
// palette colour; text in the overlay's font at 11 points. `at` moves it
// and `scale` grows it with the screen.
void drawFigure(QPainter& painter, const std::string& figure, QPoint at, double scale,
                QColor colour) {
    painter.setPen(colour);
    const auto s = [scale](double v) { return static_cast<int>(v * scale); };
    if (figure == "rectangle") {
        painter.drawRect(QRect(at, QSize(s(420), s(260))));
    } else if (figure == "ellipse") {
        painter.drawEllipse(QRect(at, QSize(s(300), s(200))));
    } else if (figure == "arrow") {
        drawArrow(painter, at, at + QPoint(s(260), -s(140)));
    } else {
        QFont font = painter.font();
        font.setPointSizeF(11);
        painter.setFont(font);
        painter.drawText(at, QStringLiteral("这里有问题 see log 12:30"));
    }
}

struct Overlay {
    explicit Overlay(const QImage& screenPicture)
        : services(screenPicture),
          window(std::make_unique<capture::CaptureOverlay>(services.services)) {
        window->surface().setMode(widgets::DrawingMode::Retained);
    }
    void draw(const std::string& figure, QPoint at, double scale, QColor colour) {
        const QRect bounds(QPoint(0, 0), window->surface().logicalSize());
        window->surface().draw(
            bounds, [&](QPainter& painter) { drawFigure(painter, figure, at, scale, colour); });
    }
    capture::OverlayState& state() { return window->state(); }

    BenchServices services;
    std::unique_ptr<capture::CaptureOverlay> window;
};

double scaleOf(const QImage& picture) {
    return picture.width() / 1920.0;
}

QPoint figurePlace(const QImage& picture) {
    return QPoint(picture.width() * 3 / 10, picture.height() * 4 / 10);
}

// Annotation drawn into the image, then timed: Picture = Image, write.
void BM_Commit(benchmark::State& state, std::string pictureName, std::string figure) {
    const QImage& picture = referencePicture(pictureName);
    Overlay overlay(picture);
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        overlay.window->history().cutBack();
        overlay.window->surface().setBackground(picture);
        overlay.draw(figure, figurePlace(picture), scaleOf(picture), Qt::red);
        state.ResumeTiming();
        overlay.window->history().record();
        state.PauseTiming();
        bytes = overlay.window->history().snapshots().back().size();
        state.ResumeTiming();
    }
    state.counters["snapshot_bytes"] = static_cast<double>(bytes);
}

// Restoring the annotated snapshot over the frozen screen: read, Picture =.
void BM_Restore(benchmark::State& state, std::string pictureName, std::string figure) {
    const QImage& picture = referencePicture(pictureName);
    Overlay overlay(picture);
    overlay.draw(figure, figurePlace(picture), scaleOf(picture), Qt::red);
    overlay.window->history().record();
    for (auto _ : state) {
        state.PauseTiming();
        overlay.window->history().undo();
        state.ResumeTiming();
        overlay.window->history().redo();
    }
    state.counters["snapshot_bytes"] =
        static_cast<double>(overlay.window->history().snapshots()[1].size());
}

// What a snapshot costs when it is a plain copy of the raw pixels.
void BM_RawCopy(benchmark::State& state, std::string pictureName) {
    const QImage& picture = referencePicture(pictureName);
    for (auto _ : state) {
        QImage copy = picture.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
    state.counters["snapshot_bytes"] = static_cast<double>(picture.sizeInBytes());
}

// The first snapshot, stored when the overlay opens.
void BM_StoreFirst(benchmark::State& state, std::string pictureName) {
    const QImage& picture = referencePicture(pictureName);
    QByteArray data;
    for (auto _ : state) {
        capture::snapshot::SnapshotStore bag;
        bag.write(data, picture);
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["snapshot_bytes"] = static_cast<double>(data.size());
}

// Time this thread has spent on the processor: the machine is shared, and
// wall time there includes waiting for a core.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Bytes malloc has handed out and not had back: unlike the resident size,
// this leaves out freed whole-screen buffers that malloc keeps for reuse.
double heapInUseBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE))
                             : 0;
}

// 100 annotations of every kind and colour spread over a 4K screen,
// counted from the first commit on: history_bytes is what the snapshots
// take, heap_added what the process holds in addition afterwards (the
// snapshots plus the history's bookkeeping). rss_added also counts a freed
// whole-screen buffer of the drawing surface that malloc keeps for reuse.
void BM_HundredAnnotations(benchmark::State& state, std::string pictureName, bool withHistory) {
    const QImage& picture = referencePicture(pictureName);
    const QColor palette[] = {Qt::red,   Qt::green, Qt::blue,    Qt::yellow,
                              Qt::black, Qt::white, Qt::magenta, Qt::cyan};
    for (auto _ : state) {
        Overlay overlay(picture);
        const double scale = scaleOf(picture);
        unsigned seed = 12345;
        const auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
        };
        double afterFirst = 0;
        double heapAfterFirst = 0;
        double lastCommit = 0;
        double lastCommitCpu = 0;
        for (int i = 0; i < 100; ++i) {
            const QPoint at(next(picture.width() - static_cast<int>(500 * scale)),
                            next(picture.height() - static_cast<int>(300 * scale)) +
                                static_cast<int>(30 * scale));
            overlay.draw(kFigures[i % 4], at, scale, palette[i % 8]);
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = threadSeconds();
            if (withHistory) {
                overlay.window->history().record();
            } else {
                overlay.window->surface().commitDrawing();
            }
            lastCommit =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            lastCommitCpu = threadSeconds() - startCpu;
            if (i == 0) {
                afterFirst = residentBytes();
                heapAfterFirst = heapInUseBytes();
            }
        }
        state.counters["heap_added_bytes"] = heapInUseBytes() - heapAfterFirst;
        state.counters["rss_added_bytes"] = residentBytes() - afterFirst;
        state.counters["commit_100th_ms"] = lastCommit * 1000;
        state.counters["commit_100th_cpu_ms"] = lastCommitCpu * 1000;
        if (!withHistory) {
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = threadSeconds();
        overlay.window->history().undo();
        state.counters["restore_99th_cpu_ms"] = (threadSeconds() - startCpu) * 1000;
        state.counters["restore_99th_ms"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000;
        double historyBytes = 0;
        for (const QByteArray& snapshot : overlay.window->history().snapshots()) {
            historyBytes += static_cast<double>(snapshot.size());
        }
        state.counters["history_bytes"] = historyBytes;
    }
}

int registerAll() {
    for (const char* name : kPictures) {
        const std::string pictureName = name;
        const std::string size = pictureName.substr(8, pictureName.size() - 12);
        benchmark::RegisterBenchmark(("Snapshot/StoreFirst/" + size).c_str(), BM_StoreFirst,
                                     pictureName)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Snapshot/RawCopy/" + size).c_str(), BM_RawCopy, pictureName)
            ->Unit(benchmark::kMillisecond);
        for (const char* figure : kFigures) {
            for (auto [kind, function] :
                 {std::pair{"Commit", &BM_Commit}, std::pair{"Restore", &BM_Restore}}) {
                benchmark::RegisterBenchmark(
                    ("Snapshot/" + std::string(kind) + "/" + size + "/" + figure).c_str(), function,
                    pictureName, std::string(figure))
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->Repetitions(kRepetitions)
                    ->ReportAggregatesOnly(true);
            }
        }
    }
    // The control commits without recording: what the drawing alone costs.
    // Run each in a process of its own to compare rss_added.
    for (const bool withHistory : {true, false}) {
        benchmark::RegisterBenchmark(withHistory ? "Snapshot/HundredAnnotations/3840x2160"
                                                 : "Snapshot/HundredAnnotations/3840x2160/control",
                                     BM_HundredAnnotations, std::string(kPictures[1]), withHistory)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return 0;
}

const int kRegistered = registerAll();

} // namespace
