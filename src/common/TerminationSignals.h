#pragma once

#include <QObject>

class QSocketNotifier;

namespace common {

// SIGTERM, SIGINT and SIGHUP (a logout, a closed terminal, `kill`) would end
// the program on the spot, skipping what a normal exit does: the clipboard
// is handed to a clipboard manager or a keeper only from the event loop.
// While an object of this class lives, the first of them is turned into
// received(), delivered by the event loop of the thread that made it, so
// the program can quit the way its exit menu does.
//
// That orderly quit needs the event loop, and a hung loop never gets to
// it: the handler itself therefore gives each signal its default action
// back at once, so a second one ends the program, and ends it by the first
// signal when the quit has not finished within `grace` seconds. An orderly
// quit takes milliseconds; what it may wait on (a keeper, a clipboard
// manager) gives up by itself after five seconds.
// One object per process: the handlers are process-wide.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kGraceSeconds = 8;

    explicit TerminationSignals(unsigned graceSeconds = kGraceSeconds, QObject* parent = nullptr);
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
