#include "app/DesktopNotices.h"

namespace app {

namespace {

QString addCommandLine(const QString& text) {
    return QStringLiteral("%1\n%2").arg(text, kCaptureCommand);
}

} // namespace

QString hotkeyNotice(platform::GlobalHotkey::GrabResult result) {
    using GrabResult = platform::GlobalHotkey::GrabResult;
    switch (result) {
    case GrabResult::Grabbed:
        return {};
    case GrabResult::HeldByOther:
        return QStringLiteral("Home 键已被其他程序占用，无法启用截图。请关闭占用它的程序后再试。");
    case GrabResult::Unavailable:
        // Desktops without a global key for clients still run commands from
        // their own keyboard settings.
        return addCommandLine(QStringLiteral("当前桌面不提供全局热键，无法启用截图。\n"
                                             "请在桌面的键盘快捷键设置中添加一个自定义快捷键，"
                                             "命令为："));
    case GrabResult::Declined:
        return addCommandLine(QStringLiteral("桌面的快捷键服务没有登记 Zelcap 的截图快捷键，"
                                             "截图保持关闭。\n"
                                             "可再点一次启用重试；也可在桌面的键盘快捷键设置中"
                                             "添加一个自定义快捷键，命令为："));
    case GrabResult::SentToSettings:
        // What was opened is the desktop's own page, with nothing of ours in
        // it: a command shortcut made there is what works.
        return addCommandLine(QStringLiteral("桌面没有登记 Zelcap 的截图快捷键，而是打开了它的"
                                             "快捷键设置（系统设置 → 快捷键），截图保持关闭。\n"
                                             "请在该页添加一个命令快捷键，命令为："));
    }
    return {};
}

QString grabFailureNotice(platform::GrabFailure failure) {
    switch (failure) {
    case platform::GrabFailure::None:
    case platform::GrabFailure::Busy:
        // The grab under way opens its own overlay.
    case platform::GrabFailure::Cancelled:
        // The user gave the wait up, and knows.
        return {};
    case platform::GrabFailure::Refused:
        return QStringLiteral("桌面不允许 Zelcap 截屏，无法截图。\n"
                              "请在桌面的隐私设置中允许应用截屏后再试"
                              "（GNOME 43：设置 → 隐私 → 截图）。");
    case platform::GrabFailure::NoAnswer:
        return QStringLiteral("桌面的截屏服务没有接受请求，无法截图。\n"
                              "请确认桌面门户（xdg-desktop-portal）在运行，然后再试。");
    case platform::GrabFailure::Failed:
        return QStringLiteral("桌面的截屏服务出错，没有给出画面，无法截图。\n"
                              "这与权限无关：是该服务本身没有完成截屏。请稍后再试。");
    }
    return {};
}

} // namespace app
