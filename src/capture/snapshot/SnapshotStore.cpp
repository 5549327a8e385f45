#include "capture/snapshot/SnapshotStore.h"

#include "common/PropertyBag.h"

#include <new>

namespace capture::snapshot {

namespace {
const QString kPic = QStringLiteral("pic");
}

SnapshotStore::SnapshotStore() : m_compressor(&SnapshotCodec::zstdCompress) {}

bool SnapshotStore::write(QByteArray& data, const QImage& picture) {
    try {
        if (m_base.isNull()) {
            m_base = picture;
        }
        const QByteArray encoded = SnapshotCodec::encode(picture, m_base, m_compressor);
        if (encoded.isEmpty()) {
            return false;
        }
        common::PropertyBag bag;
        bag.writeProperty(kPic, encoded);
        QByteArray contents = bag.contents();
        // The stream grows its buffer ahead of need; the history keeps these
        // bytes for the overlay's life, so give the slack back.
        contents.squeeze();
        data = std::move(contents);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

QImage SnapshotStore::read(const QByteArray& data) const {
    try {
        common::PropertyBag bag;
        if (!bag.setContents(data)) {
            return {};
        }
        return SnapshotCodec::decode(bag.readProperty(kPic).toByteArray(), m_base);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace capture::snapshot
