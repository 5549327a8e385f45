#pragma once

#include <QObject>
#include <QPoint>
#include <memory>

class QMenu;
class QAction;
class QWidget;

namespace app::pins {

// A pinned window's popup menu, with its one item closeAction "关闭(&C)",
// which closes the window the menu belongs to. Each pinned window holds its
// own, so the item can only ever close the window it was opened on; the menu
// itself is made at the first right press.
class PinnedWindowMenu : public QObject {
    Q_OBJECT
public:
    explicit PinnedWindowMenu(QWidget& target);
    ~PinnedWindowMenu() override;

    // Shows the menu at `globalPosition` and returns once it is closed.
    void popUp(const QPoint& globalPosition);

    // Null until the menu first opens.
    QMenu* menu() const { return m_menu.get(); }
    QAction* closeAction() const { return m_closeAction; }

private:
    QWidget& m_target;
    // Parentless: a popup menu needs no owner window.
    std::unique_ptr<QMenu> m_menu;
    QAction* m_closeAction = nullptr;
};

} // namespace app::pins
