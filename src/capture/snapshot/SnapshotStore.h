#pragma once

#include "capture/snapshot/SnapshotCodec.h"

#include <QByteArray>
#include <QImage>

namespace capture::snapshot {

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
// Once the first annotation is drawn the overlay holds the frozen screen
// beside its picture: one whole screen, which a raw first snapshot would
// take as well.
//
// Measured with bench/snapshot_bench.cpp on the reference desktops (RGB32)
// on the shared 2-core build machine, one rectangle, ellipse, arrow or
// short text committed, median of 25 runs, processor time (wall time under
// a load average of 9 in brackets):
//   first snapshot:          0.5 us, 60 bytes
//   snapshot size:           122 bytes to 3.0 KB (raw pixels: 8.3 / 33.2 MB)
//   write + commit:         0.3 ms at 1920 x 1080, 2.0 ms at 3840 x 2160 (10 ms)
//   read + restore:         0.3 ms at 1920 x 1080, 2.1 ms at 3840 x 2160 (10 ms)
//   100 annotations, 4K:     6.7 MB of snapshots in all; each holds every
//                            difference since the base, so the 100th commit
//                            takes 6 ms and its restore 4 ms
class SnapshotStore {
public:
    SnapshotStore();

    // Replaces `data` by the snapshot of `picture`. On failure (memory or
    // encoder) `data` is left as it was and the result is false.
    bool write(QByteArray& data, const QImage& picture);
    // The picture `data` holds, or a null image when it cannot be rebuilt
    // (memory, or bytes this object did not write).
    QImage read(const QByteArray& data) const;

    // Forgets the base: the next picture written is the new base, and
    // snapshots written before cannot be read any more.
    void restart() { m_base = QImage(); }
    // Tests put a failing compressor here to see the store cope with a
    // snapshot that cannot be made.
    void setCompressor(SnapshotCompressor compressor) { m_compressor = std::move(compressor); }

private:
    QImage m_base;
    SnapshotCompressor m_compressor;
};

} // namespace capture::snapshot
