#pragma once

#include <QObject>

class QSocketNotifier;

namespace common {

// SIGTERM, SIGINT and SIGHUP (a logout, a closed terminal, `kill`) would end
// the program on the spot, skipping what a normal exit does: the clipboard
// is handed to a clipboard manager or a keeper only from the event loop.
// While an object of this class lives, each of them is turned into
// received(), delivered by the event loop of the thread that made it, so
// the program can quit the way its exit menu does. A second signal after
// the first ends the program at once, in case that orderly exit hangs.
// One object per process: the handlers are process-wide.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace common
