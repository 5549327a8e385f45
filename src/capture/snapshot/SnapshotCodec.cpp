/*
 * Serialises a picture as a fixed header followed by a kind-specific body, and rebuilds it from
 * those bytes. encode chooses the kind. A header alone is written when the picture shares its data
 * with the base. Runs of differing pixels are written when size, format and colour table match the
 * base, and every row otherwise. Both bodies end with the raw length and one zstd frame. decode
 * checks the header and refuses Base and Delta bytes whose base key, size or format differ from
 * the base it is given. It then sets the recorded device pixel ratio on the result.
 */
#include "capture/snapshot/SnapshotCodec.h"

#include "capture/snapshot/SnapshotStream.h"

#include <cstring>
#include <utility>
#include <vector>
#include <zstd.h>

namespace capture::snapshot {

namespace {

constexpr quint32 kMagic = 0x5a534e31; // "ZSN1"

// Any other byte read as a kind is turned away by the default branch of decode's switch.
enum class Kind : quint8 { Base = 1, Delta = 2, Full = 3 };

// zstd's default level for what annotations produce: on the 4K benchmark
// (100 annotations) level 1 leaves 2 % more bytes for no time saved, level 6
// 7 % fewer at nearly twice the commit time. A picture that differs from
// the base almost everywhere (the 4K desktop mirrored: 33 MB of changed
// runs, 5.2 MB stored) took 0.75 s at level 3 and half that at level 1, so
// inputs that large get level 1.
constexpr int kZstdLevel = 3;
constexpr int kZstdLevelLarge = 1;
// Inputs above 1 MiB (1 << 20 bytes) are compressed at kZstdLevelLarge by zstdCompress.
constexpr qsizetype kLargeInput = 1 << 20;

// Field for field what writeHeader stores after the 4-byte magic: 1 + 4 + 4 + 4 + 8 + 8 bytes, so
// 33 bytes in all, little-endian.
struct Header {
    Kind kind = Kind::Full;
    qint32 width = 0;
    qint32 height = 0;
    qint32 format = 0;
    double ratio = 1.0;
    qint64 baseKey = 0;
};

void writeHeader(SnapshotWriter& out, const Header& header) {
    out.u32(kMagic);
    out.u8(static_cast<quint8>(header.kind));
    out.u32(static_cast<quint32>(header.width));
    out.u32(static_cast<quint32>(header.height));
    out.u32(static_cast<quint32>(header.format));
    out.f64(header.ratio);
    out.u64(static_cast<quint64>(header.baseKey));
}

bool readHeader(SnapshotReader& in, Header& header) {
    if (in.u32() != kMagic) {
        return false;
    }
    header.kind = static_cast<Kind>(in.u8());
    header.width = static_cast<qint32>(in.u32());
    header.height = static_cast<qint32>(in.u32());
    header.format = static_cast<qint32>(in.u32());
    header.ratio = in.f64();
    header.baseKey = static_cast<qint64>(in.u64());
    // Format 0 is QImage::Format_Invalid, so only real formats pass. A zero width or height passes
    // here and is dealt with by decodeFull or by the comparison with the base.
    return in.ok() && header.width >= 0 && header.height >= 0 && header.format > 0 &&
           header.format < QImage::NImageFormats && header.ratio > 0;
}

// The bytes of one row that carry pixels (padding at the end excluded).
qsizetype rowBytes(int width, int depth) {
    // Width 10 at depth 1 needs (10 + 7) / 8 = 2 bytes; width 1920 at depth 32 needs 7680.
    return (static_cast<qsizetype>(width) * depth + 7) / 8;
}

// Delta is possible when every pixel is a whole number of bytes laid out
// exactly as in the base.
bool sameLayout(const QImage& picture, const QImage& base) {
    // The depth test lets writeDeltaRows dispatch on whole bytes per pixel. An equal colour table
    // keeps indexed pixels meaning the same colours.
    return !base.isNull() && picture.size() == base.size() && picture.format() == base.format() &&
           picture.depth() % 8 == 0 && picture.colorTable() == base.colorTable();
}

template <int N> struct PixelCompare {
    static bool same(const uchar* a, const uchar* b) { return std::memcmp(a, b, N) == 0; }
};
template <> struct PixelCompare<4> {
    // Copying into integers compares a 4-byte pixel with one integer comparison and no alignment
    // requirement on the scan lines.
    static bool same(const uchar* a, const uchar* b) {
        quint32 x = 0;
        quint32 y = 0;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return x == y;
    }
};

// Pixels compared at once while skipping the unchanged stretches of a changed row.
constexpr int kBlock = 8;

struct DeltaRows {
    qint32 first = 0;
    qint32 count = 0;
};

// Writes the raw delta stream (see the header) of the rows that differ.
template <int N>
DeltaRows writeDeltaRows(const QImage& picture, const QImage& base, SnapshotWriter& out) {
    const int width = picture.width();
    const qsizetype bytes = static_cast<qsizetype>(width) * N;
    std::vector<std::pair<int, int>> runs;
    // first stays -1 until a changed row is seen. It is clamped to 0 at the end, so an unchanged
    // picture reports first 0, count 0.
    DeltaRows rows{-1, 0};
    qsizetype endOfLastChange = 0;
    int lastRow = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        const uchar* baseLine = base.constScanLine(y);
        // Only the pixel bytes are compared, so padding at the end of a scan line is never looked
        // at.
        if (std::memcmp(line, baseLine, static_cast<size_t>(bytes)) == 0) {
            if (rows.first >= 0) {
                // An unchanged row between two changed ones still needs its run count of 0;
                // unchanged rows after the last change are cut off below.
                out.varint(0);
            }
            continue;
        }
        if (rows.first < 0) {
            rows.first = y;
        }
        runs.clear();
        // Take width 16 with pixels 5, 6 and 10 changed. No block of 8 matches from x = 0, so x
        // steps one pixel at a time to 5, and the run (5, 2) ends at 7. Stepping on gives the run
        // (10, 1), and pixels 11 to 15 are stepped past. The row is written as 2, then gap 5,
        // length 2 and its pixels, then gap 3, length 1 and its pixel.
        for (int x = 0; x < width;) {
            // Most of a changed row still equals the base: skip it a block
            // at a time (a fixed-size compare the compiler inlines).
            while (x + kBlock <= width &&
                   std::memcmp(line + x * N, baseLine + x * N, kBlock * N) == 0) {
                x += kBlock;
            }
            // A block skip that reaches the end of the row leaves nothing to compare.
            if (x == width) {
                break;
            }
            if (PixelCompare<N>::same(line + x * N, baseLine + x * N)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && !PixelCompare<N>::same(line + x * N, baseLine + x * N)) {
                ++x;
            }
            runs.emplace_back(start, x - start);
        }
        out.varint(static_cast<quint32>(runs.size()));
        int previousEnd = 0;
        for (const auto& [start, length] : runs) {
            // Gaps count from the previous run's end, so nearby runs give values below 128 that
            // fit one-byte varints.
            out.varint(static_cast<quint32>(start - previousEnd));
            out.varint(static_cast<quint32>(length));
            out.bytes(line + static_cast<qsizetype>(start) * N, static_cast<qsizetype>(length) * N);
            previousEnd = start + length;
        }
        lastRow = y;
        endOfLastChange = out.size();
    }
    // Drops the zero run counts of unchanged rows after the last changed one. With changes in rows
    // 3 and 5 of 10, rows 6 to 9 are cut, and the result is first 3, count 3.
    out.truncate(endOfLastChange);
    rows.count = rows.first < 0 ? 0 : lastRow - rows.first + 1;
    rows.first = std::max(rows.first, 0);
    return rows;
}

DeltaRows writeDeltaRows(const QImage& picture, const QImage& base, SnapshotWriter& out) {
    // sameLayout makes depth a multiple of 8, and each byte width gets its own instance so
    // PixelCompare works on a fixed size. Any width not listed takes the 16-byte instance.
    switch (picture.depth() / 8) {
    case 1:
        return writeDeltaRows<1>(picture, base, out);
    case 2:
        return writeDeltaRows<2>(picture, base, out);
    case 3:
        return writeDeltaRows<3>(picture, base, out);
    case 4:
        return writeDeltaRows<4>(picture, base, out);
    case 8:
        return writeDeltaRows<8>(picture, base, out);
    default:
        return writeDeltaRows<16>(picture, base, out);
    }
}

bool appendCompressed(SnapshotWriter& out, const QByteArray& raw,
                      const SnapshotCompressor& compressor) {
    // The uncompressed size goes first so the decoder can bound and check it before allocating.
    out.u64(static_cast<quint64>(raw.size()));
    return compressor(raw.constData(), raw.size(), out.buffer());
}

// Decompresses the rest of `in`, which must hold exactly `expected` bytes
// once decompressed; empty on any mismatch.
QByteArray decompressRest(SnapshotReader& in, quint64 limit) {
    const quint64 expected = in.u64();
    // Refusing a declared size above the caller's limit keeps corrupt bytes from causing an
    // allocation without bound.
    if (!in.ok() || expected > limit) {
        return {};
    }
    const auto [data, size] = in.rest();
    // The frame's own content size must agree with the recorded one, so the single allocation
    // below is exactly large enough.
    if (ZSTD_getFrameContentSize(data, size) != expected) {
        return {};
    }
    QByteArray raw(static_cast<qsizetype>(expected), Qt::Uninitialized);
    const size_t got = ZSTD_decompress(raw.data(), raw.size(), data, size);
    if (ZSTD_isError(got) || got != expected) {
        return {};
    }
    return raw;
}

QImage decodeDelta(SnapshotReader& in, const Header& header, const QImage& base) {
    const auto first = static_cast<qint32>(in.u32());
    const auto count = static_cast<qint32>(in.u32());
    const int bpp = base.depth() / 8;
    // The changed rows must lie inside the base.
    if (!in.ok() || first < 0 || count < 0 || first + count > base.height()) {
        return {};
    }
    // Worst case per row: a run count, then a gap, a length and the pixel
    // for every pixel, each varint at most 5 bytes.
    const quint64 limit = static_cast<quint64>(count) * (5 + static_cast<quint64>(header.width) *
                                                                 (10 + static_cast<quint64>(bpp)));
    // With count 100, width 1920 and 4 bytes per pixel, the limit computed above is 100 * (5 +
    // 1920 * 14) = 2,688,500 bytes.
    const QByteArray raw = decompressRest(in, limit);
    // An encoding with no changed rows compresses an empty stream, so an empty result is an error
    // only when rows are expected.
    if (raw.isEmpty() && count > 0) {
        return {};
    }
    // Starting from a copy of the base gives every pixel outside the stored runs the base's value.
    QImage picture = base.copy();
    if (picture.isNull()) {
        return {};
    }
    SnapshotReader runs(raw);
    for (int y = first; y < first + count; ++y) {
        uchar* line = picture.scanLine(y);
        const quint32 runCount = runs.varint();
        quint64 x = 0;
        for (quint32 i = 0; i < runCount && runs.ok(); ++i) {
            // Adding the gap to the previous run's end gives this run's start.
            x += runs.varint();
            const quint64 length = runs.varint();
            // A run reaching past the row is refused before anything is copied into it.
            if (x + length > static_cast<quint64>(header.width)) {
                return {};
            }
            const qsizetype bytes = static_cast<qsizetype>(length) * bpp;
            if (!runs.copyTo(line + static_cast<qsizetype>(x) * bpp, bytes)) {
                return {};
            }
            x += length;
        }
        // A run count or gap that ran out of bytes leaves the reader failed; this catches it once
        // per row.
        if (!runs.ok()) {
            return {};
        }
    }
    return picture;
}

QImage decodeFull(SnapshotReader& in, const Header& header) {
    const quint32 colours = in.u32();
    // At most 256 colours, the size of an 8-bit index's table.
    if (!in.ok() || colours > 256) {
        return {};
    }
    QList<QRgb> colourTable;
    for (quint32 i = 0; i < colours; ++i) {
        colourTable.append(in.u32());
    }
    // This is checked only after the colour table has been read. encode writes a null picture as a
    // zero-sized full image, so such bytes decode back to a null image.
    if (header.width == 0 || header.height == 0) {
        return {};
    }
    QImage picture(header.width, header.height, static_cast<QImage::Format>(header.format));
    if (picture.isNull()) {
        return {};
    }
    const qsizetype bytes = rowBytes(picture.width(), picture.depth());
    const QByteArray raw =
        decompressRest(in, static_cast<quint64>(bytes) * static_cast<quint64>(header.height));
    // A full body must hold exactly the pixel bytes of every row.
    if (raw.size() != bytes * header.height) {
        return {};
    }
    picture.setColorTable(colourTable);
    for (int y = 0; y < picture.height(); ++y) {
        // Rows are copied one at a time because the image may pad each scan line, while the stream
        // holds only rowBytes per row.
        std::memcpy(picture.scanLine(y), raw.constData() + bytes * y, static_cast<size_t>(bytes));
    }
    return picture;
}

} // namespace

QByteArray SnapshotCodec::encode(const QImage& picture, const QImage& base,
                                 const SnapshotCompressor& compressor) {
    Header header;
    header.width = picture.width();
    header.height = picture.height();
    // A null picture's format would fail readHeader's format check, so RGB32 is recorded. The 0 x
    // 0 size then makes decodeFull return a null image.
    header.format = picture.isNull() ? QImage::Format_RGB32 : picture.format();
    header.ratio = picture.devicePixelRatio();
    SnapshotWriter out;
    // Equal cache keys mean the picture shares the base's data, so the header alone restores it.
    if (!base.isNull() && picture.cacheKey() == base.cacheKey()) {
        header.kind = Kind::Base;
        header.baseKey = base.cacheKey();
        writeHeader(out, header);
        return out.take();
    }
    if (sameLayout(picture, base)) {
        header.kind = Kind::Delta;
        header.baseKey = base.cacheKey();
        writeHeader(out, header);
        SnapshotWriter raw;
        const DeltaRows rows = writeDeltaRows(picture, base, raw);
        // The row range sits outside the compressed stream, so decodeDelta can compute its size
        // limit before decompressing.
        out.u32(static_cast<quint32>(rows.first));
        out.u32(static_cast<quint32>(rows.count));
        // When the compressor fails, the whole encoding is dropped and the caller gets an empty
        // array.
        if (!appendCompressed(out, raw.take(), compressor)) {
            return {};
        }
        return out.take();
    }
    header.kind = Kind::Full;
    writeHeader(out, header);
    const QList<QRgb> colourTable = picture.colorTable();
    out.u32(static_cast<quint32>(colourTable.size()));
    for (QRgb colour : colourTable) {
        out.u32(colour);
    }
    SnapshotWriter raw;
    if (!picture.isNull()) {
        const qsizetype bytes = rowBytes(picture.width(), picture.depth());
        // Reserving the whole size once avoids regrowing the buffer row by row.
        raw.reserve(bytes * picture.height());
        for (int y = 0; y < picture.height(); ++y) {
            raw.bytes(picture.constScanLine(y), bytes);
        }
    }
    if (!appendCompressed(out, raw.take(), compressor)) {
        return {};
    }
    return out.take();
}

QImage SnapshotCodec::decode(const QByteArray& bytes, const QImage& base) {
    SnapshotReader in(bytes);
    Header header;
    if (!readHeader(in, header)) {
        return {};
    }
    QImage picture;
    switch (header.kind) {
    case Kind::Base:
    case Kind::Delta:
        // The key check ties these kinds to the exact base image they were encoded against.
        if (base.isNull() || header.baseKey != base.cacheKey() || header.width != base.width() ||
            header.height != base.height() || header.format != base.format()) {
            return {};
        }
        // A Base snapshot gives back the base QImage itself, implicitly shared.
        picture = header.kind == Kind::Base ? base : decodeDelta(in, header, base);
        break;
    case Kind::Full:
        picture = decodeFull(in, header);
        break;
    default:
        return {};
    }
    // The ratio is not part of the pixel data, so a delta built on the base or a freshly built
    // full image gets the recorded ratio here.
    if (!picture.isNull() && picture.devicePixelRatio() != header.ratio) {
        picture.setDevicePixelRatio(header.ratio);
    }
    return picture;
}

bool SnapshotCodec::zstdCompress(const char* data, qsizetype size, QByteArray& out) {
    const qsizetype start = out.size();
    const size_t bound = ZSTD_compressBound(static_cast<size_t>(size));
    // Grows out to zstd's worst-case compressed size so the frame is written straight after the
    // existing bytes.
    out.resize(start + static_cast<qsizetype>(bound));
    const size_t written = ZSTD_compress(out.data() + start, bound, data, static_cast<size_t>(size),
                                         size > kLargeInput ? kZstdLevelLarge : kZstdLevel);
    if (ZSTD_isError(written)) {
        // Restores out to what it held before, so a failure appends nothing.
        out.resize(start);
        return false;
    }
    // Shrinks to the bytes zstd actually produced.
    out.resize(start + static_cast<qsizetype>(written));
    return true;
}

} // namespace capture::snapshot
