#pragma once

#include <QImage>
#include <QMimeData>

namespace platform {

// Clipboard contents holding one picture. PNG and BMP are offered but
// encoded only when another program asks for them: encoding them at every
// copy would hold the picture three times over for as long as it stays on
// the clipboard (three 9 MB copies for a 1920 x 1188 region).
class PictureMimeData final : public QMimeData {
public:
    explicit PictureMimeData(QImage picture);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QImage m_picture;
};

} // namespace platform
