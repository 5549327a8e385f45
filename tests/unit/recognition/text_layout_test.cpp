/*
 * Checks that tidyRecognizedText removes spaces between Han characters and beside Chinese
 * punctuation, collapses other runs of spaces to one, keeps spaces between Chinese and Latin text,
 * drops leading and trailing blanks and form feeds, and keeps line breaks with one blank line
 * between paragraphs.
 */
#include "recognition/TextLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(TextLayout, ChineseLosesItsSpaces_LinesStayLines) {
    const struct {
        const char* name;
        const char* raw;
        const char* tidy;
    } cases[] = {
        {"spaces between Han characters", "你 好 世 界\n", "你好世界"},
        {"and next to Chinese punctuation", "保 存 ， 退 出 。\n", "保存，退出。"},
        {"English keeps one space a gap", "Hello   World  \n", "Hello World"},
        {"between Chinese and English kept", "打开 Zelcap 设 置\n", "打开 Zelcap 设置"},
        {"full-width brackets", "复 制 （ Ctrl+C ）\n", "复制（ Ctrl+C ）"},
        {"lines and a blank between paragraphs", "\n第 一 行\n第 二 行\n\nthird line\n\n\f",
         "第一行\n第二行\n\nthird line"},
        {"leading spaces and tabs go", "  \t缩 进\n", "缩进"},
        {"nothing but blanks", " \n\n\f", ""},
        {"characters beyond the basic plane", "𠀀 𠀁\n", "𠀀𠀁"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recognition::tidyRecognizedText(QString::fromUtf8(c.raw)),
                  QString::fromUtf8(c.tidy))
            << c.name;
    }
}

} // namespace
