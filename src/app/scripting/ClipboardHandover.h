#pragma once

#include "app/scripting/FullScreenShot.h"

#include <QImage>
#include <QString>

namespace platform {
class Clipboard;
} // namespace platform

namespace instance {
class InstanceChannel;
} // namespace instance

namespace app::scripting {

// Keeps a `zelcap --full --clipboard` picture after the process ends. The
// running instance takes it when there is one: the picture goes as a PNG
// file in the private runtime folder (written through a temporary file, so
// the instance never reads half of it), and the request names the file.
// Otherwise the clipboard is set here and a clipboard manager copies it when
// this process exits. With neither, the session's keeper (xclip, wl-copy)
// serves it, as it serves the program's last copy when the program quits;
// with none of these, a script is told so rather than finding an empty
// clipboard later.
class ClipboardHandover final : public ClipboardKeeper {
public:
    ClipboardHandover(const instance::InstanceChannel& instance, platform::Clipboard& clipboard);
    QString keep(const QImage& picture) override;

private:
    bool handToInstance(const QImage& picture);

    const instance::InstanceChannel& m_instance;
    platform::Clipboard& m_clipboard;
};

// The running instance's side: reads the file a later start handed over,
// removes it, and puts its picture on the clipboard. False when the file is
// missing or is no picture.
bool takeHandedOverPicture(const QString& folder, const QString& name,
                           platform::Clipboard& clipboard);

} // namespace app::scripting
