/*
 * Carries out a command-line full-screen capture from start to finish. It checks the target path's
 * extension and file type before anything is grabbed. It then grabs either the monitor under the
 * pointer or every monitor on one shared canvas. The picture goes to a file, to the clipboard
 * keeper, or into PNG bytes meant for standard output, in that order. Each failure becomes one
 * outcome from failure(), with grabProblem and writeProblem turning platform and imaging codes
 * into a shell user's words. When text recognition is asked for, the picture itself is handed back
 * instead of PNG bytes.
 */
#include "app/scripting/FullScreenShot.h"

#include "capture/SaveAsFlow.h"
#include "imaging/ImageEncoders.h"
#include "imaging/ImageFileWriter.h"
#include "platform/MonitorLayout.h"
#include "platform/ScreenGrabber.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace app::scripting {

namespace {

// The error outcome carries the failure status, no output bytes, the message with the program's
// prefix, and no picture.
FullScreenOutcome failure(const QString& line) {
    return {failureExitStatus, {}, QStringLiteral("zelcap: ") + line, {}};
}

// None lands in the generic wording too, because a null picture may come back without any failure
// having been recorded.
QString grabProblem(platform::GrabFailure failure) {
    switch (failure) {
    case platform::GrabFailure::Refused:
        return QStringLiteral("the desktop refused the screenshot");
    case platform::GrabFailure::NoAnswer:
        return QStringLiteral("the desktop's screenshot service did not answer");
    case platform::GrabFailure::Busy:
        return QStringLiteral("another screenshot is under way");
    case platform::GrabFailure::Cancelled:
        return QStringLiteral("the screenshot was cancelled");
    case platform::GrabFailure::None:
    case platform::GrabFailure::Failed:
        break;
    }
    return QStringLiteral("the screenshot service is missing or failed");
}

// In the terms of a shell user; the numbers are the save button's, whose
// Chinese descriptions are meant for its message box.
QString writeProblem(const imaging::SaveResult& result) {
    switch (result.error) {
    case imaging::SaveError::PathNotFound:
        return QStringLiteral("the folder does not exist");
    case imaging::SaveError::PermissionDenied:
        return QStringLiteral("permission denied");
    case imaging::SaveError::DiskFull:
        return QStringLiteral("the disk is full");
    case imaging::SaveError::OutOfMemory:
        return QStringLiteral("out of memory");
    case imaging::SaveError::EncoderMissing:
        return QStringLiteral("the encoder for this format is not installed");
    default:
        // Every other save error is shown with its number from result.number(), so no code goes
        // unreported.
        return QStringLiteral("the file could not be written (error %1)").arg(result.number());
    }
}

// A pipe, a device or a socket: writing a picture file "there" would replace
// it with a regular file, and the reader at its other end would never hear.
bool isSpecialFile(const QString& path) {
    // stat follows links and fails on a missing path, which then counts as not special and may be
    // created. Folders also pass this check and are left to the writer to refuse.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
           !S_ISDIR(info.st_mode);
}

// Every monitor's device pixels where they lie on the desktop, so the
// picture is what the root window holds; a gap between monitors stays black.
QImage allMonitors(platform::ScreenGrabber& screen, const platform::MonitorLayout& layout,
                   platform::GrabFailure& failed) {
    // A null QRect united with an area yields that area, so the first monitor sets the starting
    // bounds.
    QRect bounds;
    std::vector<std::pair<QRect, QImage>> parts;
    for (const platform::Monitor& monitor : layout.monitors()) {
        QImage picture = screen.grab(monitor);
        if (picture.isNull()) {
            // The first monitor that fails ends the whole grab: earlier pictures are dropped, and
            // lastFailure gives the reason.
            failed = screen.lastFailure();
            return {};
        }
        // The area is sized by what the grab returned, placed at the monitor's device top-left.
        const QRect area(monitor.deviceGeometry().topLeft(), picture.size());
        bounds |= area;
        parts.emplace_back(area, std::move(picture));
    }
    // With a single monitor there is no canvas and no copy, so the grabber's own image and format
    // are returned.
    if (parts.size() == 1) {
        QImage only = std::move(parts.front().second);
        only.setDevicePixelRatio(1.0);
        return only;
    }
    // For example, monitors at (0,0) 1920x1080 and (1920,0) 2560x1440 give 4480x1440 bounds, with
    // a black 1920x360 strip left below the first.
    QImage canvas(bounds.size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    for (auto& [area, picture] : parts) {
        // At a ratio of 1, drawImage maps one image pixel to one canvas pixel rather than scaling
        // by the monitor's ratio.
        picture.setDevicePixelRatio(1.0);
        // Offsetting by the bounds' corner keeps negative desktop positions on the canvas: a
        // monitor at (-1280,0) is drawn at x 0.
        painter.drawImage(area.topLeft() - bounds.topLeft(), picture);
    }
    return canvas;
}

} // namespace

FullScreenOutcome takeFullScreenShot(const FullScreenOptions& options,
                                     platform::ScreenGrabber& screen,
                                     const platform::MonitorLayout& monitors, QPoint pointer,
                                     ClipboardKeeper& clipboard) {
    // The path is validated before the screen is touched, so a bad path fails without a grab.
    if (!options.path.isEmpty()) {
        const QString extension = capture::fileExtension(options.path);
        if (!imaging::imageFormatForExtension(extension)) {
            return failure(
                QStringLiteral("cannot write '%1': %2; use .png, .jpg, .jpeg, .bmp, "
                               ".gif, .tif or .tiff")
                    .arg(options.path,
                         extension.isEmpty()
                             ? QStringLiteral("no extension names its format")
                             : QStringLiteral("unknown picture format '.%1'").arg(extension)));
        }
        if (isSpecialFile(options.path)) {
            return failure(QStringLiteral("cannot write '%1': not a regular file (a pipe, a device "
                                          "or a socket); it is not replaced")
                               .arg(options.path));
        }
    }
    // An empty layout would leave allMonitors with a null bounds and nothing to draw.
    if (monitors.monitors().empty()) {
        return failure(QStringLiteral("no monitor to take"));
    }

    QImage picture;
    platform::GrabFailure failed = platform::GrabFailure::None;
    if (options.allScreens) {
        picture = allMonitors(screen, monitors, failed);
    } else {
        // Only the picture is used from the result; the failure is read straight afterwards, in
        // case it is null.
        picture = screen.grabWorkingMonitor(monitors, pointer).picture;
        failed = screen.lastFailure();
    }
    if (picture.isNull()) {
        return failure(QStringLiteral("cannot take the screen: %1").arg(grabProblem(failed)));
    }
    // One screen pixel is one pixel of the file, whatever the monitor's
    // scale.
    picture.setDevicePixelRatio(1.0);

    // A default outcome means success: status 0, with no output and no error line.
    FullScreenOutcome outcome;
    if (!options.path.isEmpty()) {
        // The file is written before the clipboard, so a write failure returns with the clipboard
        // untouched.
        const imaging::SaveResult written = capture::writePictureFile(picture, options.path);
        if (!written.ok()) {
            return failure(
                QStringLiteral("cannot write '%1': %2").arg(options.path, writeProblem(written)));
        }
    }
    if (options.clipboard) {
        // keep returns an empty string on success and a short reason otherwise.
        if (const QString problem = clipboard.keep(picture); !problem.isEmpty()) {
            return failure(
                QStringLiteral("cannot keep the picture on the clipboard: %1").arg(problem));
        }
    }
    // Recognition returns the picture and no PNG, even when neither a file nor the clipboard was
    // given. A file and the clipboard are still served above.
    if (options.recognizeText) {
        outcome.picture = picture;
    } else if (options.path.isEmpty() && !options.clipboard) {
        // Encoded whole before a byte goes out, so a failure never leaves a
        // truncated PNG in the caller's pipe.
        QBuffer buffer(&outcome.standardOutput);
        // The buffer writes into outcome.standardOutput itself, so the PNG ends up in the outcome
        // with no further copy.
        buffer.open(QIODevice::WriteOnly);
        const imaging::EncodeStatus encoded =
            imaging::encodeImage(picture, imaging::ImageFormat::Png, {}, buffer);
        if (!encoded.ok()) {
            return failure(QStringLiteral("cannot encode the PNG: %1").arg(encoded.detail));
        }
    }
    return outcome;
}

} // namespace app::scripting
