// brisolt::ToolBarHost: what the Home page's toolbar, its level menu and its action handler need:
// the bus (the levels manager, the fonts, the window component modules, the log), texts, the
// trader level's change, the dealing component's answers and dialogs, and the window's
// adding-component mode. brisolt::ModuleToolBarHost answers it from the module and its window; a
// test can hand the toolbar a host of its own.
#pragma once

#include <QString>

#include <cstdint>

class CCoreModuleWrapper;
class CModule;
class QWidget;

namespace dealing {
class Accounts;
}

namespace brisolt {

class ToolBarHost {
public:
    virtual ~ToolBarHost() = default;

    virtual CModule& Bus() = 0;
    // The text of a key in the current language.
    virtual QString Text(const char* key) = 0;
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;
    // The main window, the parent of the toolbar's forms; null while there is none.
    virtual QWidget* DialogParent() = 0;
    virtual bool IsGameMode() const = 0;
    // The broker's support address, offered by the game mode's "not supported" form.
    virtual QString SupportLink() const = 0;
    // The broker's MetaTrader 4 page, opened by the MT4 button.
    virtual QString Mt4Link() const = 0;
    // "<folder 151>/Temp/mainWindow.cfg": the remembered deal item.
    virtual QString GetMainWindowConfigPath() = 0;

    // The trader level: the window's change procedure (nothing without a window), and the
    // level-5 form's answer (true when the user agreed).
    virtual void ChangeLevel(int level) = 0;
    virtual bool ConfirmLevelFive() = 0;

    // The dealing window component's bus handle (its level properties); 0 while it is absent.
    virtual intptr_t DealingWindow() const = 0;
    // The accounts client, through which the trading requests go.
    virtual dealing::Accounts* GetAccounts() const = 0;
    // One of the dealing module's dialogs (16050).
    virtual bool OpenDealingDialog(int code) = 0;

    // The window's adding-component mode for a window component module's handle.
    virtual void StartAddingComponent(intptr_t kind) = 0;
    virtual void CancelAddingComponent() = 0;
};

} // namespace brisolt
