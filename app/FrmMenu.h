#pragma once

#include <QObject>
#include <memory>

class QMenu;
class QAction;

namespace app {

// Carries the popup menu of the pinned windows, JTMenu with its one item
// QExits "关闭(&C)". It is never shown itself; one exists for the program,
// made the first time a pinned window opens its menu (see ModConfig).
class FrmMenu : public QObject {
    Q_OBJECT
public:
    explicit FrmMenu(QObject* parent = nullptr);
    ~FrmMenu() override;

    QMenu* JTMenu() const { return m_jtMenu.get(); }
    QAction* QExits() const { return m_qExits; }

private:
    void QExits_Click();

    // Parentless: a popup menu needs no owner window.
    std::unique_ptr<QMenu> m_jtMenu;
    QAction* m_qExits = nullptr;
};

} // namespace app
