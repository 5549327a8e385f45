/*
 * Runs the real recognition helper, whose path comes from ZELCAP_OCR_HELPER, through
 * TextRecognizer::recognizeNow on pictures drawn with QPainter. The checks cover text read back
 * line by line, scored by character error rate; the status and time limit for degenerate, noisy or
 * oversized pictures; the package names reported when language models are absent; and a Failed
 * status when the helper cannot start or dies by a signal.
 */
#include "recognition/TextRecognizer.h"

#include "support/ScopedEnvironment.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

using recognition::RecognitionResult;
using recognition::RecognitionStatus;

// A new recognizer for each call, so no state passes between cases.
RecognitionResult recognize(const QImage& picture) {
    recognition::TextRecognizer recognizer(QStringLiteral(ZELCAP_OCR_HELPER));
    return recognizer.recognizeNow(picture);
}

// Lines of interface text as a window draws them.
QImage rendered(const QStringList& lines, int pixelSize, QColor ink, QColor paper) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    // Lines sit two pixel sizes apart with one spare line of height: three lines at 20 px give a
    // 480 x 160 picture with baselines at y 40, 80 and 120.
    const int lineHeight = pixelSize * 2;
    QImage picture(pixelSize * 24, lineHeight * (static_cast<int>(lines.size()) + 1),
                   QImage::Format_RGB32);
    picture.fill(paper);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(ink);
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(pixelSize, lineHeight * (i + 1), lines.at(i));
    }
    return picture;
}

// Edits to turn one text into the other, over its length: the character
// error rate.
double errorRate(const QString& got, const QString& expected) {
    // Compared as code points, so a character beyond the basic plane counts once rather than as
    // two UTF-16 units.
    const QList<uint> a = got.toUcs4();
    const QList<uint> b = expected.toUcs4();
    // Single-row edit distance: row[j] holds the distance from the first i characters of got to
    // the first j of expected, and diagonal keeps the previous row's value at j-1.
    std::vector<qsizetype> row(static_cast<std::size_t>(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) {
        row[static_cast<std::size_t>(j)] = j;
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto k = static_cast<std::size_t>(j);
            const qsizetype next =
                std::min({row[k] + 1, row[k - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = row[k];
            row[k] = next;
        }
    }
    // Divided by the expected length, at least 1 so an empty expectation does not divide by zero;
    // "abd" against "abc" gives 1/3.
    return static_cast<double>(row.back()) / static_cast<double>(std::max<qsizetype>(1, b.size()));
}

// Both ink polarities must read back as the same number of lines, with at most 3% character error,
// and with no spaces inside the all-Chinese first line.
TEST(TextRecognizer, InterfaceText_ChineseAndEnglishLinesReadBackAsLines) {
    const QStringList lines = {QStringLiteral("保存截图到文件夹"),
                               QStringLiteral("Copy and exit 123"),
                               QStringLiteral("复制退出，添加文字")};
    const struct {
        const char* name;
        QColor ink, paper;
    } cases[] = {{"dark on light", Qt::black, Qt::white},
                 {"light on dark", QColor(230, 230, 230), QColor(30, 30, 40)}};
    for (const auto& c : cases) {
        const RecognitionResult result = recognize(rendered(lines, 20, c.ink, c.paper));
        ASSERT_EQ(result.status, RecognitionStatus::Done) << c.name;
        const QStringList got = result.text.split(QChar(u'\n'));
        ASSERT_EQ(got.size(), lines.size()) << c.name << ": " << result.text.toStdString();
        EXPECT_LE(errorRate(result.text, lines.join(QChar(u'\n'))), 0.03)
            << c.name << ": " << result.text.toStdString();
        EXPECT_FALSE(got.at(0).contains(QChar(u' '))) << "spaces between Chinese characters";
    }
}

TEST(TextRecognizer, HostilePictures_EndInBoundedTimeWithoutText) {
    // Small: noise keeps the recogniser busy for seconds per 10,000 pixels.
    QImage noise(160, 120, QImage::Format_RGB32);
    // Fixed seed, so the noise picture is the same on every run.
    std::mt19937 random(5);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            // Opaque alpha with 24 random colour bits per pixel.
            line[x] = 0xff000000u | (random() & 0xffffffu);
        }
    }
    QImage flat(800, 600, QImage::Format_RGB32);
    flat.fill(Qt::white);
    const struct {
        const char* name;
        QImage picture;
        RecognitionStatus status;
    } cases[] = {
        {"one pixel", QImage(1, 1, QImage::Format_RGB32), RecognitionStatus::Done},
        {"one colour", flat, RecognitionStatus::Done},
        {"noise", noise, RecognitionStatus::Done},
        {"over the helper's limits", QImage(20000, 10, QImage::Format_Grayscale8),
         RecognitionStatus::TooLarge},
        {"nothing", QImage(), RecognitionStatus::Done},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const RecognitionResult result = recognize(c.picture);
        EXPECT_EQ(result.status, c.status) << c.name;
        // Every case, including the oversized one, must return before the recognizer's own time
        // limit.
        EXPECT_LT(clock.elapsed(), recognition::TextRecognizer::kTimeLimitMs) << c.name;
        // Noise may be read as stray characters, so only the other finished cases must give empty
        // text.
        if (c.status == RecognitionStatus::Done && std::string(c.name) != "noise") {
            EXPECT_TRUE(result.text.isEmpty()) << c.name << ": " << result.text.toStdString();
        }
    }
}

TEST(TextRecognizer, MissingModels_NameThePackagesToInstall) {
    QTemporaryDir empty;
    fakes::ScopedEnvironment environment;
    // An empty model folder, so neither language is found and both package names are reported,
    // space-separated.
    environment.set("TESSDATA_PREFIX", empty.path().toUtf8());
    const RecognitionResult result =
        recognize(rendered({QStringLiteral("你好")}, 20, Qt::black, Qt::white));
    EXPECT_EQ(result.status, RecognitionStatus::MissingLanguage);
    EXPECT_EQ(result.missingPackages, QStringLiteral("tesseract-ocr-chi-sim tesseract-ocr-eng"));
}

TEST(TextRecognizer, HelperMissingOrCrashing_IsAFailureNotACrash) {
    // A helper path that does not exist must give Failed rather than throw or abort.
    recognition::TextRecognizer missing(QStringLiteral("/nonexistent/zelcap-ocr"));
    EXPECT_EQ(missing.recognizeNow(QImage(10, 10, QImage::Format_RGB32)).status,
              RecognitionStatus::Failed);
    // A helper that dies by a signal, as one would on a hostile picture.
    QTemporaryDir dir;
    const QString crashing = dir.filePath(QStringLiteral("crash.sh"));
    QFile script(crashing);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script kills itself with SIGSEGV, so the helper ends by a signal instead of an exit
    // code.
    script.write("#!/bin/sh\nkill -SEGV $$\n");
    script.close();
    // Owner read and execute, so the script can be run as the helper.
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    recognition::TextRecognizer crash(crashing);
    EXPECT_EQ(crash.recognizeNow(QImage(10, 10, QImage::Format_RGB32)).status,
              RecognitionStatus::Failed);
}

} // namespace
