#pragma once

#include <QImage>
#include <QSize>
#include <QVariant>
#include <optional>

namespace unshipped {

// A picture object: a bitmap and its size in HIMETRIC units (hundredths of a
// millimetre). The size is measured from the bitmap at the standard 96 pixels
// per inch unless the picture was made with a size of its own, as a picture
// read from a file or a bag may carry one that is not its pixel count.
class Picture {
public:
    Picture() = default;
    explicit Picture(QImage image) : m_image(std::move(image)) {}
    Picture(QImage image, QSize himetricSize)
        : m_image(std::move(image)), m_himetric(himetricSize) {}

    const QImage& image() const { return m_image; }
    bool isNull() const { return m_image.isNull(); }

    // 2540 HIMETRIC to the inch, 96 pixels to the inch.
    static int pixelsToHimetric(int pixels) { return (pixels * 2540 + 48) / 96; }
    int himetricWidth() const {
        return m_himetric ? m_himetric->width() : pixelsToHimetric(m_image.width());
    }
    int himetricHeight() const {
        return m_himetric ? m_himetric->height() : pixelsToHimetric(m_image.height());
    }
    QSize himetricSize() const { return {himetricWidth(), himetricHeight()}; }

    // Writes the bitmap as a BMP file; false when it cannot be written.
    bool saveAsBmp(const QString& fileName) const;

    // The picture as one property-bag value (bitmap and HIMETRIC size) and
    // back. No picture gives an empty map, so it compares equal to the value
    // of another empty picture; anything that is not such a value reads as
    // no picture.
    QVariant toVariant() const;
    static Picture fromVariant(const QVariant& value);

private:
    QImage m_image;
    std::optional<QSize> m_himetric;
};

} // namespace unshipped
