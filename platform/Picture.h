#pragma once

#include <QImage>
#include <QSize>

namespace platform {

// A picture object: a bitmap and its size in HIMETRIC units (hundredths of a
// millimetre), measured at the standard 96 pixels per inch.
class Picture {
public:
    Picture() = default;
    explicit Picture(QImage image) : m_image(std::move(image)) {}

    const QImage& image() const { return m_image; }
    bool isNull() const { return m_image.isNull(); }

    // 2540 HIMETRIC to the inch, 96 pixels to the inch.
    static int pixelsToHimetric(int pixels) { return (pixels * 2540 + 48) / 96; }
    int himetricWidth() const { return pixelsToHimetric(m_image.width()); }
    int himetricHeight() const { return pixelsToHimetric(m_image.height()); }
    QSize himetricSize() const { return {himetricWidth(), himetricHeight()}; }

    // Writes the bitmap as a BMP file; false when it cannot be written.
    bool saveAsBmp(const QString& fileName) const;

private:
    QImage m_image;
};

} // namespace platform
