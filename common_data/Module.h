// The module base every plug-in module derives from.
//
// Life cycle, in the order the core drives it:
//   1. the library is loaded; GetModuleInfo creates the module object (getModuleInstance) and
//      FillModuleInfo fills the information block;
//   2. Initialize stores the bus callback, the core handle and the module reference, connects the
//      library's file reports to the core log, then calls CreateServices(true);
//   3. broadcast 3007: the module registers its components (3000) and hands in its default texts;
//   4. broadcast 3115: language applied; 3004: OnStart (formatter, UTC offset, log);
//   5. 3006/3502 to the main window only, then broadcast 3066 (main window exists);
//   6. bus traffic; 3081 when the main window closes;
//   7. broadcast 3005: the module releases what it created; after it the bus answers 0 to
//      every send; the library is unloaded and the module object destroyed with it.
#pragma once

#include "common_data/CoreMessages.h"
#include "common_data/Log.h"
#include "common_data/ModuleInterface.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

class DateTimeFormatter;

namespace font {
class Manager;
}
namespace Model {
class FontModel;
}
namespace levels {
class LevelsManager;
class PropertyManager;
class MainPropertyManager;
}

// Base of every in-module service, kept by the module under a small integer key.
class BaseModuleProvider {
public:
    virtual ~BaseModuleProvider() = default;
    virtual int ReceiveMessage(int id, FX_WPARAM first, FX_LPARAM second);
};

// What the module base needs of its translation service (key 3): translate a key in the module's
// context and announce a new language.
class TranslationService : public BaseModuleProvider {
public:
    virtual QString TranslateText(const QString& key, const QString& comment) = 0;
    virtual void EmitLanguageUpdated() = 0;
};

// Service keys.
enum ModuleServiceKey : int {
    SERVICE_LEVELS = 0,
    SERVICE_PROPERTIES = 1,
    SERVICE_MAIN_PROPERTIES = 2,
    SERVICE_TRANSLATE = 3,
    SERVICE_TRANSLATE_MODEL = 4,
    SERVICE_FONTS = 5,
    SERVICE_FONT_MODEL = 6,
    SERVICE_INSTRUMENTS = 7,
};

class CModule {
public:
    CModule();
    virtual ~CModule();
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    // Sets the module name and fills code, description, version, interface version 2 and build.
    virtual void FillModuleInfo() = 0;
    virtual int GetModuleInfo(void* buffer);
    virtual int ApplyProperties(FX_WPARAM first, FX_LPARAM second);
    virtual int SerializeProperties(FX_WPARAM first, FX_LPARAM second);
    virtual int OnStart(FX_WPARAM first, FX_LPARAM second);
    // The module's own dispatcher.
    virtual int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) = 0;
    virtual int ValidateProperties(FX_WPARAM first, FX_LPARAM second);
    // Builds and registers the module's services; first is true from Initialize, false on 3588.
    virtual void CreateServices(bool first) = 0;
    virtual int OnEvent(const FXEvent* event);
    virtual intptr_t GetRegistrationId() const { return m_identity; }

    // Called by the Initialize export.
    void Attach(ModuleCallback callback, intptr_t coreHandle, intptr_t moduleRef);
    // The bus entry of the module (ReceiveMessage export).
    int ReceiveMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second);
    int SendBusMessage(intptr_t target, int id, FX_WPARAM first, FX_LPARAM second);

    intptr_t GetOwnHandle() const { return m_coreHandle; }
    ModuleCallback GetCallback() const { return m_callback; }
    intptr_t GetModuleRef() const { return m_moduleRef; }
    intptr_t GetIdentity() const { return m_identity; }
    void SetIdentity(intptr_t identity) { m_identity = identity; }

    // Registers a component with the core (3000); stores and returns the component handle
    // (0 when refused). The handle passed back to ReceiveMessage is the module object.
    intptr_t RegisterComponent(const char* interfaceName, const char* provider, const char* name);
    // Bus handle of the first component matching the triple, or 0. Argument order: interface, name, provider.
    intptr_t FindModule(const QString& interfaceName, const QString& name, const QString& provider);

    void RegisterService(int key, std::shared_ptr<BaseModuleProvider> service);
    void UnregisterService(int key);
    std::shared_ptr<BaseModuleProvider> FindService(int key) const;
    std::shared_ptr<TranslationService> GetTranslateManager() const;
    // Typed getters: the service of that key when it is of that class, else empty. Defined with
    // the level classes (common_data/Levels), which a module links when it uses them.
    std::shared_ptr<levels::LevelsManager> GetLevelsManager() const;
    std::shared_ptr<levels::PropertyManager> GetPropertyManager() const;
    std::shared_ptr<levels::MainPropertyManager> GetMainPropertyManager() const;
    // Defined with the font classes (common_data/fonts).
    std::shared_ptr<font::Manager> GetFontManager() const;
    std::shared_ptr<Model::FontModel> GetFontModel() const;

    QString Translate(const char* key, const char* comment = nullptr);
    QString Translate(const QString& key, const QString& comment = QString());
    void WriteLog(int level, const QString& category, const QString& text);

    BaseLog& GetLog() { return *m_log; }
    const QString& GetModuleName() const { return m_name; }
    void SetModuleName(const QString& name) { m_name = name; }
    DateTimeFormatter* GetDateTimeFormatter() const { return m_formatter.get(); }
    int GetServerTimeOffset() const { return m_utcOffset; }
    bool HasMainWindow() const { return m_mainWindowExists; }
    const ModuleInfo& Info() const { return m_info; }

protected:
    // Helpers for FillModuleInfo.
    void SetInfo(const char* code, const char* description, int major, int minor, int revision, int build);
    void SetTranslationContext(const char* context);

    int OnGetProperty(FX_WPARAM first, FX_LPARAM second);
    int OnSetProperty(FX_WPARAM first, FX_LPARAM second);
    int DispatchEvent(FX_WPARAM first);
    int OnLanguageChanged(FX_WPARAM first);
    int ForwardToService(int key, int id, FX_WPARAM first, FX_LPARAM second);

    ModuleInfo m_info;

private:
    int HandleCommon(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second, bool& handled);
    // Files the module reads itself and finds damaged are named in the core log (3129, category
    // "files"), once per thing said about them.
    void ConnectFileReports();

    ModuleCallback m_callback = nullptr;
    intptr_t m_coreHandle = 0;
    intptr_t m_moduleRef = 0;
    intptr_t m_identity = 0;
    std::mutex m_mutex;
    QString m_name;
    std::unique_ptr<BaseLog> m_log;
    std::unique_ptr<DateTimeFormatter> m_formatter;
    std::map<int, std::shared_ptr<BaseModuleProvider>> m_services;
    int m_utcOffset = 0;
    bool m_mainWindowExists = false;
    // Where the library's file reports go while the module lives (callback null once it is gone).
    struct FileReportTarget {
        ModuleCallback callback;
        intptr_t core;
        QSet<QString> written; // lines sent already
    };
    std::shared_ptr<FileReportTarget> m_fileReportTarget;
};

// The one module object of the library (defined by QUILL_DECLARE_MODULE).
CModule* getModuleInstance();
