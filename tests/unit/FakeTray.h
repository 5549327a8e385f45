/*
 * A fake notification-area backend for tests. It appends one string per request to calls, in
 * order, and tracks whether the icon is shown. A test can set whether a tray host runs and can
 * emit a mouse message through press.
 */
#pragma once

#include "platform/TrayBackend.h"

#include <QStringList>

namespace fakes {

// Records what the program asks of the notification area.
class TrayBackend final : public platform::TrayBackend {
public:
    void showIcon(const QIcon&, const QString& tip) override {
        m_shown = true;
        calls << QStringLiteral("icon:") + tip;
    }
    void showBalloon(const QString& title, const QString& text, int flags) override {
        // Recorded as "balloon:title|text|flags", so a test can match all three in one string.
        calls << QStringLiteral("balloon:%1|%2|%3").arg(title, text).arg(flags);
    }
    void hideBalloon() override { calls << QStringLiteral("hide-balloon"); }
    void removeIcon() override {
        m_shown = false;
        calls << QStringLiteral("remove");
    }
    bool isShown() const override { return m_shown; }
    bool hostAvailable() const override { return hostRuns; }
    // Tests pass platform::TrayClick values, which stand in for the host's click messages.
    void press(int message) { emit mouseMessage(message); }

    QStringList calls;
    bool hostRuns = true;

private:
    bool m_shown = false;
};

} // namespace fakes
