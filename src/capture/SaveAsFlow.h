#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {
struct PlatformServices;
} // namespace platform

namespace imaging {
struct SaveResult;
} // namespace imaging

namespace capture {

struct OverlayContext;

// How a save ended.
enum class SaveOutcome {
    Saved,
    Cancelled, // the dialog was closed without a name, or is open already
    Failed,    // the file could not be written; a message box said why
};

// Saves the region that the save button has just copied: asks for a file
// name in the Save As dialog, writes the picture in the format the name's
// extension names, and clears the clipboard once the file is written, if it
// still holds the copy. Cancelling writes nothing; a failure is reported in a
// message box. In both cases the clipboard keeps the region. The picture is
// passed in rather than read back from the clipboard: while the dialog is
// open anything may replace what is there.
SaveOutcome saveRegionAs(OverlayContext& context, const QImage& picture);

// The Save As dialog and the write, with no clipboard involved: asks for a
// name (the dialog belongs to `owner`), writes the picture in the format of
// the name's extension and reports a failure in a message box. True once the
// file is written; false when cancelled or failed. Pinned windows save
// through it, and saveRegionAs() above is it plus the clipboard's part.
SaveOutcome savePictureAs(platform::PlatformServices& services, QWidget* owner,
                          const QImage& picture);

// Writes the picture to `path` with the save button's encoder settings
// (JPEG at quality 80, TIFF uncompressed at 24 bits), in the format the
// path's extension names; `zelcap --full --path` writes through it too.
imaging::SaveResult writePictureFile(const QImage& picture, const QString& path);

// The dialog's filter entries, in their order; the first one is preselected.
QStringList saveDialogFilters();

// The text after the last "." of the file name (not of its folders), empty
// when the name has none.
QString fileExtension(const QString& path);

// The message box text that reports a failed save.
QString saveErrorText(const imaging::SaveResult& result);

} // namespace capture
