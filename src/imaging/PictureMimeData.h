#pragma once

#include "imaging/PackedPicture.h"

#include <QImage>
#include <QMimeData>

namespace platform {

// Clipboard contents holding one picture. PNG and BMP are offered but
// encoded only when another program asks for them: encoding them at every
// copy would hold the picture three times over for as long as it stays on
// the clipboard (three 9 MB copies for a 1920 x 1188 region). The one
// picture is held packed, and every request gets a fresh copy of it.
class PictureMimeData final : public QMimeData {
public:
    explicit PictureMimeData(const QImage& picture);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    PackedPicture m_picture;
};

} // namespace platform
