#pragma once

#include <QString>
#include <optional>

// The update page's title carries the published version: "1.0.1---notes".
namespace net {

// The text after the first "<title>", up to a further "<title>" and then up
// to the first "</title>" (or its end). Exact, case-sensitive tags. Nothing
// when the text has no "<title>".
std::optional<QString> pageTitle(const QString& text);

// The part of the title before the first "---"; nothing when the title has
// no "---" (the part after it may be empty).
std::optional<QString> publishedVersion(const QString& title);

} // namespace net
