/*
 * Turns a recognition's outcome into the Chinese sentence shown to the user, counting the copied
 * characters by code point.
 */
#include "recognition/RecognitionNotice.h"

namespace recognition {

qsizetype countedCharacters(const QString& text) {
    // toUcs4 counts a surrogate pair as one character; "你好\nab" gives 5 code points less 1 line
    // break, so 4.
    return text.toUcs4().size() - text.count(QChar(u'\n'));
}

QString recognitionUnderWayNotice() {
    return QStringLiteral("正在识别文字…");
}

QString noticeFor(const RecognitionResult& result) {
    switch (result.status) {
    case RecognitionStatus::Done:
        if (const qsizetype characters = countedCharacters(result.text); characters > 0) {
            return QStringLiteral("已复制 %1 个字符").arg(characters);
        }
        return QStringLiteral("没有识别到文字");
    case RecognitionStatus::MissingLanguage:
        return QStringLiteral("缺少文字识别的语言包，请安装 %1").arg(result.missingPackages);
    case RecognitionStatus::TooLarge:
        return QStringLiteral("区域太大，无法识别文字");
    case RecognitionStatus::TimedOut:
        return QStringLiteral("文字识别超时");
    case RecognitionStatus::Failed:
        // Failed shares the generic failure notice below.
        break;
    }
    return QStringLiteral("文字识别失败");
}

} // namespace recognition
