/*
 * A fake notification-area backend: it appends one text entry per icon, balloon and removal call
 * to calls, so tests can compare them in order. It also tracks whether the icon is shown, keeps
 * the menu it was given, and lets the test raise clicks through press.
 */
#pragma once

#include "platform/TrayBackend.h"

#include <QMenu>
#include <QStringList>

namespace fakes {

// Records what the program asks of the notification area.
class TrayBackend final : public platform::TrayBackend {
public:
    void showIcon(const QIcon&, const QString& tip) override {
        m_shown = true;
        // Only the tip is recorded, not the icon, e.g. "icon:Ready".
        calls << QStringLiteral("icon:") + tip;
    }
    void showBalloon(const QString& title, const QString& text,
                     platform::BalloonIcon icon) override {
        // Entries look like "balloon:Title|Text|warning".
        calls << QStringLiteral("balloon:%1|%2|%3").arg(title, text, iconName(icon));
    }
    void hideBalloon() override { calls << QStringLiteral("hide-balloon"); }
    void removeIcon() override {
        m_shown = false;
        calls << QStringLiteral("remove");
    }
    void setMenu(QMenu* shown) override { menu = shown; }
    bool isShown() const override { return m_shown; }
    // Setting hostRuns to false lets a test act out a desktop with no notification-area host.
    bool hostAvailable() const override { return hostRuns; }
    void press(platform::TrayClick click) { emit clicked(click); }

    QStringList calls;
    QMenu* menu = nullptr;
    bool hostRuns = true;

private:
    // None, and any value outside the listed ones, gives "none".
    static QString iconName(platform::BalloonIcon icon) {
        switch (icon) {
        case platform::BalloonIcon::Information:
            return QStringLiteral("information");
        case platform::BalloonIcon::Warning:
            return QStringLiteral("warning");
        case platform::BalloonIcon::Error:
            return QStringLiteral("error");
        case platform::BalloonIcon::None:
            break;
        }
        return QStringLiteral("none");
    }

    bool m_shown = false;
};

} // namespace fakes
