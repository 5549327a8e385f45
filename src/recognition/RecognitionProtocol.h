#pragma once

// What the program and its text-recognition helper (zelcap-ocr) say to each
// other over the helper's standard input and output. The helper is a process
// of its own: the models take 80 MB and 0.6 s to load, and a picture that
// crashes the recogniser or runs it out of memory then takes down only the
// helper. It ends after each picture, so the memory goes back at once.
//
// In:  "ZOCR1 WIDTH HEIGHT\n", then WIDTH x HEIGHT bytes of 8-bit grey, row
//      after row, no padding.
// Out: the recognised text, UTF-8, as the recogniser writes it (the program
//      tidies it, TextLayout.h), and one of the exit codes below. With
//      kExitMissingLanguage the output names the missing Debian packages,
//      separated by spaces.

namespace recognition {

inline constexpr char kRequestMagic[] = "ZOCR1";

// The largest picture the helper takes: 16384 px a side and 40 million
// pixels in all, a 7680 x 4320 monitor with room to spare. The recogniser
// needs some 10 bytes a pixel on top of its models.
inline constexpr int kMaxSide = 16384;
inline constexpr long long kMaxPixels = 40'000'000;

inline constexpr int kExitDone = 0;
inline constexpr int kExitBadRequest = 2;
inline constexpr int kExitMissingLanguage = 3;
inline constexpr int kExitRecogniserFailed = 4;

// The models the helper loads, in the order the recogniser takes them.
inline constexpr char kLanguages[] = "chi_sim+eng";

} // namespace recognition
