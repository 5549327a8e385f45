#pragma once

#include "capture/SnapshotCodec.h"

#include <QByteArray>
#include <QImage>

namespace capture {

// Turns the overlay's picture into a snapshot's bytes and back. Each call
// works on a fresh property bag holding the one property "pic"; the bag's
// whole contents are the snapshot.
//
// Deliberately not stateless: the first picture written (the frozen screen)
// is kept as the base, and every later snapshot stores only its difference
// from it (SnapshotCodec). A snapshot of the whole picture per commit costs
// 33 MB at 3840 x 2160 (5.7 MB even with zstd over the raw pixels), so a few
// dozen annotations would take gigabytes. The base is shared with the
// overlay's picture, not copied, so storing the first snapshot is free; it
// lives as long as this object, i.e. as long as the overlay, so every
// snapshot of the overlay can always be read back. Snapshots are only valid
// for the object that wrote them.
//
// Measured with bench/snapshot_bench.cpp on the reference desktops, one
// rectangle, ellipse, arrow or short text committed (median of 25):
//   first snapshot (storeFirst):   ~1 us, 45 bytes
//   snapshot size:                 FIXME
//   WriteP + commit:               FIXME
//   ReadP + restore:               FIXME
//   100 annotations at 3840x2160:  FIXME
class ExcelPropertyBag {
public:
    ExcelPropertyBag();

    // Replaces Data by the snapshot of Pic. On failure (memory or encoder)
    // Data is left as it was and the result is false.
    bool WriteP(QByteArray& Data, const QImage& Pic);
    // The picture Data holds, or a null image when it cannot be rebuilt
    // (memory, or bytes this object did not write).
    QImage ReadP(const QByteArray& Data) const;

    // Tests put a failing compressor here to see the store cope with a
    // snapshot that cannot be made.
    void setCompressor(SnapshotCompressor compressor) { m_compressor = std::move(compressor); }

private:
    QImage m_base;
    SnapshotCompressor m_compressor;
};

} // namespace capture
