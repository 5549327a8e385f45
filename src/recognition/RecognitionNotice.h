#pragma once

#include "recognition/TextRecognizer.h"

#include <QString>

namespace recognition {

// What the overlay and a pinned window say once a recognition has ended:
// "已复制 12 个字符" when text was read (counted without its line breaks),
// otherwise why nothing was copied, naming the packages to install when a
// model is missing.
QString noticeFor(const RecognitionResult& result);

// Characters of a recognised text as the notice counts them: every
// character but the line breaks.
qsizetype countedCharacters(const QString& text);

// While the helper reads.
QString recognitionUnderWayNotice();

} // namespace recognition
