#include "platform/wayland/FocusedOutputProbe.h"

#include "common/LogCategories.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <vector>

namespace platform::wayland {

namespace {

// A transparent one-pixel window.
class ProbeWindow final : public QRasterWindow {
public:
    explicit ProbeWindow(QScreen* assumed) {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        QSurfaceFormat format = this->format();
        format.setAlphaBufferSize(8);
        setFormat(format);
        // A fixed size: tiling compositors float such windows instead of
        // rearranging the user's tiles for a moment.
        setMinimumSize(QSize(1, 1));
        setMaximumSize(QSize(1, 1));
        // Qt puts a window on the screen its position lies on: the position
        // keeps the assumed screen (the compositor ignores it).
        setGeometry(QRect(assumed->geometry().topLeft(), QSize(1, 1)));
        setScreen(assumed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
    }
};

} // namespace

QString probeFocusedOutput(int timeoutMs) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
        return {};
    }
    // Qt tells a window's output only when it differs from the screen the
    // window had: a probe the compositor puts on the screen it was given
    // says nothing. Two probes, each assuming another screen, are both put
    // where the user works, and at least one of them moves and says where.
    QEventLoop loop;
    QString found;
    std::vector<std::unique_ptr<ProbeWindow>> probes;
    for (QScreen* assumed : {screens.at(0), screens.at(1)}) {
        auto probe = std::make_unique<ProbeWindow>(assumed);
        QObject::connect(probe.get(), &QWindow::screenChanged, &loop,
                         [&, window = probe.get()](QScreen* entered) {
                             // Only the compositor's word counts: it comes once the probe
                             // shows, never before.
                             if (entered && found.isEmpty() && window->isExposed()) {
                                 found = entered->name();
                                 loop.quit();
                             }
                         });
        probes.push_back(std::move(probe));
    }
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    for (auto& probe : probes) {
        probe->show();
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    for (auto& probe : probes) {
        probe->hide();
    }
    if (found.isEmpty()) {
        qCWarning(lcGrab) << "the compositor did not tell where it showed the output probe";
    }
    return found;
}

} // namespace platform::wayland
