// The accounts' desktops: each account keeps its desktop in "userdesktop.xml" of its own folder
// (folder 161/{account}). The desktop on screen is the logged-in account's: it is saved into that
// account's file only (3582, exit, Close Session), and loaded with the account's module
// properties at login.
#pragma once

#include <QString>

#include <functional>

class CModule;
class CXMLWorkData;

namespace brisolt {
class ModuleWindow;
}
namespace dealing {
class Accounts;
}

class AccountDesktops {
public:
    // window: the main window when there is one; applyProperties: every property holder validates
    // and applies the properties just read.
    AccountDesktops(CModule& module, const dealing::Accounts& accounts, std::function<brisolt::ModuleWindow*()> window,
                    std::function<void()> applyProperties);

    // Saves the desktop on screen into the logged-in account's file; nothing without one. Answers 0.
    int SaveCurrent();
    void SaveOf(const QString& accountName);
    // Loads the logged-in account's properties and desktop in one batch.
    void RestoreCurrent();
    void Load(const QString& accountName);
    // The account's desktop document alone, without its properties (the level-5 sheets' switch).
    void LoadDocument(const QString& accountName);

private:
    // Opens the account's "userdesktop.xml" in folder, lets act use its root with the window
    // (nothing without either) and writes the document back.
    void WithDocument(const QString& folder, const std::function<void(brisolt::ModuleWindow&, CXMLWorkData&)>& act);

    CModule& m_module;
    const dealing::Accounts& m_accounts;
    std::function<brisolt::ModuleWindow*()> m_window;
    std::function<void()> m_applyProperties;
};
