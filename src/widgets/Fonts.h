#pragma once

#include <QString>

namespace widgets {

// The windows ask for the Song face "宋体". Linux has no such family, and
// without a mapping fontconfig picks a Latin face, or the Japanese glyph
// set of a CJK font under a C locale; map it to the simplified Chinese serif.
//
// The program's own texts come first from a small font built into it: the
// characters of its sources cut out of that serif at build time
// (scripts/make-ui-font.py, 300 glyphs, 135 KB). The full face cost the idle
// program 4.8 MB, measured under Xvfb at 1920 x 1080 (35.2 -> 30.4 MB
// VmRSS): 3.8 MB of the 26 MB collection's pages, because each glyph read
// lands somewhere in 21 MB of outlines and the kernel maps 64 KB around
// every such fault, and 1.3 MB of FreeType's and HarfBuzz's tables for its
// 65,535 glyphs. The Sans collection costs the same. Any other character,
// text typed into a capture for one, still comes from the full face, which
// then opens. Needs the application object.
void installFontSubstitutions();

// Family names of the two faces.
QString interfaceFontFamily();
QString songFontFamily();

} // namespace widgets
