#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>

namespace imaging {

// A picture held compressed (zstd over its pixel rows) until someone asks
// for it. The clipboard keeps what was copied for as long as nobody copies
// anything else, usually long after the overlay closed: a 1920 x 1188
// region is 9 MB of pixels, which a screen's flat areas and text shrink to
// a fraction. Packing costs one pass at the copy; each request unpacks a
// fresh copy that lives as long as the caller keeps it.
//
// Pictures that would not shrink (noise, photos) and the rare layouts the
// rows cannot be packed from as they stand (colour tables, padded rows) are
// kept as they are.
class PackedPicture {
public:
    PackedPicture() = default;
    explicit PackedPicture(const QImage& picture);

    bool isNull() const { return m_raw.isNull() && m_packed.isEmpty(); }
    // The picture exactly as it was given; a null image when the memory for
    // it cannot be had.
    QImage unpacked() const;
    // What is held for it.
    qsizetype heldBytes() const;

private:
    QImage m_raw;
    QByteArray m_packed;
    QSize m_size;
    QImage::Format m_format = QImage::Format_Invalid;
    qreal m_ratio = 1.0;
    int m_dotsPerMeterX = 0;
    int m_dotsPerMeterY = 0;
    QColorSpace m_colorSpace;
};

} // namespace imaging
