#pragma once

#include "app/scripting/CommandLine.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

namespace platform {
class ScreenGrabber;
class MonitorLayout;
} // namespace platform

namespace app::scripting {

// Keeps a picture on the clipboard after the short-lived `zelcap --full`
// process that took it has ended (an X11 selection dies with its owner).
class ClipboardKeeper {
public:
    virtual ~ClipboardKeeper() = default;
    // Empty on success, otherwise the reason in a few words.
    virtual QString keep(const QImage& picture) = 0;
};

// What `zelcap --full` ends with: the bytes for standard output (the PNG,
// when neither a file nor the clipboard was asked for), or one line for
// standard error and a non-zero status.
struct FullScreenOutcome {
    int exitStatus = 0;
    QByteArray standardOutput;
    QString errorLine; // without its line break; empty on success
    // The picture taken, when its text is to be read (FullScreenOptions).
    QImage picture;
};

// Takes the monitor under `pointer` (or every monitor, laid out as on the
// desktop) and writes it where the options say. A file is written with the
// save button's encoders through a temporary file, so a failure never
// leaves half a file; the format is checked before anything is grabbed.
FullScreenOutcome takeFullScreenShot(const FullScreenOptions& options,
                                     platform::ScreenGrabber& screen,
                                     const platform::MonitorLayout& monitors, QPoint pointer,
                                     ClipboardKeeper& clipboard);

} // namespace app::scripting
