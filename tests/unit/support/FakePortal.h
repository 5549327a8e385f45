#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <optional>

namespace fakes {

// A session bus of the test's own, so nothing reaches the user's desktop. It
// starts no services on demand: a name nobody owns is simply missing, as on
// a desktop without that portal, and no real portal is ever started.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    bool isUp() const { return !m_address.isEmpty(); }
    // A new connection of its own name, as another process would have.
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

// A small stand-in for the desktop portal: the Screenshot and
// GlobalShortcuts interfaces, answering each request through its Response
// signal as the real one does, with the answers the test sets, and the
// permission store's screenshot table.
class FakePortal final : public QDBusVirtualObject {
    Q_OBJECT
public:
    // Response codes: 0 success, 1 refused, 2 other error; nothing: never answer.
    using Answer = std::optional<uint>;

    explicit FakePortal(QDBusConnection bus, bool offersShortcuts = true);
    ~FakePortal() override;

    Answer screenshotAnswer = 0u;
    QImage screenshot;
    Answer bindAnswer = 0u;
    // How the desktop treats the shortcuts it is given: in CreateSession's
    // options (KDE registers those and lists them in the answer), and in
    // BindShortcuts (KDE lists none: it opens its settings instead).
    bool sessionRegistersShortcuts = false;
    bool bindRegistersShortcuts = true;
    // The permission store's screenshot entry for unsandboxed programs
    // (app id ""): nothing when nobody was ever asked.
    std::optional<QStringList> screenshotPermission;

    // What was asked.
    std::vector<QVariantMap> screenshotOptions;
    std::vector<QVariantMap> boundShortcuts;   // each entry's properties, with "id" added
    std::vector<QVariantMap> sessionShortcuts; // likewise, given with CreateSession
    int bindRequests = 0;
    QStringList closedSessions;
    QStringList closedRequests;
    QString screenshotFile; // where the last picture was written

    // Answers the last Screenshot request now, as a desktop does when the
    // user answers its question (its screenshotAnswer was nothing).
    void answerScreenshot(uint response);

    // The desktop reports that the user pressed the shortcut.
    void activate(const QString& session, const QString& shortcut);
    QString lastSession() const { return m_lastSession; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QString requestPath(const QDBusMessage& message, const QVariantMap& options) const;
    void respond(const QString& request, Answer answer, const QVariantMap& results);
    bool handleShortcuts(const QDBusMessage& message, QDBusConnection& bus);
    void lookUpPermission(const QDBusMessage& message, QDBusConnection& bus);

    QDBusConnection m_bus;
    bool m_offersShortcuts;
    QTemporaryDir m_files;
    QString m_lastSession;
    QString m_lastScreenshotRequest;
    int m_shots = 0;
};

} // namespace fakes
