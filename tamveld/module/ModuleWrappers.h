// One-message calls of the module to the core and to the main window.
//
// Result convention: a true-or-false call is true when the bus answers 0; without a bus callback
// or a target nothing is sent and the call answers false (or 0, or null).
#pragma once

#include <QString>

#include <cstdint>

class CModule;
class QWidget;

namespace Tamveld {

class CCoreModuleWrapper {
public:
    explicit CCoreModuleWrapper(CModule* module) : m_module(module) {}

    // 3110: this module listens to every code of the event.
    bool RegisterEventReceiver(const char* eventName);
    // 3188 / 3189.
    bool StartGameMode();
    bool StopGameMode();
    bool SetGameMode(bool on) { return on ? StartGameMode() : StopGameMode(); }
    // 3128: the folder's path, empty when the core wrote none.
    QString GetFolderPath(int folderId);
    // 3129: a line for the terminal log.
    bool WriteCoreLog(const char* source, const char* text);
    // 3001: the handle of the first component matching (interface, provider, name), or 0.
    intptr_t FindModule(const char* interfaceName, const char* provider, const char* name);

private:
    bool Send(int id, intptr_t first, intptr_t second);
    CModule* m_module;
};

class CMainWindowModuleWrapper {
public:
    explicit CMainWindowModuleWrapper(CModule* module) : m_module(module) {}
    // 3502: the main window's handle, or 0.
    intptr_t GetMainWindowHandle();
    // The main window as a widget of this process, or null. The handle is accepted only when it
    // names one of the application's top-level widgets.
    QWidget* GetMainWindowWidget();

private:
    intptr_t Target();
    CModule* m_module;
};

} // namespace Tamveld
