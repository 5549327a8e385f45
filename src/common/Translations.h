#pragma once

class QCoreApplication;

namespace common {

// Qt's own dialogs (file dialog buttons, labels) in simplified Chinese, from
// the translations Debian ships for Qt.
void installChineseTranslations(QCoreApplication& application);

} // namespace common
