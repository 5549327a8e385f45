#include "common/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

namespace common {

void processPendingEvents() {
    // Posted events first (deferred deletes excluded by Qt), then whatever the
    // window system has queued, so that pending repaints have reached the screen.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void sleepMs(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace common
