// The module as the host of its parts (module/BrisoltHost.h).
#include "brisolt/module/BrisoltHost.h"

#include "brisolt/module/BrisoltState.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/HomeDesktop.h"
#include "brisolt/module/ModuleAboutFormHost.h"
#include "brisolt/module/ModuleFormTexts.h"
#include "brisolt/module/ModuleFrameHost.h"
#include "brisolt/module/ModuleLoginFormHost.h"
#include "brisolt/module/ModuleSettingsHost.h"
#include "brisolt/module/ModuleTabHost.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/settings/SettingsWindow.h"
#include "common_data/Levels/Levels.h"
#include "common_data/translate/TranslateManager.h"

#include <QPointer>

namespace brisolt {

// ---- host implementation (ModuleHost) ----------------------------------------------------------

CModule& BrisoltHost::Bus()
{
    return d.self;
}

QString BrisoltHost::Text(const char* key)
{
    const QString translated = d.self.Translate(key);
    if (translated != QLatin1String(key))
        return translated;
    for (const auto& [id, text] : Brisolt::DefaultTexts()) {
        if (qstrcmp(id, key) == 0)
            return QString::fromLatin1(text);
    }
    return translated;
}

CCoreModuleWrapper* BrisoltHost::GetCoreWrapper()
{
    return &d.core;
}

const BrokerLinks& BrisoltHost::Links() const
{
    return *d.links;
}

WindowView* BrisoltHost::Window() const
{
    return d.mainWindow.get();
}

const PartnerHandles& BrisoltHost::Partners() const
{
    return d.partners;
}

Common::InstrumentPtr BrisoltHost::FindInstrument(const QString& name) const
{
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(d.self.FindService(SERVICE_INSTRUMENTS));
    return storage ? storage->FindByName(name) : nullptr;
}

void BrisoltHost::ShowInstrumentsInWindow()
{
    WaitCursorGuard wait;
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(d.self.FindService(SERVICE_INSTRUMENTS));
    if (storage && d.mainWindow)
        for (const auto& instrument : storage->Instruments())
            if (instrument)
                d.mainWindow->Desktop().AddInstrument(instrument->GetId(), *instrument);
    d.instrumentsShown = true;
}

void BrisoltHost::EmitHighlightActiveInstrument(const QString& name)
{
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(d.self.FindService(SERVICE_INSTRUMENTS));
    const auto instrument = storage ? storage->FindByName(name) : nullptr;
    if (!instrument)
        return;
    d.core.FireHighlightActiveInstrument(d.highlightEvent, instrument->GetName());
}

std::weak_ptr<MainGui::HighlightManager> BrisoltHost::GetHighlightManager() const
{
    return d.highlightManager;
}

MainGui::ComponentActions* BrisoltHost::GetComponentActions() const
{
    return d.componentActions.get();
}

QString BrisoltHost::GetCurrentAccountName() const
{
    return d.accounts->AccountName();
}

int BrisoltHost::SaveAccountDesktop()
{
    return d.desktops->SaveCurrent();
}

void BrisoltHost::LoadAccountDesktopDocument(const QString& accountName)
{
    d.desktops->LoadDocument(accountName);
}

void BrisoltHost::SetDealButtonsEnabled(bool enabled)
{
    if (d.mainWindow)
        d.mainWindow->SetDealButtonsEnabled(enabled);
}

bool BrisoltHost::OpenDealingDialog(int code)
{
    if (d.accounts->OpenDialog(code))
        return true;
    // Nobody took the request: the user learns why nothing opens.
    Gui::showMessageForm(d.mainWindow ? d.mainWindow->Widget() : nullptr, Text("ma0004"), Text("ma0591"));
    return false;
}

// ---- host implementation (WindowHost) ----------------------------------------------------------

CTranslateManager* BrisoltHost::GetTranslateManager() const
{
    return dynamic_cast<CTranslateManager*>(d.self.FindService(SERVICE_TRANSLATE).get());
}

bool BrisoltHost::IsGameMode() const
{
    return d.gameMode;
}

main::MainModuleProperties* BrisoltHost::GetMainModuleProperties() const
{
    return main::mainModuleProperties(d.self);
}

QString BrisoltHost::GetMainWindowConfigPath()
{
    return d.core.GetFolderPath(brisolt::FOLDER_MAIN_SETTINGS) + QStringLiteral("/Temp/mainWindow.cfg");
}

dealing::Accounts* BrisoltHost::GetAccounts() const
{
    return d.accounts.get();
}

bool BrisoltHost::HasAccount() const
{
    return d.accounts->HasAccount();
}

bool BrisoltHost::IsAccountTypeOne() const
{
    return d.accounts->IsAccountTypeOne();
}

bool BrisoltHost::GetRestriction()
{
    return d.accounts->GetRestriction();
}

bool BrisoltHost::ConfirmClose()
{
    uint8_t answer = 0;
    IdsModuleWrapper dealing(d.self);
    return dealing.ConfirmClose(d.self.GetCurrentAccountId(), &answer) && answer != 0;
}

MainGui::LoginStore* BrisoltHost::GetLoginStore() const
{
    return d.loginStore.get();
}

void BrisoltHost::HideTipWindows()
{
    if (d.tipsManager)
        d.tipsManager->HideTips();
}

std::weak_ptr<Msg::TipsWindowClient> BrisoltHost::GetTipsWindowClient() const
{
    return d.tipsClient;
}

std::weak_ptr<Msg::MessageWindowClient> BrisoltHost::GetMessageWindowClient() const
{
    return d.messageWindowClient;
}

std::weak_ptr<MsgGui::BaseTipsManager> BrisoltHost::GetTipsManager() const
{
    return d.tipsManager;
}

Msg::MessageStorageClient* BrisoltHost::GetMessageStorageClient() const
{
    return d.messageStorage.get();
}

void BrisoltHost::ShowSettingsWindow(QWidget* parent)
{
    QPointer<Gui::QmlFormDialog> dialog =
        Gui::SettingsWindow::CreateDialog(std::make_unique<brisolt::ModuleSettingsHost>(*this), parent);
    dialog->setWindowModality(Qt::WindowModal);
    Gui::execFormDialog(*dialog);
    if (dialog)
        dialog->deleteLater();
}

void BrisoltHost::SaveAllProperties(bool accountFileFirst)
{
    d.proxy->Store();
    // The per-account file is the logged-in account's; with nobody logged in the module
    // properties hold only defaults and no account's file is touched.
    const bool account = d.accounts->HasAccount();
    if (account && accountFileFirst)
        levels::saveModuleProperties(d.self, false, GetCurrentAccountName());
    levels::saveModuleProperties(d.self, true);
    if (account && !accountFileFirst)
        levels::saveModuleProperties(d.self, false, GetCurrentAccountName());
}

Gui::MainTabPage* BrisoltHost::MakeHomePage(QWidget* parent)
{
    return new Gui::MainTabPage(std::make_unique<ModuleFrameHost>(*this), parent);
}

std::unique_ptr<LoginFormHost> BrisoltHost::MakeLoginFormHost()
{
    return std::make_unique<ModuleLoginFormHost>(*this);
}

std::unique_ptr<AboutFormHost> BrisoltHost::MakeAboutFormHost()
{
    return std::make_unique<ModuleAboutFormHost>(*this);
}

std::unique_ptr<TabHost> BrisoltHost::MakeTabHost()
{
    return std::make_unique<ModuleTabHost>(*this);
}

std::unique_ptr<FormTexts> BrisoltHost::MakeFormTexts()
{
    return std::make_unique<ModuleFormTexts>(*this);
}

} // namespace brisolt
