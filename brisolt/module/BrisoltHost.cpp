// Brisolt as the host of its parts (module/ModuleHost.h, module/WindowHost.h): mostly the state
// the module keeps, handed out; the few calls that do more than that say so.
#include "brisolt/module/BrisoltState.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/module/HomeDesktop.h"
#include "brisolt/module/ModuleSettingsHost.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/settings/SettingsWindow.h"
#include "common_data/Levels/Levels.h"
#include "common_data/translate/TranslateManager.h"

#include <QPointer>

using brisolt::WaitCursorGuard;

// ---- host implementation (ModuleHost) ----------------------------------------------------------

CModule& Brisolt::Bus()
{
    return *this;
}

CCoreModuleWrapper* Brisolt::GetCoreWrapper()
{
    return &d->core;
}

const BrokerLinks& Brisolt::Links() const
{
    return *d->links;
}

brisolt::WindowView* Brisolt::Window() const
{
    return d->mainWindow.get();
}

brisolt::ModuleWindow* Brisolt::MainWindow() const
{
    return d->mainWindow.get();
}

const brisolt::PartnerHandles& Brisolt::Partners() const
{
    return d->partners;
}

Common::InstrumentPtr Brisolt::FindInstrument(const QString& name) const
{
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    return storage ? storage->FindByName(name) : nullptr;
}

void Brisolt::ShowInstrumentsInWindow()
{
    WaitCursorGuard wait;
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    if (storage && d->mainWindow)
        for (const auto& instrument : storage->Instruments())
            if (instrument)
                d->mainWindow->Desktop().AddInstrument(instrument->GetId(), *instrument);
    d->instrumentsShown = true;
}

void Brisolt::EmitHighlightActiveInstrument(const QString& name)
{
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    const auto instrument = storage ? storage->FindByName(name) : nullptr;
    if (!instrument)
        return;
    d->core.FireHighlightActiveInstrument(d->highlightEvent, instrument->GetName());
}

std::weak_ptr<MainGui::HighlightManager> Brisolt::GetHighlightManager() const
{
    return d->highlightManager;
}

Brisolt::ComponentActions* Brisolt::GetComponentActions() const
{
    return d->componentActions.get();
}

QString Brisolt::GetCurrentAccountName() const
{
    return d->accounts->AccountName();
}

int Brisolt::SaveAccountDesktop()
{
    return d->desktops->SaveCurrent();
}

void Brisolt::LoadAccountDesktopDocument(const QString& accountName)
{
    d->desktops->LoadDocument(accountName);
}

void Brisolt::SetDealButtonsEnabled(bool enabled)
{
    if (d->mainWindow)
        d->mainWindow->SetDealButtonsEnabled(enabled);
}

bool Brisolt::OpenDealingDialog(int code)
{
    if (d->accounts->OpenDialog(code))
        return true;
    // Nobody took the request: the user learns why nothing opens.
    Gui::showMessageForm(d->mainWindow ? d->mainWindow->Widget() : nullptr, Text("ma0004"), Text("ma0591"));
    return false;
}

// ---- host implementation (WindowHost) ----------------------------------------------------------

CTranslateManager* Brisolt::GetTranslateManager() const
{
    return dynamic_cast<CTranslateManager*>(FindService(SERVICE_TRANSLATE).get());
}

bool Brisolt::IsGameMode() const
{
    return d->gameMode;
}

main::MainModuleProperties* Brisolt::GetMainModuleProperties() const
{
    return main::mainModuleProperties(*this);
}

QString Brisolt::GetMainWindowConfigPath()
{
    return d->core.GetFolderPath(brisolt::FOLDER_MAIN_SETTINGS) + QStringLiteral("/Temp/mainWindow.cfg");
}

dealing::Accounts* Brisolt::GetAccounts() const
{
    return d->accounts.get();
}

bool Brisolt::HasAccount() const
{
    return d->accounts->HasAccount();
}

bool Brisolt::IsAccountTypeOne() const
{
    return d->accounts->IsAccountTypeOne();
}

bool Brisolt::GetRestriction()
{
    return d->accounts->GetRestriction();
}

bool Brisolt::ConfirmClose()
{
    uint8_t answer = 0;
    IdsModuleWrapper dealing(*this);
    return dealing.ConfirmClose(GetCurrentAccountId(), &answer) && answer != 0;
}

MainGui::LoginStore* Brisolt::GetLoginStore() const
{
    return d->loginStore.get();
}

void Brisolt::HideTipWindows()
{
    if (d->tipsManager)
        d->tipsManager->HideTips();
}

std::weak_ptr<Msg::TipsWindowClient> Brisolt::GetTipsWindowClient() const
{
    return d->tipsClient;
}

std::weak_ptr<Msg::MessageWindowClient> Brisolt::GetMessageWindowClient() const
{
    return d->messageWindowClient;
}

std::weak_ptr<MsgGui::BaseTipsManager> Brisolt::GetTipsManager() const
{
    return d->tipsManager;
}

Msg::MessageStorageClient* Brisolt::GetMessageStorageClient() const
{
    return d->messageStorage.get();
}

void Brisolt::ShowSettingsWindow(QWidget* parent)
{
    QPointer<Gui::QmlFormDialog> dialog =
        Gui::SettingsWindow::CreateDialog(std::make_unique<brisolt::ModuleSettingsHost>(*this), parent);
    dialog->setWindowModality(Qt::WindowModal);
    Gui::execFormDialog(*dialog);
    if (dialog)
        dialog->deleteLater();
}

void Brisolt::SaveAllProperties(bool accountFileFirst)
{
    d->proxy->Store();
    // The per-account file is the logged-in account's; with nobody logged in the module
    // properties hold only defaults and no account's file is touched.
    const bool account = d->accounts->HasAccount();
    if (account && accountFileFirst)
        levels::saveModuleProperties(*this, false, GetCurrentAccountName());
    levels::saveModuleProperties(*this, true);
    if (account && !accountFileFirst)
        levels::saveModuleProperties(*this, false, GetCurrentAccountName());
}
