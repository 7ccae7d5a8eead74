// brisolt::ToolBarHost: what the Home page's toolbar, its level menu and its action handler need:
// texts and fonts, the trader level and its change, the window components the add-component menu
// offers, the dealing window component's level properties, the trading requests and dialogs of
// the dealing component, the window's adding-component mode, the broker's links and the log. The
// module's host (module/BrisoltHost.h) answers it, asking the main window where the answer is the
// window's; the tests' own is tests/FakeToolBarHost.h.
#pragma once

#include "brisolt/PartnerHandles.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class BrokerLinks;
class QWidget;

namespace dealing {
class Accounts;
}
namespace levels {
class LevelsManager;
}

namespace brisolt {

class ToolBarHost {
public:
    virtual ~ToolBarHost() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
    // The module's font of an element code; the default font while the module has no font model.
    virtual QFont Font(int elementCode) const = 0;
    // The interface language's name as the core has it ("Russian", "English", ...).
    virtual QString CurrentLanguage() = 0;
    // The main window, the parent of the toolbar's forms; null while there is none.
    virtual QWidget* MainWindowWidget() = 0;
    virtual bool IsGameMode() const = 0;
    // The broker's links: the support address offered by the game mode's "not supported" form,
    // the MetaTrader 4 page the MT4 button opens.
    virtual const BrokerLinks& Links() const = 0;
    // "<folder 151>/Temp/mainWindow.cfg": the remembered deal item.
    virtual QString GetMainWindowConfigPath() = 0;
    // A line of the module's log at the level (4 warning, 5 error).
    virtual void WriteLog(int level, const QString& text) = 0;

    // The levels service (the trader level and the module's level properties); null while the
    // module has none.
    virtual std::shared_ptr<levels::LevelsManager> GetLevelsManager() const = 0;
    // The trader level: the window's change procedure (nothing without a window), and the
    // level-5 question's answer (true when the user agreed).
    virtual void ChangeLevel(int level) = 0;
    virtual bool ConfirmLevelFive() = 0;

    // The partner components' handles: the dealing window component among them.
    virtual const PartnerHandles& Partners() const = 0;
    // 3210 to a component: a boolean property of its current trader level (the fallback when it
    // does not answer).
    virtual bool ComponentLevelProperty(intptr_t component, int group, int id, bool fallback) = 0;
    // The window components the core knows, and for one of them 5022 and 3238: its name (empty
    // when it names none) and whether it may be added to the desktop.
    virtual std::vector<intptr_t> WindowComponents() = 0;
    virtual QString ComponentName(intptr_t component) = 0;
    virtual bool IsComponentAddable(intptr_t component) = 0;
    // The accounts client, through which the trading requests go.
    virtual dealing::Accounts* GetAccounts() const = 0;
    // One of the dealing module's dialogs (16050).
    virtual bool OpenDealingDialog(int code) = 0;

    // The window's adding-component mode for a window component module's handle.
    virtual void StartAddingComponent(intptr_t kind) = 0;
    virtual void CancelAddingComponent() = 0;
};

} // namespace brisolt
