#include "imaging/PackedPicture.h"

#include <zstd.h>

namespace imaging {

namespace {

// Level 1: about as fast as copying the pixels from the X server, and a
// screen's picture still shrinks to a fifth or less; higher levels double
// the time at the copy for a few percent.
constexpr int kLevel = 1;

bool rowsAreTight(const QImage& picture) {
    const qsizetype tight = ((static_cast<qsizetype>(picture.width()) * picture.depth() + 31) >> 5)
                            << 2;
    return picture.bytesPerLine() == tight;
}

} // namespace

PackedPicture::PackedPicture(const QImage& picture) {
    if (picture.isNull()) {
        return;
    }
    if (picture.colorCount() > 0 || !rowsAreTight(picture)) {
        m_raw = picture;
        return;
    }
    const auto size = static_cast<std::size_t>(picture.sizeInBytes());
    QByteArray packed;
    packed.resize(static_cast<qsizetype>(ZSTD_compressBound(size)));
    const std::size_t written = ZSTD_compress(
        packed.data(), static_cast<std::size_t>(packed.size()), picture.constBits(), size, kLevel);
    // Not worth it unless the picture shrinks to well under its size.
    if (ZSTD_isError(written) || written > size / 4 * 3) {
        m_raw = picture;
        return;
    }
    packed.resize(static_cast<qsizetype>(written));
    // The bound was a little more than the whole picture: give it back.
    packed.squeeze();
    m_packed = std::move(packed);
    m_size = picture.size();
    m_format = picture.format();
    m_ratio = picture.devicePixelRatio();
    m_dotsPerMeterX = picture.dotsPerMeterX();
    m_dotsPerMeterY = picture.dotsPerMeterY();
    m_colorSpace = picture.colorSpace();
}

QImage PackedPicture::unpacked() const {
    if (m_packed.isEmpty()) {
        return m_raw;
    }
    QImage picture(m_size, m_format);
    if (picture.isNull()) {
        return {};
    }
    const std::size_t read =
        ZSTD_decompress(picture.bits(), static_cast<std::size_t>(picture.sizeInBytes()),
                        m_packed.constData(), static_cast<std::size_t>(m_packed.size()));
    if (ZSTD_isError(read) || read != static_cast<std::size_t>(picture.sizeInBytes())) {
        return {};
    }
    picture.setDevicePixelRatio(m_ratio);
    picture.setDotsPerMeterX(m_dotsPerMeterX);
    picture.setDotsPerMeterY(m_dotsPerMeterY);
    picture.setColorSpace(m_colorSpace);
    return picture;
}

qsizetype PackedPicture::heldBytes() const {
    return m_packed.isEmpty() ? m_raw.sizeInBytes() : m_packed.size();
}

} // namespace imaging
