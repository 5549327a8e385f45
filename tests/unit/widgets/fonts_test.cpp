#include "widgets/Fonts.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <string>

namespace {

// The families that draw `text` laid out in the Song face the windows ask
// for, each once and sorted: QTextLayout hands its glyph runs in no set order.
std::string facesDrawing(const QString& text) {
    QTextLayout layout(text, QFont(QStringLiteral("宋体"), 9));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        faces << run.rawFont().familyName().toLower();
    }
    faces.removeDuplicates();
    faces.sort();
    return faces.join(QStringLiteral(", ")).toStdString();
}

// main() in the tests installs the substitutions as the program does.
TEST(Fonts, ProgramTexts_ComeFromTheBuiltInFace_OtherTextFromTheFullSongFace) {
    const std::string builtIn = widgets::interfaceFontFamily().toLower().toStdString();
    const std::string song = widgets::songFontFamily().toLower().toStdString();
    const struct {
        QString text;
        std::string faces;
    } cases[] = {
        {QStringLiteral("① 点击启用后 Home 键进行截图"), builtIn},
        {QStringLiteral("启用(&R)"), builtIn},
        {QStringLiteral("获取服务器版本号失败..."), builtIn},
        {QStringLiteral("1920 x 1080"), builtIn},
        // Typed into a capture: characters the program never shows itself.
        {QStringLiteral("龘"), song},
        {QStringLiteral("确定龘"), song + ", " + builtIn},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(facesDrawing(c.text), c.faces) << qPrintable(c.text);
    }
}

} // namespace
