// brisolt::WindowHost: what the main window and its helpers (the menu bar, the status bar, the
// level change, the exit, the tips opening, the information tabs) need of the module: texts, the
// log, the clock, the levels and properties services, the messages the window sends to the core,
// the account and its restrictions, the tips and message clients, the settings window, the Home
// page, the hosts of the other parts the window builds (the login and About forms, the
// information tabs, the small forms' texts), and the helpers of the module object the window
// uses (the desktop file, the level polls, the account's folder), which the module makes.
// brisolt::BrisoltHost answers it and those hosts; a call it shares with them means the same and
// has one answer.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class BrokerLinks;
class CTranslateManager;
class DesktopFile;
class QDateTime;
class QWidget;

namespace brisolt {
class AboutFormHost;
class FormTexts;
class LoginFormHost;
class TabHost;
}
namespace dealing {
class Accounts;
}
namespace Gui {
class MainTabPage;
}
namespace levels {
class LevelsManager;
class PropertyManager;
}
namespace Levels {
class Checker;
class ProcessChecker;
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

    // ---- texts, the log and the clock ----
    // The text of a key in the current language; the English default when no translation is
    // known.
    virtual QString Text(const char* key) const = 0;
    virtual CTranslateManager* GetTranslateManager() const = 0;
    // A line of the module's log at the level (4 warning, 5 error).
    virtual void WriteLog(int level, const QString& text) = 0;
    // The time written in the format of a key ("dd.MM.yyyy", "hh:mm:ss") as the current language
    // has it, by the core's formatter (Qt's own before the core has given one).
    virtual QString FormatDateTime(const QDateTime& time, const char* formatKey) = 0;
    // Seconds the user's zone is ahead of UTC: the program itself runs on UTC.
    virtual int LocalTimeOffset() const = 0;
    // The broker's links and banner flag (read at start).
    virtual const BrokerLinks& Links() const = 0;
    virtual bool IsGameMode() const = 0;

    // ---- the module's services ----
    // The levels service (the trader level and the main module's level properties); null while
    // the module has none.
    virtual std::shared_ptr<levels::LevelsManager> GetLevelsManager() const = 0;
    // The module properties of the logged-in account ("showHints" among them); null while the
    // module has none.
    virtual std::shared_ptr<levels::PropertyManager> GetPropertyManager() const = 0;

    // ---- the core ----
    // A folder of the core's list (3128); empty when the core names none.
    virtual QString FolderPath(int folder) = 0;
    // The interface language's name as the core has it ("Russian", "English", ...).
    virtual QString CurrentLanguage() = 0;
    // A message to the core, the window's own: 3081 (the window closes), 3083 (3571 to every
    // module), 3176 (3175 to every component), 3118 (the language to start in), 3198 (whether this
    // is a branch installation). The relays carry the module's identity as the one to skip.
    virtual int SendToCore(int id, intptr_t first, intptr_t second) = 0;
    virtual intptr_t Identity() const = 0;

    // ---- the helpers of the module object, made by the module ----
    // A desktop document opened through the core (window/DesktopFile.h), nothing open yet.
    virtual std::unique_ptr<DesktopFile> MakeDesktopFile() = 0;
    // The check poll of a level change (3570 to every module), its answers collected.
    virtual std::shared_ptr<Levels::Checker> CheckLevelChange(int oldLevel, int newLevel) = 0;
    // The delay poll of a level change over the listeners of "DelayChangeLevelEvent", not started.
    virtual std::unique_ptr<Levels::ProcessChecker> MakeDelayPoll(int oldLevel, int newLevel) = 0;
    // The account's own folder (folder 161/{account}); empty for a name that cannot be a folder's.
    virtual QString AccountFolder(const QString& account) = 0;

    // ---- the account and the dealing component ----
    // Accounts as the dealing component reports them ("DealingEvent" 16002 / 16003).
    virtual dealing::Accounts* GetAccounts() const = 0;
    virtual bool HasAccount() const = 0;
    virtual QString GetCurrentAccountName() const = 0;
    virtual bool IsAccountTypeOne() const = 0;
    // 16049: the restriction flag of the current account.
    virtual bool GetRestriction() = 0;
    // 16064: true only when the dealing module answers 0 and writes a non-zero byte.
    virtual bool ConfirmClose() = 0;
    // Saves the current desktop into the logged-in account's desktop file (3582, exit, Close
    // Session); nothing without a logged-in account.
    virtual void SaveAccountDesktop() = 0;
    // Fires "HighlightActiveInstrumentEvent" for an instrument of the storage (once per name in a
    // row, never while another module's selection is applied).
    virtual void EmitHighlightActiveInstrument(const QString& name) = 0;
    // Asks the dealing module to open one of its dialogs (16050: 1 create demo account, 2 change
    // password, 3 quotation mode, 4 change deposit, 5 trading report, 6 versions information,
    // 7 support by levels, 8 account information, 9 deposit funds, 10 instrument manager); a
    // request nobody takes is said in a message form.
    virtual bool OpenDealingDialog(int code) = 0;

    // ---- tips and messages ----
    // Hides the tip windows through the tips manager (nothing before 3004).
    virtual void HideTipWindows() = 0;
    virtual std::weak_ptr<Msg::TipsWindowClient> GetTipsWindowClient() const = 0;
    virtual std::weak_ptr<Msg::MessageWindowClient> GetMessageWindowClient() const = 0;
    virtual std::weak_ptr<MsgGui::BaseTipsManager> GetTipsManager() const = 0;
    virtual Msg::MessageStorageClient* GetMessageStorageClient() const = 0;
    // 7518 to the message store: its list of messages opens over the window.
    virtual void OpenMessageList(QWidget* window) = 0;

    // ---- the forms and the parts the window builds ----
    // The settings window over the parent, window-modal, run until it closes.
    virtual void ShowSettingsWindow(QWidget* parent) = 0;
    // The Home page over the module's host, and the hosts of the other parts the window builds:
    // the module's host answers each of them.
    virtual Gui::MainTabPage* MakeHomePage(QWidget* parent) = 0;
    virtual LoginFormHost& HostOfLoginForm() = 0;
    virtual AboutFormHost& HostOfAboutForm() = 0;
    virtual TabHost& HostOfTabs() = 0;
    virtual FormTexts& TextsOfForms() = 0;
};

} // namespace brisolt
