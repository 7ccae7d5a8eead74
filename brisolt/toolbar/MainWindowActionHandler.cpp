/*
 * Carries out the trade, limit, close and report buttons and the level menu through the toolbar
 * host. The constructor loads the remembered deal item from the main-window configuration file.
 * OnDealItemSelected remembers the item, writes the file and runs the item, and RunDealItem turns
 * an item into a call on the accounts client. Level choices come in through OnItemSelected, which
 * reads the level from the action's data, and go on to OnLevelSelected, which may refuse, ask
 * first or have the host change the level.
 */
#include "brisolt/toolbar/MainWindowActionHandler.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LevelForms.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/toolbar/ToolBarHost.h"
#include "common_data/Levels/Levels.h"
#include "common_data/settings/Settings.h"

#include <QAction>
#include <QFileInfo>

namespace Gui {

namespace {

// The settings child and value that hold the trade button's item in the configuration file.
const QString kOptions = QStringLiteral("ToolbarOptions");
const QString kSelectedItem = QStringLiteral("DealButtonSelectedItem");

} // namespace

MainWindowActionHandler::MainWindowActionHandler(brisolt::ToolBarHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_parent(parent)
{
    // Stays 0 when the file is missing, unreadable or fails to open.
    int stored = 0;
    const QString path = m_host.GetMainWindowConfigPath();
    const QFileInfo file(path);
    if (file.exists() && file.isReadable()) {
        Common::CSettingsIO document(Common::CSettings::DoNotCreate, QStringLiteral("File"));
        if (document.Open(path))
            stored = document.GetChild(kOptions).GetValue<int>(kSelectedItem, 0);
    }
    // Only the three deal items mean something; any other stored value is the default.
    if (stored < 0 || stored > 2)
        stored = 0;
    // m_selectedItem starts at 0, so a stored 0 emits no dealSelectedItemChanged; a stored 1 or 2
    // does.
    SetSelectedItem(stored);
}

int MainWindowActionHandler::GetCurrentItem()
{
    auto levels = m_host.GetLevelsManager();
    const intptr_t dealingWindow = m_host.Partners().dealingWindow;
    // With no levels manager or no dealing window handle, the trade button runs item 0. A
    // component that does not answer also gives 0, because the fallback is true.
    if (!levels || !dealingWindow || m_host.ComponentLevelProperty(dealingWindow, 0, 0, true))
        return 0;
    return m_selectedItem;
}

void MainWindowActionHandler::SetSelectedItem(int item)
{
    // Selecting the same item again emits nothing, so listeners react only to a real change.
    if (item == m_selectedItem)
        return;
    m_selectedItem = item;
    emit dealSelectedItemChanged();
}

void MainWindowActionHandler::RunDealItem(int item)
{
    dealing::Accounts* accounts = m_host.GetAccounts();
    if (!accounts)
        return;
    // With no accounts client, or with an item outside 0 to 2, nothing is sent.
    switch (item) {
    case 0:
    case 1:
        accounts->Trade();
        break;
    case 2:
        accounts->ChangePosition();
        break;
    default:
        break;
    }
}

void MainWindowActionHandler::OnTradeButton()
{
    RunDealItem(GetCurrentItem());
}

void MainWindowActionHandler::OnLimitButton()
{
    if (dealing::Accounts* accounts = m_host.GetAccounts())
        accounts->ChangeLimits();
}

void MainWindowActionHandler::OnCloseButton()
{
    if (dealing::Accounts* accounts = m_host.GetAccounts())
        accounts->ClosePosition();
}

void MainWindowActionHandler::OnReportButton()
{
    m_host.OpenDealingDialog(5);
}

void MainWindowActionHandler::OnItemSelected(QAction* action)
{
    if (!action)
        return;
    bool ok = false;
    // Actions whose data is not an integer are ignored, so only actions carrying a level number
    // reach OnLevelSelected.
    const int level = action->data().toInt(&ok);
    if (ok)
        OnLevelSelected(level);
}

void MainWindowActionHandler::OnDealItemSelected(int item)
{
    if (item == 0 || item == 1)
        SetSelectedItem(item);
    StoreSelectedItem();
    RunDealItem(item);
}

void MainWindowActionHandler::StoreSelectedItem()
{
    const QString path = m_host.GetMainWindowConfigPath();
    // Any failure to open or save is logged as a warning (level 4); the item then stays remembered
    // only in memory.
    Common::CSettingsIO document(Common::CSettings::CreateMissing, QStringLiteral("File"));
    if (!document.Open(path)) {
        m_host.WriteLog(4, QStringLiteral("Toolbar options could not be read from ") + path);
        return;
    }
    // The Version attribute is set to "1" only when it is absent, so an existing version is kept.
    if (!document.HasAttribute(QStringLiteral("Version")))
        document.SetAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    Common::CSettings options = document.GetChild(kOptions, false, Common::CSettings::CreateMissing);
    options.SetValue<int>(kSelectedItem, m_selectedItem);
    if (!document.Save())
        m_host.WriteLog(4, QStringLiteral("Toolbar options could not be written to ") + path);
}

void MainWindowActionHandler::OnLevelSelected(int level)
{
    // The form's result is ignored, and the level stays as it is.
    if (m_host.IsGameMode()) {
        auto* form = new FormMessage(m_host.Text("ma0900"), m_host.Text("ma0901"), m_host.Text("ma0902"),
                                     m_host.Links().GetSupportLink());
        QmlFormDialog dialog(m_host.MainWindowWidget(), form);
        execFormDialog(dialog);
        return;
    }
    auto levels = m_host.GetLevelsManager();
    // Without a levels manager this check is skipped and the change is requested anyway.
    if (levels && levels->GetLevel() == level)
        return;
    // The question comes before ChangeLevel, so a refusal leaves the level untouched.
    if (level == 5 && !m_host.ConfirmLevelFive())
        return;
    m_host.ChangeLevel(level);
}

} // namespace Gui
