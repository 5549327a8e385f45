#pragma once

#include "instance/InstanceChannel.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

namespace instance {

// Holds the requests of later starts that arrive while this one is still
// starting, and hands them on once open() is called. The channel listens
// before the start-up version check, whose box runs an event loop of its
// own: a second start or `zelcap --capture` then is received at once, but
// there is no main window yet to raise or to capture from.
// At most one raise and one capture are held (a raise keeps the latest
// token), handed on in the order they first arrived. Every edit and clipboard
// handover is held, since each names a file of its own that would otherwise
// be lost; they follow in the order they came. Once open, requests pass
// straight through.
class StartupRequestGate final : public QObject {
    Q_OBJECT
public:
    explicit StartupRequestGate(InstanceChannel& channel, QObject* parent = nullptr);

    void open();

signals:
    void requested(InstanceRequest request, const QString& argument);

private:
    void hold(InstanceRequest request, const QString& argument);

    bool m_open = false;
    std::optional<QString> m_raise; // the token of a held raise
    bool m_capture = false;
    bool m_captureFirst = false;
    QList<QPair<InstanceRequest, QString>> m_withFiles; // edits and clipboard handovers
};

} // namespace instance
