#pragma once

#include <QObject>
#include <memory>

class QMenu;
class QAction;

namespace app {

// Carries the popup menu of the pinned windows, menu with its one item
// closeAction "关闭(&C)". It is never shown itself; one exists for the program,
// made the first time a pinned window opens its menu (see WindowLauncher).
class PinnedWindowMenu : public QObject {
    Q_OBJECT
public:
    explicit PinnedWindowMenu(QObject* parent = nullptr);
    ~PinnedWindowMenu() override;

    QMenu* menu() const { return m_menu.get(); }
    QAction* closeAction() const { return m_closeAction; }

private:
    // Parentless: a popup menu needs no owner window.
    std::unique_ptr<QMenu> m_menu;
    QAction* m_closeAction = nullptr;
};

} // namespace app
