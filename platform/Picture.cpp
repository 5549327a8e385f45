/*
 * Saves the bitmap as BMP; a null image is never written.
 */
#include "platform/Picture.h"

namespace platform {

bool Picture::saveAsBmp(const QString& fileName) const {
    return !m_image.isNull() && m_image.save(fileName, "BMP");
}

} // namespace platform
