#include "app/pins/PinnedWindowMenu.h"

#include <QMenu>
#include <QWidget>

namespace app::pins {

PinnedWindowMenu::PinnedWindowMenu(QWidget& target) : m_target(target) {}

PinnedWindowMenu::~PinnedWindowMenu() = default;

void PinnedWindowMenu::popUp(const QPoint& globalPosition) {
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setTitle(QStringLiteral("QA"));
        m_closeAction = m_menu->addAction(QStringLiteral("关闭(&C)"));
        // Queued: the window owns this menu, so it closes (and deletes
        // itself) only once the menu's own click has returned.
        connect(m_closeAction, &QAction::triggered, this, [this] {
            QMetaObject::invokeMethod(&m_target, &QWidget::close, Qt::QueuedConnection);
        });
    }
    m_menu->exec(globalPosition);
}

} // namespace app::pins
