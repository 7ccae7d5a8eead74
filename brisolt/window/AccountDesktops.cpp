/*
 * Saves and restores the desktop layout of the logged-in account in that account's folder.
 * SaveCurrent and RestoreCurrent take the account name from the accounts client. A restore first
 * loads the module's properties for the account and applies them through the callback, and only
 * then reads the desktop. Both directions open the user desktop file in the account folder and
 * pass its root to the window's desktop. The window is fetched through its callback at each use,
 * so a missing window only skips the work.
 */
#include "brisolt/window/AccountDesktops.h"

#include "brisolt/accounts/Accounts.h"
#include "brisolt/window/DesktopFile.h"
#include "brisolt/window/HomeDesktop.h"
#include "brisolt/window/ModuleWindow.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/ModuleWrappers.h"


AccountDesktops::AccountDesktops(CModule& module, const dealing::Accounts& accounts,
                                 std::function<brisolt::ModuleWindow*()> window, std::function<void()> applyProperties)
    : m_module(module), m_accounts(accounts), m_window(std::move(window)), m_applyProperties(std::move(applyProperties))
{
}

// Returns 0 on every path, whether or not anything was saved.
int AccountDesktops::SaveCurrent()
{
    // Only the logged-in account's desktop is the one on screen: other accounts keep theirs.
    if (!m_accounts.HasAccount())
        return 0;
    const QString name = m_accounts.AccountName();
    if (name.isEmpty())
        return 0;
    SaveOf(name);
    return 0;
}

void AccountDesktops::SaveOf(const QString& accountName)
{
    // An account name from the dealing module never leaves the accounts folder.
    const QString folder = levels::accountFolderPath(m_module, accountName);
    // An empty path means the account has no usable folder, and nothing is saved.
    if (folder.isEmpty())
        return;
    // The account's data is the user's alone, from its folder down.
    levels::keepFolderToOwner(folder);
    WithDocument(folder, [](brisolt::ModuleWindow& window, CXMLWorkData& root) { window.Desktop().SaveDesktop(root); });
}

void AccountDesktops::RestoreCurrent()
{
    const QString name = m_accounts.AccountName();
    if (name.isEmpty())
        return;
    // The guard covers both the property load and the desktop load.
    BatchUpdateGuard batch(m_module);
    Load(name);
}

void AccountDesktops::Load(const QString& accountName)
{
    // Properties are loaded and applied before the desktop document is read.
    levels::loadModuleProperties(m_module, false, accountName);
    m_applyProperties();
    LoadDocument(accountName);
}

void AccountDesktops::LoadDocument(const QString& accountName)
{
    const QString folder = levels::accountFolderPath(m_module, accountName);
    if (folder.isEmpty())
        return;
    WithDocument(folder, [](brisolt::ModuleWindow& window, CXMLWorkData& root) { window.Desktop().LoadDesktop(root); });
}

void AccountDesktops::WithDocument(const QString& folder, const std::function<void(brisolt::ModuleWindow&, CXMLWorkData&)>& act)
{
    DesktopFile file(m_module);
    file.OpenUserDesktop(folder);
    brisolt::ModuleWindow* window = m_window();
    // The action runs only when the file is open, a window exists and the file has a root; the
    // file is closed in every case.
    if (file.IsOpen() && window && file.Root())
        act(*window, *file.Root());
    file.Close();
}
