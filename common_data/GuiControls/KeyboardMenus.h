// Menus opened from the keyboard. The keys land on the menu's first item at once, so that a screen
// reader reads an item and Return picks it without a Down first; a menu that marks an item of its
// own as it opens (the level menu marks the current level) keeps that one. GUI thread only.
#pragma once

class QAction;
class QMenu;
class QToolButton;

namespace Gui {

// The first item a user can pick: shown, enabled and not a separator; null when there is none.
QAction* firstMenuItem(const QMenu& menu);
// The first item becomes the menu's active one, unless the menu has an active item already.
void selectFirstMenuItem(QMenu& menu);
// Opens the button's menu as the keyboard does: its first item selected as it shows. Returns when
// the menu has closed, as QToolButton::showMenu does.
void showMenuFromKeyboard(QToolButton& button);

} // namespace Gui
