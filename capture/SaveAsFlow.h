#pragma once

#include <QString>
#include <QStringList>

namespace capture {

struct OverlayContext;
struct SaveResult;

// Saves the region that the save button has just put on the clipboard: asks
// for a file name in the Save As dialog, writes the picture in the format
// the name's extension names, and clears the clipboard once the file is
// written. Cancelling writes nothing; a failure is reported in a message box.
// In both cases the clipboard keeps the region, which is then the only copy.
void saveRegionAs(OverlayContext& context);

// The dialog's filter entries, in their order; the first one is preselected.
QStringList saveDialogFilters();

// The text after the last "." of the file name (not of its folders), empty
// when the name has none.
QString fileExtension(const QString& path);

// The message box text that reports a failed save.
QString saveErrorText(const SaveResult& result);

} // namespace capture
