#include "platform/WindowInView.h"

#include "platform/SessionPlatform.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// How long a frame may go unanswered before the window counts as out of
// view even if Qt has not said so: well past the tenth of a second after
// which Qt's Wayland plugin marks such a window unexposed.
constexpr int kFrameAnswerLimitMs = 1000;

bool plainlyInView(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return window.isVisible() && !(window.windowState() & Qt::WindowMinimized) && handle &&
           handle->isExposed();
}

// Paints the window once and asks for the next frame. Qt's Wayland plugin
// hands that request over once the compositor answers the painted frame;
// left unanswered for 100 ms, it marks the window unexposed instead.
class FrameAnswerProbe final : public QObject {
public:
    FrameAnswerProbe(QWidget& window, std::function<void(bool)> answer)
        : QObject(window.windowHandle()), m_answer(std::move(answer)) {
        QWindow* handle = window.windowHandle();
        handle->installEventFilter(this);
        QTimer::singleShot(kFrameAnswerLimitMs, this, [this] { finish(false); });
        window.repaint();
        handle->requestUpdate();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        const auto* handle = static_cast<QWindow*>(parent());
        if (event->type() == QEvent::UpdateRequest) {
            finish(handle->isExposed());
        } else if ((event->type() == QEvent::Expose && !handle->isExposed()) ||
                   event->type() == QEvent::Hide) {
            finish(false);
        }
        return false;
    }

private:
    void finish(bool inView) {
        if (!m_answer) {
            return;
        }
        parent()->removeEventFilter(this);
        // Answered from the event loop, not from inside Qt's delivery of the
        // event that settled it: the answer may hide or show the window.
        QTimer::singleShot(0, parent(), [answer = std::move(m_answer), inView] { answer(inView); });
        m_answer = nullptr;
        deleteLater();
    }

    std::function<void(bool)> m_answer;
};

} // namespace

void askWindowInView(QWidget& window, std::function<void(bool inView)> answer) {
    // A minimise takes the focus away first, so a window with the focus is
    // not minimised.
    const bool shown = plainlyInView(window);
    if (sessionWindowing().reportsMinimise || !shown || window.isActiveWindow()) {
        answer(shown);
        return;
    }
    new FrameAnswerProbe(window, std::move(answer));
}

} // namespace platform
