#pragma once

#include <QString>

namespace recognition {

// The text the recogniser reports, laid out as the picture shows it. The
// Chinese model writes a space between every two characters ("你 好"), and
// lines end in spaces and blank lines trail the page: Chinese text gets no
// spaces between its characters (nor next to its punctuation), each line
// loses the spaces at its ends, and the lines stay lines, blank ones
// between paragraphs included, with none at the start or end.
QString tidyRecognizedText(const QString& raw);

// Whether a character is written without spaces around it in Chinese: Han
// characters, CJK punctuation, full-width forms.
bool isCjk(char32_t c);

} // namespace recognition
