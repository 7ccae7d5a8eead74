// brisolt::ActionsHost: what the component actions and the handler that feeds them need of the
// module: the bus (the trader level, the messages to the dealing window component), the lookup of
// that component, the window in which the chart's buttons are found by name, the toolbar's
// add-component menu and the component actions themselves. brisolt::ModuleActionsHost answers it
// from the module and its window; a test can hand them a host of its own.
#pragma once

class CCoreModuleWrapper;
class CModule;
class QMenu;
class QWidget;

namespace MainGui {
class ComponentActions;
}

namespace brisolt {

class ActionsHost {
public:
    virtual ~ActionsHost() = default;

    virtual CModule& Bus() = 0;
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;
    // The main window; null while there is none.
    virtual QWidget* WindowWidget() = 0;
    // The menu of the toolbar's add-component button; null while there is no toolbar or menu.
    virtual QMenu* AddComponentMenu() = 0;
    virtual MainGui::ComponentActions* GetComponentActions() = 0;
};

} // namespace brisolt
