/*
 * Builds the pinned windows' shared popup, whose one item closes the window menuTarget names.
 */
#include "app/PinnedWindowMenu.h"

#include "app/WindowLauncher.h"

#include <QMenu>

namespace app {

PinnedWindowMenu::PinnedWindowMenu(QObject* parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>()) {
    m_menu->setTitle(QStringLiteral("QA"));
    m_closeAction = m_menu->addAction(QStringLiteral("关闭(&C)"));
    connect(m_closeAction, &QAction::triggered, this, [] { closeMenuTarget(); });
}

// Defaulted here, where QMenu is a complete type, as unique_ptr needs for the delete.
PinnedWindowMenu::~PinnedWindowMenu() = default;

} // namespace app
