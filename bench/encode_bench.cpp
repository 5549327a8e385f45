// Encoding time and file size of each save format on the reference desktops,
// beside Qt's default PNG writer. Targets: our PNG at most 60 % of Qt's
// default time with a file at most 10 % larger; GIF at most 500 ms at
// 1920 x 1080.
#include "platform/ImageEncoders.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <map>

namespace {

const QImage& desktop(const char* name) {
    static std::map<QString, QImage> cache;
    const QString path = QStringLiteral(ZELCAP_BENCH_PICTURES "/") + QLatin1String(name);
    auto it = cache.find(path);
    if (it == cache.end()) {
        // The region as the clipboard hands it over: 32-bit RGB.
        it = cache.emplace(path, QImage(path).convertToFormat(QImage::Format_RGB32)).first;
    }
    return it->second;
}

void reportSize(benchmark::State& state, qint64 bytes) {
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

// Times one way of writing the picture into memory and reports the file
// size it produced; `write` returns false when the encoder failed.
template <typename Write>
void timeEncoding(benchmark::State& state, const char* picture, Write write) {
    const QImage& image = desktop(picture);
    if (image.isNull()) {
        state.SkipWithError("reference picture missing");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!write(image, buffer)) {
            state.SkipWithError("encoder failed");
            return;
        }
        bytes = data.size();
    }
    reportSize(state, bytes);
}

void BM_QtDefaultPng(benchmark::State& state, const char* picture) {
    timeEncoding(state, picture, [](const QImage& image, QBuffer& buffer) {
        QImageWriter writer(&buffer, "png");
        return writer.write(image);
    });
}

void BM_Encode(benchmark::State& state, const char* picture, platform::ImageFormat format) {
    timeEncoding(state, picture, [format](const QImage& image, QBuffer& buffer) {
        return platform::encodeImage(image, format, platform::EncoderOptions{}, buffer).ok();
    });
}

using platform::ImageFormat;
constexpr const char* kFullHd = "desktop-1920x1080.png";
constexpr const char* kUhd = "desktop-3840x2160.png";

} // namespace

#define ZELCAP_ENCODE_BENCH(picture, tag)                                                          \
    BENCHMARK_CAPTURE(BM_QtDefaultPng, tag, picture)                                               \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->MeasureProcessCPUTime();                                                                 \
    BENCHMARK_CAPTURE(BM_Encode, png_##tag, picture, ImageFormat::Png)                             \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->MeasureProcessCPUTime();                                                                 \
    BENCHMARK_CAPTURE(BM_Encode, jpeg_##tag, picture, ImageFormat::Jpeg)                           \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->MeasureProcessCPUTime();                                                                 \
    BENCHMARK_CAPTURE(BM_Encode, bmp_##tag, picture, ImageFormat::Bmp)                             \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->MeasureProcessCPUTime();                                                                 \
    BENCHMARK_CAPTURE(BM_Encode, gif_##tag, picture, ImageFormat::Gif)                             \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->MeasureProcessCPUTime();                                                                 \
    BENCHMARK_CAPTURE(BM_Encode, tiff_##tag, picture, ImageFormat::Tiff)                           \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->MeasureProcessCPUTime()

ZELCAP_ENCODE_BENCH(kFullHd, 1920x1080);
ZELCAP_ENCODE_BENCH(kUhd, 3840x2160);
