/*
 * Turns each core or main-window request into one bus message sent through the module, passing the
 * addresses of request records as message arguments. Core calls go through Send to the module's
 * own handle. Main-window calls first look up the main-window component with FindModule and send
 * to that handle. Without a module or its bus callback nothing is sent, and a nonzero bus answer
 * counts as failure.
 */
#include "tamveld/module/ModuleWrappers.h"

#include "common_data/Module.h"
#include "common_data/SharedHelpers.h"
#include "tamveld/module/TamveldMessages.h"

#include <QApplication>
#include <QWidget>

namespace Tamveld {

bool CCoreModuleWrapper::Send(int id, intptr_t first, intptr_t second)
{
    if (!m_module || !m_module->GetCallback())
        return false;
    return m_module->SendBusMessage(m_module->GetOwnHandle(), id, first, second) == 0;
}

bool CCoreModuleWrapper::RegisterEventReceiver(const char* eventName)
{
    if (!m_module)
        return false;
    EventListenerRecord record {};
    copyCString(record.name, sizeof(record.name), eventName);
    record.target = m_module->GetRegistrationId();
    record.value = reinterpret_cast<intptr_t>(m_module);
    // A mask of -1 has every bit set, so the listener takes every code of the event.
    record.mask = -1;
    return Send(MSG_REGISTER_EVENT_LISTENER, reinterpret_cast<intptr_t>(&record), 0);
}

bool CCoreModuleWrapper::StartGameMode()
{
    return Send(MSG_START_GAME_MODE, 0, 0);
}

bool CCoreModuleWrapper::StopGameMode()
{
    return Send(MSG_STOP_GAME_MODE, 0, 0);
}

QString CCoreModuleWrapper::GetFolderPath(int folderId)
{
    FolderRequest request {};
    request.folderId = folderId;
    if (!Send(MSG_GET_FOLDER, reinterpret_cast<intptr_t>(&request), 0))
        return {};
    // Forcing the last unit to zero keeps fromUtf16 inside the buffer even when the core filled it
    // without a terminator.
    request.path[std::size(request.path) - 1] = 0;
    return QString::fromUtf16(request.path);
}

bool CCoreModuleWrapper::WriteCoreLog(const char* source, const char* text)
{
    CoreLogRecord record {text, source};
    return Send(MSG_WRITE_CORE_LOG, reinterpret_cast<intptr_t>(&record), 0);
}

intptr_t CCoreModuleWrapper::FindModule(const char* interfaceName, const char* provider, const char* name)
{
    if (!m_module || !m_module->GetCallback())
        return 0;
    // The module's FindModule takes the name before the provider, so the last two arguments change
    // places here.
    return m_module->FindModule(QString::fromLatin1(interfaceName), QString::fromLatin1(name), QString::fromLatin1(provider));
}

intptr_t CMainWindowModuleWrapper::Target()
{
    return CCoreModuleWrapper(m_module).FindModule(MAIN_WINDOW_INTERFACE, QUILLMAR_PROVIDER, MAIN_WINDOW_NAME);
}

intptr_t CMainWindowModuleWrapper::GetMainWindowHandle()
{
    if (!m_module || !m_module->GetCallback())
        return 0;
    intptr_t handle = 0;
    // A nonzero bus answer drops the handle, even if one was written.
    if (m_module->SendBusMessage(Target(), MSG_GET_MAIN_WINDOW_HANDLE, reinterpret_cast<intptr_t>(&handle), 0) != 0)
        return 0;
    return handle;
}

QWidget* CMainWindowModuleWrapper::GetMainWindowWidget()
{
    const intptr_t handle = GetMainWindowHandle();
    // Without a QApplication there are no top-level widgets to match, so even a nonzero handle
    // yields null.
    if (handle == 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    // Never trust a number from the bus as a pointer: it must be one of our own windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (reinterpret_cast<intptr_t>(widget) == handle)
            return widget;
    }
    return nullptr;
}

} // namespace Tamveld
