#include "app/DesktopNotices.h"

namespace app {

namespace {

platform::Notice addCommandLine(const QString& text) {
    return {text, kCaptureCommand, {}};
}

} // namespace

platform::Notice hotkeyNotice(platform::GlobalHotkey::GrabResult result) {
    using GrabResult = platform::GlobalHotkey::GrabResult;
    switch (result) {
    case GrabResult::Grabbed:
        return {};
    case GrabResult::HeldByOther:
        return {QStringLiteral("Home 键已被其他程序占用，无法启用截图。请关闭占用它的程序后再试。"),
                {},
                {}};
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

platform::Notice grabFailureNotice(platform::GrabFailure failure) {
    switch (failure) {
    case platform::GrabFailure::None:
    case platform::GrabFailure::Busy:
        // The grab under way opens its own overlay.
    case platform::GrabFailure::Cancelled:
        // The user gave the wait up, and knows.
        return {};
    case platform::GrabFailure::Refused:
        // The desktop's portal keeps the user's answer to its question in
        // the permission store, and no settings page of GNOME 43 shows it:
        // forgetting it is what lets the question come again.
        return {QStringLiteral("之前桌面询问是否允许截屏时选择了拒绝，桌面记住了这个回答，"
                               "因此无法截图。\n"
                               "点击“重新询问”让桌面忘掉这个回答；之后点击主窗口的“启用”，"
                               "桌面会再次询问，请选择允许。"),
                {},
                kAskAgain};
    case platform::GrabFailure::NoAnswer:
        return {QStringLiteral("桌面的截屏服务没有接受请求，无法截图。\n"
                               "请确认桌面门户（xdg-desktop-portal）在运行，然后再试。"),
                {},
                {}};
    case platform::GrabFailure::Failed:
        return {QStringLiteral("桌面的截屏服务出错，没有给出画面，无法截图。\n"
                               "这与权限无关：是该服务本身没有完成截屏。请稍后再试。"),
                {},
                {}};
    }
    return {};
}

QString forgetRefusalFailedNotice() {
    return QStringLiteral("无法让桌面忘掉之前的回答：桌面的权限存储没有应答。请稍后再试。");
}

} // namespace app
