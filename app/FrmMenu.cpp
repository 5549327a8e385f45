/*
 * Builds a parentless QMenu titled QA with a single close action; triggering that action runs
 * QExits_Click, which calls CloseMenuTarget.
 */
#include "app/FrmMenu.h"

#include "app/ModConfig.h"

#include <QMenu>

namespace app {

FrmMenu::FrmMenu(QObject* parent) : QObject(parent), m_jtMenu(std::make_unique<QMenu>()) {
    m_jtMenu->setTitle(QStringLiteral("QA"));
    m_qExits = m_jtMenu->addAction(QStringLiteral("关闭(&C)"));
    connect(m_qExits, &QAction::triggered, this, &FrmMenu::QExits_Click);
}

FrmMenu::~FrmMenu() = default;

void FrmMenu::QExits_Click() {
    CloseMenuTarget();
}

} // namespace app
