/*
 * Runs an action on a window's first expose by filtering its QWindow's events through a helper
 * that the QWindow owns; the helper removes itself and is deleted after that expose or after a
 * hide.
 */
#include "platform/WindowExposure.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Watches the window's own events: the filter sees an expose before the
// widget's window paints for it.
class ExposureWatch final : public QObject {
public:
    ExposureWatch(QWindow& handle, std::function<void()> action)
        : QObject(&handle), m_action(std::move(action)) {
        handle.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            finish();
        } else if (event->type() == QEvent::Expose &&
                   static_cast<QWindow*>(parent())->isExposed()) {
            // Moved out first: finish clears m_action and schedules deletion, so the action runs
            // from this local copy.
            const std::function<void()> action = std::move(m_action);
            finish();
            action();
        }
        // False lets the window still handle the expose and paint for it.
        return false;
    }

private:
    void finish() {
        parent()->removeEventFilter(this);
        m_action = nullptr;
        deleteLater();
    }

    std::function<void()> m_action;
};

} // namespace

void whenExposed(QWidget& window, std::function<void()> action) {
    QWindow* handle = window.windowHandle();
    if (!handle || handle->isExposed()) {
        action();
        return;
    }
    new ExposureWatch(*handle, std::move(action));
}

} // namespace platform
