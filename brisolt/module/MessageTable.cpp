/*
 * Maps main window message ids to plain function handlers that act on the Brisolt module, and
 * looks a handler up by id. Each handler reads its arguments from the two message words, casting
 * the first to the pointer or record its message carries, and hands the work to the module, its
 * host or its main window. The handlers written here answer 0 for done and 1 for a null argument,
 * a missing window or a refusal. The acknowledge entry always answers 1, and some handlers answer
 * 0 even when there is nothing to act on. The table is built on the first lookup and never changes
 * afterwards.
 */
#include "brisolt/module/MessageTable.h"

#include "brisolt/Brisolt.h"
#include "brisolt/BrisoltMessages.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/HomeDesktop.h"
#include "brisolt/window/ModuleWindow.h"
#include "brisolt/window/StatusBarMessages.h"
#include "brisolt/properties/ProxyCredentials.h"
#include "brisolt/window/AccountDesktops.h"
#include "common_data/StatusBarRecords.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>

namespace brisolt {
namespace {

// The module's main window, null while the module has none; every handler here that needs the
// window checks this for null first.
ModuleWindow* window(Brisolt& module)
{
    return module.MainWindow();
}

// 3502: the main window as a widget pointer; the word stays untouched before the window.
int getMainWindowHandle(Brisolt& module, FX_WPARAM first, FX_LPARAM)
{
    // first is the address of a word that receives the widget pointer; a null first is skipped,
    // and the answer is 0 either way.
    if (window(module) && first)
        *reinterpret_cast<intptr_t*>(first) = reinterpret_cast<intptr_t>(window(module)->MainWindowWidget());
    return 0;
}

int selectInstrumentByName(Brisolt& module, FX_WPARAM first, FX_LPARAM)
{
    // first carries a zero-terminated UTF-16 name; fromUtf16 without a size reads up to that
    // terminator.
    auto* name = reinterpret_cast<const char16_t*>(first);
    if (!name)
        return 1;
    // Without a window the name is dropped but the answer is still 0; only a null name answers 1.
    if (window(module))
        window(module)->Desktop().SelectInstrument(QString::fromUtf16(name));
    return 0;
}

int isMainWindowModule(Brisolt&, FX_WPARAM first, FX_LPARAM)
{
    // The answer word is set to 1 with or without a window; a null first is ignored and still
    // answers 0.
    if (auto* answer = reinterpret_cast<int32_t*>(first))
        *answer = 1;
    return 0;
}

int hasDealSelection(Brisolt& module, FX_WPARAM first, FX_LPARAM)
{
    auto* answer = reinterpret_cast<int32_t*>(first);
    // The word is the inverse of HasNoDealSelection: 1 when the desktop has a deal selection, 0
    // when it has none. A missing window or word answers 1 and leaves the word unwritten.
    if (!window(module) || !answer)
        return 1;
    *answer = window(module)->Desktop().HasNoDealSelection() ? 0 : 1;
    return 0;
}

// The bottom frame's corner holder for a component; a frame that cannot be given has its kind
// zeroed.
int getComponentFrame(Brisolt& module, FX_WPARAM first, FX_LPARAM)
{
    auto* request = reinterpret_cast<bus::ComponentFrameRecord*>(first);
    if (!request)
        return 1;
    // A missing window and a refused corner lookup both give 1, and only then is kind cleared, so
    // a caller sees kind 0 next to answer 1.
    const int answer = window(module) && window(module)->Desktop().GetBottomFrameCornerWinId(*request) ? 0 : 1;
    if (answer == 1)
        request->kind = 0;
    return answer;
}

int requestLevel(Brisolt& module, FX_WPARAM first, FX_LPARAM)
{
    // The level travels in the first word itself, not behind a pointer, and is cut to int; without
    // a window nothing changes and the answer is still 0.
    if (window(module))
        window(module)->ChangeLevel(int(first));
    return 0;
}

int setMainTabFlag(Brisolt& module, FX_WPARAM, FX_LPARAM second)
{
    // This handler reads the second word: any nonzero value shows the news beside the chart, 0
    // hides it; 1 comes back without a window or when the desktop refuses.
    return window(module) && window(module)->Desktop().ShowNewsOnGraph(second != 0) ? 0 : 1;
}

int setConnectionState(Brisolt& module, FX_WPARAM first, FX_LPARAM)
{
    if (!first || !window(module))
        return 1;
    // first points to a connection state record read in place; the answer mirrors whether the
    // status bar took it.
    return window(module)->Status().SetConnectionState(*reinterpret_cast<const bus::ConnectionStateRecord*>(first)) ? 0 : 1;
}

int setProgress(Brisolt& module, FX_WPARAM first, FX_LPARAM)
{
    if (!first || !window(module))
        return 1;
    // SetProgress gives no result, so a given record with a window always answers 0.
    window(module)->Status().SetProgress(*reinterpret_cast<const bus::ProgressRecord*>(first));
    return 0;
}

// The game mode flag and, in game mode, its title: at most 1,024 units, zero-filled behind the text.
int getGameModeInfo(Brisolt& module, FX_WPARAM first, FX_LPARAM)
{
    auto* info = reinterpret_cast<bus::GameModeInfoRecord*>(first);
    if (!info)
        return 1;
    // on is set in either mode, but the title is written only in game mode; outside it the title
    // bytes stay as the caller sent them.
    info->on = module.Host().IsGameMode() ? 1 : 0;
    if (module.Host().IsGameMode()) {
        const QString title = module.Host().Text("ma0012");
        // Example: a 4-unit title fills units 0 to 3 and zeroes units 4 to 1023; a title longer
        // than 1,024 units is cut at 1,024.
        for (int i = 0; i < 1024; ++i) {
            const char16_t unit = i < title.size() ? char16_t(title.at(i).unicode()) : u'\0';
            // Each unit is copied as two bytes at the title field's offset plus twice its index,
            // so the write goes by byte position, not through the field's declared type.
            std::memcpy(reinterpret_cast<char*>(info) + offsetof(bus::GameModeInfoRecord, title) + size_t(i) * 2, &unit, 2);
        }
    }
    return 0;
}

int closeAllDialogs(Brisolt& module, FX_WPARAM, FX_LPARAM)
{
    if (window(module))
        window(module)->CloseAllDialogs();
    return 0;
}

const std::unordered_map<int, MessageHandler>& handlers()
{
    // A function-local static, built on the first call and shared by every later lookup; the
    // lambdas capture nothing, so each converts to the plain MessageHandler pointer.
    static const std::unordered_map<int, MessageHandler> table = {
        // Life cycle.
        {MSG_REGISTER_COMPONENTS, [](Brisolt& module, FX_WPARAM, FX_LPARAM) { return module.OnRegisterComponents(); }},
        {MSG_CREATE_MAIN_WINDOW, [](Brisolt& module, FX_WPARAM, FX_LPARAM) { return module.OnCreateMainWindow(); }},
        {MSG_STOP, [](Brisolt& module, FX_WPARAM, FX_LPARAM) { return module.OnStop(); }},
        // The main window.
        {MSG_GET_MAIN_WINDOW_HANDLE, getMainWindowHandle},
        {MSG_IS_MAIN_WINDOW_MODULE, isMainWindowModule},
        {MSG_SELECT_INSTRUMENT_BY_NAME, selectInstrumentByName},
        {MSG_HAS_DEAL_SELECTION, hasDealSelection},
        {MSG_GET_COMPONENT_FRAME, getComponentFrame},
        {MSG_REQUEST_LEVEL, requestLevel},
        {MSG_SET_MAIN_TAB_FLAG, setMainTabFlag},
        {MSG_CONNECTION_STATE, setConnectionState},
        {MSG_SET_PROGRESS, setProgress},
        {MSG_GET_GAME_MODE_INFO, getGameModeInfo},
        {MSG_CLOSE_ALL_DIALOGS, closeAllDialogs},
        {MSG_MAIN_WINDOW_ACKNOWLEDGE, [](Brisolt&, FX_WPARAM, FX_LPARAM) { return 1; }},
        // Properties and desktops.
        {MSG_GET_MAIN_PROPERTIES,
         [](Brisolt& module, FX_WPARAM first, FX_LPARAM) {
             // The record behind first is filled by the proxy credentials, and their result is the
             // answer.
             return module.Proxy().FillRecord(reinterpret_cast<ProxySettingsRecord*>(first));
         }},
        {MSG_SERIALIZE_MAIN_PROPERTIES,
         [](Brisolt& module, FX_WPARAM first, FX_LPARAM second) {
             return module.ForwardToService(SERVICE_MAIN_PROPERTIES, MSG_SERIALIZE_MAIN_PROPERTIES, first, second);
         }},
        {MSG_GET_MAIN_PROPERTY_CONTAINER,
         [](Brisolt& module, FX_WPARAM first, FX_LPARAM second) {
             // The container request reaches the service under MSG_GET_PROPERTY_CONTAINER, not
             // under the id it arrived with, unlike the serialize request above.
             return module.ForwardToService(SERVICE_MAIN_PROPERTIES, MSG_GET_PROPERTY_CONTAINER, first, second);
         }},
        {MSG_SAVE_ALL_PROPERTIES, [](Brisolt& module, FX_WPARAM, FX_LPARAM) { return module.Host().SavePropertyFiles(false), 0; }},
        {MSG_SAVE_ACCOUNT_DESKTOPS, [](Brisolt& module, FX_WPARAM, FX_LPARAM) { return module.Desktops().SaveCurrent(); }},
    };
    return table;
}

} // namespace

MessageHandler findMessageHandler(int id)
{
    const auto& table = handlers();
    const auto found = table.find(id);
    return found == table.end() ? nullptr : found->second;
}

} // namespace brisolt
