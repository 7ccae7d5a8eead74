// brisolt::ActionsHost: what the component actions and the handler that feeds them need of the
// module: the trader level, the dealing window component as the core finds it and the user step
// it is told of (3581), the main window's chart buttons and the toolbar's add-component menu, and
// the component actions themselves. The module's host (module/BrisoltHost.h) answers it, asking the
// main window for its elements; the tests' own is tests/FakeActionsHost.h.
#pragma once

#include <cstdint>
#include <memory>

class QMenu;
class QWidget;

namespace levels {
class LevelsManager;
}
namespace MainGui {
class ComponentActions;
}

namespace brisolt {

class ActionsHost {
public:
    virtual ~ActionsHost() = default;

    // The levels service (the trader level); null while the module has none.
    virtual std::shared_ptr<levels::LevelsManager> GetLevelsManager() const = 0;
    // The dealing window component as the core finds it now (3001); 0 while it is not registered.
    virtual intptr_t FindDealingWindow() = 0;
    // 3581 to the dealing window component: the user step of the code.
    virtual void SendUserAction(intptr_t dealingWindow, int code) = 0;
    // The main window's interface element of a code (2 the chart's news button, 5 its candle
    // button); null while there is no such element.
    virtual QWidget* ElementWidget(int code) = 0;
    // The menu of the toolbar's add-component button; null while there is no toolbar or menu.
    virtual QMenu* AddComponentMenu() = 0;
    virtual MainGui::ComponentActions* GetComponentActions() = 0;
};

} // namespace brisolt
