// brisolt::WindowHost: what the main window, its menus, status bar and level change need of the
// module: the bus and texts, the account and its restrictions, the tips and message clients, the
// settings window, the Home page, and the hosts of the other parts the window builds (the login
// and About forms, the information tabs, the small forms' texts). The calls it shares with ModuleHost mean
// the same (described there); brisolt::BrisoltHost answers both.
#pragma once

#include <QString>

#include <memory>

class BrokerLinks;
class CCoreModuleWrapper;
class CModule;
class CTranslateManager;
class QWidget;

namespace brisolt {
class AboutFormHost;
class FormTexts;
class LoginFormHost;
class TabHost;
class WindowView;
}
namespace dealing {
class Accounts;
}
namespace Gui {
class MainTabPage;
}
namespace Msg {
class MessageStorageClient;
class MessageWindowClient;
class TipsWindowClient;
}
namespace MsgGui {
class BaseTipsManager;
}

namespace brisolt {

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // (as in ModuleHost)
    virtual CModule& Bus() = 0;
    virtual QString Text(const char* key) = 0;
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;
    virtual const BrokerLinks& Links() const = 0;
    virtual WindowView* Window() const = 0;
    virtual CTranslateManager* GetTranslateManager() const = 0;
    virtual bool IsGameMode() const = 0;
    virtual dealing::Accounts* GetAccounts() const = 0;
    virtual bool HasAccount() const = 0;
    virtual QString GetCurrentAccountName() const = 0;
    virtual int SaveAccountDesktop() = 0;
    virtual void EmitHighlightActiveInstrument(const QString& name) = 0;
    virtual bool OpenDealingDialog(int code) = 0;

    virtual bool IsAccountTypeOne() const = 0;
    // 16049: the restriction flag of the current account.
    virtual bool GetRestriction() = 0;
    // 16064: true only when the dealing module answers 0 and writes a non-zero byte.
    virtual bool ConfirmClose() = 0;

    // Hides the tip windows through the tips manager (nothing before 3004).
    virtual void HideTipWindows() = 0;
    virtual std::weak_ptr<Msg::TipsWindowClient> GetTipsWindowClient() const = 0;
    virtual std::weak_ptr<Msg::MessageWindowClient> GetMessageWindowClient() const = 0;
    virtual std::weak_ptr<MsgGui::BaseTipsManager> GetTipsManager() const = 0;
    virtual Msg::MessageStorageClient* GetMessageStorageClient() const = 0;

    // The settings window over the parent, window-modal, run until it closes.
    virtual void ShowSettingsWindow(QWidget* parent) = 0;

    // The Home page over its own host, and the hosts of the other parts the window builds, each
    // answered from the module.
    virtual Gui::MainTabPage* MakeHomePage(QWidget* parent) = 0;
    virtual std::unique_ptr<LoginFormHost> MakeLoginFormHost() = 0;
    virtual std::unique_ptr<AboutFormHost> MakeAboutFormHost() = 0;
    virtual std::unique_ptr<TabHost> MakeTabHost() = 0;
    virtual std::unique_ptr<FormTexts> MakeFormTexts() = 0;
};

} // namespace brisolt
