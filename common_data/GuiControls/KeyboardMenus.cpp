#include "common_data/GuiControls/KeyboardMenus.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace Gui {

QAction* firstMenuItem(const QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            return action;
    return nullptr;
}

void selectFirstMenuItem(QMenu& menu)
{
    if (menu.activeAction())
        return;
    if (QAction* first = firstMenuItem(menu))
        menu.setActiveAction(first);
}

void showMenuFromKeyboard(QToolButton& button)
{
    QMenu* menu = button.menu();
    if (!menu)
        return;
    // After the menu's own handlers of aboutToShow, which may mark an item of their own.
    const QMetaObject::Connection first = QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        selectFirstMenuItem(*menu);
    });
    // The menu runs its own loop while it is open; the button may be gone when it returns.
    button.showMenu();
    QObject::disconnect(first);
}

} // namespace Gui
