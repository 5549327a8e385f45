#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>

namespace capture::snapshot {

// Appends the compressed form of `size` bytes at `data` to `out`; false when
// the compressor fails. May throw std::bad_alloc.
using SnapshotCompressor = std::function<bool(const char* data, qsizetype size, QByteArray& out)>;

// The lossless encoding of one overlay picture relative to a base picture
// (the frozen screen). Three kinds:
//  - base:  the picture is the base itself; nothing but a header is stored;
//  - delta: same size and pixel layout as the base; only the pixels that
//           differ from the base are stored, as runs per row, compressed;
//  - full:  anything else; every row, compressed.
// Every kind records size, format, device pixel ratio and colour table, so
// decoding gives back the picture exactly as it was encoded.
//
// Raw delta stream, before compression: for each row from the first changed
// row to the last, a varint count of runs, then per run a varint gap (pixels
// since the end of the previous run), a varint length and the run's pixel
// bytes. An annotation is a few runs of one colour over a few hundred rows,
// which compresses to a few kilobytes at most.
class SnapshotCodec {
public:
    // Encodes `picture` against `base` (which may be null: then only the
    // full kind is used). An empty array when the compressor fails; may
    // throw std::bad_alloc.
    static QByteArray encode(const QImage& picture, const QImage& base,
                             const SnapshotCompressor& compressor);
    // The picture `bytes` hold, decoded against the same `base` they were
    // encoded with; a null image for bytes that are not such an encoding or
    // when memory for the picture cannot be obtained.
    static QImage decode(const QByteArray& bytes, const QImage& base);

    // The compressor used unless a test puts another in.
    static bool zstdCompress(const char* data, qsizetype size, QByteArray& out);
};

} // namespace capture::snapshot
