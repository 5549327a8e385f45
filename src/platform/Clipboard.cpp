/*
 * Carries the Clipboard calls to Qt's application clipboard; a null picture empties the clipboard
 * instead of being placed there.
 */
#include "platform/Clipboard.h"

#include "imaging/PictureMimeData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

void QtClipboard::setImage(const QImage& picture) {
    if (picture.isNull()) {
        // An empty region: the clipboard is emptied and offers no picture.
        clear();
        return;
    }
    QImage plain = picture;
    // The copy placed on the clipboard has a ratio of 1, whatever the source's, and the source
    // picture itself is left unchanged.
    plain.setDevicePixelRatio(1.0);
    // QClipboard takes ownership of the mime data object it is given.
    QGuiApplication::clipboard()->setMimeData(new imaging::PictureMimeData(std::move(plain)));
}

void QtClipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QImage QtClipboard::image() const {
    return QGuiApplication::clipboard()->image();
}

bool QtClipboard::ownsContents() const {
    return QGuiApplication::clipboard()->ownsClipboard();
}

void QtClipboard::clear() {
    QGuiApplication::clipboard()->clear();
}

} // namespace platform
