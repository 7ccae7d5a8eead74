// The core object: host of the loaded modules and hub of the message bus.
//
// Routing: a module calls its bus entry (coreModuleCallback) -> CCore::SendMessage (closed bus
// check) -> CCore::DeliverMessage (target check) -> the core's dispatcher for the core handle, or
// the module that registered the target component. Every call is synchronous on the caller's
// thread; sends from inside a handler are delivered nested.
#pragma once

#include "common_data/CoreMessages.h"
#include "terminal/core/CEList.h"
#include "terminal/core/ConfigList.h"
#include "terminal/core/EventRegistry.h"
#include "terminal/core/FolderManager.h"
#include "terminal/core/FxTerminalLog.h"
#include "terminal/core/HandleTable.h"
#include "terminal/core/ModuleLoader.h"
#include "terminal/folders/CoreFolders.h"
#include "terminal/folders/GameModeSwitch.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

class QWidget;
class CFxCoreData;

// What the core needs of its instruments manager: a look at every message addressed to the core,
// and start and stop with the modules.
class CoreMessageObserver {
public:
    virtual ~CoreMessageObserver() = default;
    virtual void OnCoreMessage(intptr_t core, int id, intptr_t first, intptr_t second) = 0;
    virtual void Start() {}
    virtual void Stop() {}
};

// The core's language service (terminal/language): lists and applies the languages, keeps
// the translator and answers the language, text, formatting and customisation messages.
class CoreLanguageService {
public:
    virtual ~CoreLanguageService() = default;
    virtual void ApplyLanguage() = 0;
};

class CCore {
public:
    CCore();
    ~CCore();
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    // The one core object of the process (null before construction and after destruction).
    static CCore* Instance();

    intptr_t Handle() const { return reinterpret_cast<intptr_t>(this); }

    // Bus.
    int SendMessage(intptr_t target, int id, intptr_t first, intptr_t second);
    int DeliverMessage(intptr_t target, int id, intptr_t first, intptr_t second);
    int ProcessMessage(intptr_t core, int id, intptr_t first, intptr_t second);
    int SendToAllComponents(const RelayRecord* record);
    void OnMainWindowClosing();
    bool IsStopping() const { return m_stopping; }

    // A core service handler for one message id (documents, folders, languages...). The dispatcher
    // applies the result rules of the id around it.
    using ServiceHandler = std::function<int(intptr_t first, intptr_t second)>;
    void SetServiceHandler(int id, ServiceHandler handler);

    // Components and events.
    void RegisterComponent(ComponentRegistration* record);
    int FindComponents(ComponentQuery* query) const;
    int CountComponents(const ComponentId* id) const;
    int GetComponentId(intptr_t component, ComponentId* id) const;
    void GetEventHandle(EventHandleRecord* record);
    void FireEvent(intptr_t eventHandle, FXEvent* record);
    CEventRegistry& Events() { return m_events; }
    CEList& Components() { return m_components; }

    // Modules.
    ModuleList& Modules() { return m_modules; }
    void LoadModules();
    int LoadModuleFile(const QString& path, CConfigItem* entry);
    void InitializeModules(ModuleCallback callback);
    void RegisterModuleComponents(int argc, char** argv);
    void StartModules(int argc, char** argv);
    int CreateMainWindow(int argc, char** argv);
    void StopModules();
    void UnloadModules();
    void ApplyLanguage();
    void SetLanguageService(std::shared_ptr<CoreLanguageService> service) { m_languageService = std::move(service); }
    CoreLanguageService* LanguageService() const { return m_languageService.get(); }
    const QString& LanguageName() const { return m_languageName; }
    void SetLanguageName(const QString& name) { m_languageName = name; }
    intptr_t MainWindowComponent() const { return m_mainWindowComponent; }
    // Without a main window component: the module file that should have given it and why it did
    // not (missing, refused by the module check, not loaded, or loaded without one). Empty texts
    // when there is a main window component.
    struct ModuleProblem {
        QString path;
        QString reason;
    };
    ModuleProblem MainWindowProblem() const;
    QWidget* MainWindowWidget() const { return m_mainWindow; }

    // Folders and configuration.
    CoreModule::BaseFolderManager& FolderManager() { return *m_folderManager; }
    QString GetFolder(int id) const;
    void InitFolders();
    void CreateUserFolders();
    // Layout, data root, "kestrin.cfg" and user directories; the game-mode switch.
    CCoreFolders& Folders() { return *m_folders; }
    CGameModeSwitch& GameMode() { return *m_gameMode; }
    CConfigList& Configurations() { return m_configurations; }
    CListConfigItem* SelectConfiguration() { return m_configurations.SelectActive(); }
    // The configuration dialog of 5511, shown modally over the given parent (set by the program).
    using ConfigurationDialogRunner = std::function<void(QWidget* parent)>;
    void SetConfigurationDialog(ConfigurationDialogRunner runner) { m_configurationDialog = std::move(runner); }
    void OpenConfigurationDialog();

    // Log.
    std::shared_ptr<FxTerminalLog> GetLog() const { return m_log; }
    // The core's error hook: the text goes to the core log at the given level; always 0.
    int LogError(const QString& text, int value, int level)
    {
        if (m_log)
            m_log->Log(text, QStringLiteral("Core"), value, level);
        return 0;
    }

    void SetLocalUtcOffset(int seconds) { m_localUtcOffset = seconds; }
    int LocalUtcOffset() const { return m_localUtcOffset; }
    bool BranchFlag() const { return m_folders->BranchFlag(); }
    void SetBranchFlag(bool branch) { m_folders->SetBranchFlag(branch); }
    bool BatchFlag() const { return m_batch; }
    void SetInstrumentsManager(std::shared_ptr<CoreMessageObserver> manager) { m_instruments = std::move(manager); }
    // The instruments manager installed with the core object (Core::InstrumentsManager).
    const std::shared_ptr<CoreMessageObserver>& InstrumentsManager() const { return m_instruments; }
    // The data store (terminal/data); its messages are service handlers of the core.
    CFxCoreData& DataStore() { return *m_data; }

private:
    int Dispatch(int id, intptr_t first, intptr_t second);

    QWidget* m_mainWindow = nullptr;
    std::shared_ptr<FxTerminalLog> m_log;
    CEList m_components;
    ModuleList m_modules;
    std::map<QString, QString> m_loadFailures; // module file path -> why LoadModuleFile did not load it
    HandleTable<CInterfaceModule> m_liveHandles;
    intptr_t m_mainWindowComponent = 0;
    CEventRegistry m_events;
    CConfigList m_configurations;
    bool m_stopping = false;
    bool m_batch = false;
    QString m_languageName = QStringLiteral("English");
    std::shared_ptr<CoreModule::BaseFolderManager> m_folderManager;
    std::unique_ptr<CCoreFolders> m_folders;
    std::unique_ptr<CGameModeSwitch> m_gameMode;
    int m_localUtcOffset = 0;
    std::shared_ptr<CoreMessageObserver> m_instruments;
    std::unordered_map<int, ServiceHandler> m_services;
    std::shared_ptr<CoreLanguageService> m_languageService;
    ConfigurationDialogRunner m_configurationDialog;
    std::unique_ptr<CFxCoreData> m_data;
};

// The bus entry handed to every module's Initialize.
int coreModuleCallback(intptr_t target, int id, intptr_t first, intptr_t second);
