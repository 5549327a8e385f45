#include "net/VersionCheck.h"

#include "common/LogCategories.h"
#include "net/HttpClient.h"
#include "net/VersionTitle.h"

namespace net {

namespace {
// Read size of the update page's download.
constexpr int kReadChunk = 2048;
constexpr int kVersionPageTotalMs = 15000;
constexpr qint64 kVersionPageMaxBytes = 1024 * 1024;
constexpr int kShownVersionLength = 64;
} // namespace

HttpLimits versionPageLimits() {
    HttpLimits limits;
    limits.totalTimeoutMs = kVersionPageTotalMs;
    limits.maxBodyBytes = kVersionPageMaxBytes;
    return limits;
}

QString shownVersion(const QString& published) {
    // Counted in characters, so a character outside the basic plane (two
    // UTF-16 units) is kept whole or left out whole.
    qsizetype end = 0;
    for (int characters = 0; end < published.size() && characters < kShownVersionLength;
         ++characters) {
        const bool pair = published.at(end).isHighSurrogate() && end + 1 < published.size() &&
                          published.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return published.left(end);
}

QString builtInVersion() {
    return QStringLiteral(ZELCAP_VERSION);
}

QString updatePageUrl() {
    // This environment variable is only for testing purposes: tests point the
    // program at a page of their own. The program itself has the page it was
    // built with, if any (the ZELCAP_UPDATE_URL build setting).
    const QString override = qEnvironmentVariable("ZELCAP_UPDATE_URL");
    return override.isEmpty() ? QStringLiteral(ZELCAP_UPDATE_URL) : override;
}

void checkVersion(platform::MessageBoxes& messages, const QString& url,
                  const HttpSessionOpener& internet) {
    if (url.isEmpty()) {
        return;
    }
    const QString title = QStringLiteral("系统提示");
    std::optional<QString> published;
    try {
        const QString page = bytesToText(httpGet(url, kReadChunk, internet), "UTF-8");
        if (const std::optional<QString> heading = pageTitle(page)) {
            published = publishedVersion(*heading);
        }
    } catch (const std::exception&) {
        published.reset();
    }
    if (!published) {
        qCWarning(lcNet) << "no published version could be read from" << url;
        messages.show(QStringLiteral("获取服务器版本号失败..."), platform::MessageIcon::Stop,
                      title);
    } else if (*published != builtInVersion()) {
        messages.show(QStringLiteral("发现新版本[") + shownVersion(*published) +
                          QStringLiteral("],请您及时更新！"),
                      platform::MessageIcon::Question, title);
    }
}

} // namespace net
