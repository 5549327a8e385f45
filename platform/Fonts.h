#pragma once

namespace platform {

// The windows ask for the Song face "宋体". Linux has no such family, and
// without a mapping fontconfig picks a Latin face, or the Japanese glyph
// set of a CJK font under a C locale; map it to the simplified Chinese serif.
void installFontSubstitutions();

} // namespace platform
