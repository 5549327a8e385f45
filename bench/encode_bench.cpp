// Encoding time and file size of each save format on the reference desktops,
// beside Qt's default PNG writer. Targets: our PNG at most 60 % of Qt's
// default time with a file at most 10 % larger; GIF at most 500 ms at
// 1920 x 1080. Also what the clipboard pays to hold a copied region packed:
// the time to pack and to unpack it, and the bytes it keeps; and the PNG it
// serves for that region, beside Qt's writer at its default level (what a
// QClipboard::setImage() serves) and at zlib level 1. Target for the
// clipboard's PNG: at most 1.25 x the bytes of Qt's default.
#include "BenchPictures.h"
#include "imaging/ImageEncoders.h"
#include "imaging/PackedPicture.h"
#include "imaging/QuickPng.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <map>

namespace {

const QImage& desktop(const char* name) {
    static std::map<QString, QImage> cache;
    const QString file = QLatin1String(name);
    auto it = cache.find(file);
    if (it == cache.end()) {
        // The region as the clipboard hands it over: 32-bit RGB.
        it = cache.emplace(file, benchPicture(file).convertToFormat(QImage::Format_RGB32)).first;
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

void BM_Encode(benchmark::State& state, const char* picture, imaging::ImageFormat format) {
    timeEncoding(state, picture, [format](const QImage& image, QBuffer& buffer) {
        return imaging::encodeImage(image, format, imaging::EncoderOptions{}, buffer).ok();
    });
}

// The region the peer bench copies: 50 % x 55 % of the screen, from 20 %.
QImage copiedRegion(const char* picture) {
    const QImage& image = desktop(picture);
    return image.copy(image.width() / 5, image.height() / 5, image.width() / 2,
                      image.height() * 55 / 100);
}

void BM_PackRegion(benchmark::State& state, const char* picture) {
    const QImage region = copiedRegion(picture);
    if (region.isNull()) {
        state.SkipWithError("reference picture missing");
        return;
    }
    qsizetype held = 0;
    for (auto _ : state) {
        const imaging::PackedPicture packed(region);
        held = packed.heldBytes();
    }
    state.counters["held_bytes"] = static_cast<double>(held);
    state.counters["pixel_bytes"] = static_cast<double>(region.sizeInBytes());
}

void BM_UnpackRegion(benchmark::State& state, const char* picture) {
    const imaging::PackedPicture packed(copiedRegion(picture));
    if (packed.isNull()) {
        state.SkipWithError("reference picture missing");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(packed.unpacked());
    }
}

// The clipboard's PNG of the copied region, by one of three writers.
enum class ClipboardPng { Quick, QtDefault, QtLevel1 };

QByteArray clipboardPng(const QImage& region, ClipboardPng writer) {
    if (writer == ClipboardPng::Quick) {
        return imaging::encodeQuickPng(region);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter qt(&buffer, "png");
    if (writer == ClipboardPng::QtLevel1) {
        // Qt turns a compression ratio r into zlib level r * 9 / 91.
        qt.setCompression(11);
    }
    qt.write(region);
    return bytes;
}

void BM_ClipboardPng(benchmark::State& state, const char* picture, ClipboardPng writer) {
    const QImage region = copiedRegion(picture);
    if (region.isNull()) {
        state.SkipWithError("reference picture missing");
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = clipboardPng(region, writer).size();
    }
    reportSize(state, bytes);
    const auto reference =
        static_cast<double>(clipboardPng(region, ClipboardPng::QtDefault).size());
    state.counters["x_qt_default"] = static_cast<double>(bytes) / reference;
}

using imaging::ImageFormat;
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
BENCHMARK_CAPTURE(BM_PackRegion, 1920x1080, kFullHd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackRegion, 3840x2160, kUhd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnpackRegion, 1920x1080, kFullHd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnpackRegion, 3840x2160, kUhd)->Unit(benchmark::kMillisecond);
ZELCAP_ENCODE_BENCH(kUhd, 3840x2160);
BENCHMARK_CAPTURE(BM_ClipboardPng, quick_960x594, kFullHd, ClipboardPng::Quick)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardPng, qt_default_960x594, kFullHd, ClipboardPng::QtDefault)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardPng, qt_level1_960x594, kFullHd, ClipboardPng::QtLevel1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardPng, quick_1920x1188, kUhd, ClipboardPng::Quick)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardPng, qt_default_1920x1188, kUhd, ClipboardPng::QtDefault)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClipboardPng, qt_level1_1920x1188, kUhd, ClipboardPng::QtLevel1)
    ->Unit(benchmark::kMillisecond);
