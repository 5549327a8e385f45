/*
 * Keeps a picture on the clipboard after this process ends by trying three ways in order: the
 * running instance, the session's own keeping, then a started keeper. keep returns an empty string
 * when one of them took the picture, and a message for the script otherwise. The instance way
 * writes the PNG into the instance's folder and sends only the file's name. takeHandedOverPicture
 * is the receiving end: it reads that file, removes it and sets the clipboard.
 */
#include "app/scripting/ClipboardHandover.h"

#include "imaging/AtomicFileWriter.h"
#include "imaging/ImageEncoders.h"
#include "imaging/QuickPng.h"
#include "instance/InstanceChannel.h"
#include "keeper/ClipboardKeeper.h"
#include "platform/Clipboard.h"
#include "platform/SessionPlatform.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>

namespace app::scripting {

namespace {

// Sixteen picks from the 62 letters and digits; bounded(62) stops before the string's terminating
// null, so every pick is a real character.
QString randomFileName() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = QStringLiteral("zelcap-clipboard-");
    for (int i = 0; i < 16; ++i) {
        name += QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]);
    }
    return name + QStringLiteral(".png");
}

} // namespace

ClipboardHandover::ClipboardHandover(const instance::InstanceChannel& instance,
                                     platform::Clipboard& clipboard)
    : m_instance(instance), m_clipboard(clipboard) {}

QString ClipboardHandover::keep(const QImage& picture) {
    if (handToInstance(picture)) {
        return {};
    }
    const platform::ClipboardKeeping keeping = platform::clipboardKeeping();
    if (keeping.keptBySession) {
        m_clipboard.setImage(picture);
        return {};
    }
    // The same small server the program hands its last copy to as it quits.
    if (!keeping.keeperCommand.isEmpty() &&
        keeper::startKeeper(keeping.keeperCommand, imaging::encodeQuickPng(picture)) ==
            keeper::KeeperStart::Serving) {
        return {};
    }
    // Reached only when no way took the picture. The message names the keeper command's first
    // word, or "keeper" when the session has none.
    return QStringLiteral("no running Zelcap, clipboard manager or %1 would keep it after "
                          "zelcap ends; start zelcap first")
        .arg(keeping.keeperCommand.isEmpty() ? QStringLiteral("keeper")
                                             : keeping.keeperCommand.constFirst());
}

bool ClipboardHandover::handToInstance(const QImage& picture) {
    const QString folder = m_instance.folder();
    if (folder.isEmpty()) {
        return false;
    }
    const QString name = randomFileName();
    const QString path = QDir(folder).filePath(name);
    imaging::AtomicFileWriter writer(path);
    if (!writer.open().ok() ||
        !imaging::encodeImage(picture, imaging::ImageFormat::Png, {}, writer.device()).ok() ||
        !writer.commit().ok()) {
        return false;
    }
    if (m_instance.deliver(instance::InstanceRequest::TakeClipboard, name)) {
        return true;
    }
    // When the instance does not accept the request, nobody will read the file, so it is removed
    // before the other ways are tried.
    QFile::remove(path);
    return false;
}

bool takeHandedOverPicture(const QString& folder, const QString& name,
                           platform::Clipboard& clipboard) {
    if (!instance::InstanceChannel::isClipboardFileName(name)) {
        return false;
    }
    const QString path = QDir(folder).filePath(name);
    QImageReader reader(path, "png");
    const QImage picture = reader.read();
    // Removed before the result is checked, so a file that does not decode as PNG is not left in
    // the folder either.
    QFile::remove(path);
    if (picture.isNull()) {
        return false;
    }
    clipboard.setImage(picture);
    return true;
}

} // namespace app::scripting
