// The game-mode and competition-mode switch. On request of a module the core reads the server
// addresses that apply, asks the game-mode server component to load the game data (game mode
// only), and fires a named event whose payload is the ServerAddressRecord of the new servers:
//
//   3188  "Quillmar Game Mode" 1003 (no payload), then 1001 ("gm.cfg", full game data path)
//   3189  "Quillmar Game Mode" 1002 ("transport.cfg" section "Address VaZ1")
//   3196  "Quillmar Competition Mode" 2001 ("transport.cfg" "Competition VaZ1", caller's buffer)
//   3197  "Quillmar Competition Mode" 2002 ("transport.cfg" section "Address VaZ1")
//
// No mode state is kept here: every request reads the files again and the modules keep their
// own flags from the events. GUI thread only; the records live for the duration of the call.
#pragma once

#include "common_data/CoreMessages.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

// What the switch needs of the core: its handle, named events, the component registry, the bus
// and the folders.
struct GameModeBus {
    std::function<intptr_t()> coreHandle;
    std::function<intptr_t(const char* eventName)> eventHandle; // get or create; 0 on failure
    std::function<int(intptr_t eventHandle, FXEvent* record)> fireEvent;
    std::function<intptr_t(const ComponentId& id)> findComponent; // first match or 0
    std::function<int(intptr_t target, int id, intptr_t first, intptr_t second)> sendMessage;
    std::function<int(FolderRequest* request)> folderToRecord;
};

class CGameModeSwitch {
public:
    using ServiceHandler = std::function<int(intptr_t first, intptr_t second)>;

    explicit CGameModeSwitch(GameModeBus bus) : m_bus(std::move(bus)) {}

    // 0 when the events were fired (the firing result), 1 on every refusal. A null request is
    // served like any other; its outcome is then not reported.
    int StartGameMode(GameModeStartRequest* request);
    int StopGameMode();
    int StartCompetitionMode(ServerAddressRecord* buffer);
    int StopCompetitionMode();

    bool PrepareGameModeEvent(FXEvent* record, int32_t code);
    bool PrepareCompetitionModeEvent(FXEvent* record, int32_t code);
    int FireGameModeStarting();

    // The folder of "transport.cfg" (identifier 2) and the program folder (identifier 0).
    QString ServerFilesFolder() const { return Folder(2); }
    QString Folder(int id) const;

    // The handlers of 3188, 3189, 3196 and 3197 for the core's dispatcher.
    std::vector<std::pair<int, ServiceHandler>> ServiceHandlers();

private:
    bool PrepareEvent(FXEvent* record, const char* name, int32_t code);
    int FireWithAddresses(const char* eventName, int32_t code, const QString& file, const QString& section,
                          ServerAddressRecord* record);

    GameModeBus m_bus;
};
