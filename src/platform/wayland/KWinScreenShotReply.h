#pragma once

#include <QByteArray>
#include <QImage>
#include <QVariantMap>

namespace platform::wayland {

// The picture KWin's org.kde.KWin.ScreenShot2 wrote into the pipe, read
// with the metadata its reply carried. KWin 5.27 writes the raw pixels and
// says how in the reply: "type" "raw", "width", "height", "stride" (bytes a
// row) and "format" (a QImage::Format value), and "scale" for the output's
// ratio. Older KWins write a QImage through QDataStream and say nothing of
// the layout. Returns a Format_RGB32 picture with that ratio, or a null one
// when the bytes do not hold what the reply says.
QImage pictureFromKWinScreenShot(const QVariantMap& metadata, const QByteArray& bytes);

// The bytes a raw picture of this metadata needs, or -1 when the reply
// tells no raw layout; the pipe is read until this many have come.
qsizetype kwinScreenShotSize(const QVariantMap& metadata);

} // namespace platform::wayland
