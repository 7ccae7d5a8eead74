/*
 * Turns the game and competition modes on and off by firing named events through the bus callbacks
 * in m_bus, with server addresses read from a file attached to each event. Folder gets paths
 * through the folderToRecord callback, and PrepareEvent fills an event header and says whether the
 * named event has a handle. StartGameMode reads "gm.cfg" from the program folder, makes the game
 * data file path absolute, and asks the game mode server component to load it. Only after the
 * server accepts does it fire the starting event and then the on event. The stop and competition
 * methods read "transport.cfg" from ServerFilesFolder and fire one event each.
 */
#include "terminal/folders/GameModeSwitch.h"

#include "terminal/folders/ServerAddressFile.h"

#include <cstring>
#include <memory>

namespace {

constexpr const char* kAddressSection = "Address VaZ1";
constexpr const char* kCompetitionSection = "Competition VaZ1";

// Clears the whole field and copies at most size - 1 bytes, so the last byte is always zero even
// when the text is longer.
void copyName(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

} // namespace

QString CGameModeSwitch::Folder(int id) const
{
    FolderRequest request {};
    request.folderId = id;
    // A missing callback or a non-zero reply gives empty text.
    if (!m_bus.folderToRecord || m_bus.folderToRecord(&request) != 0)
        return QString();
    size_t length = 0;
    while (length < std::size(request.path) && request.path[length] != 0)
        ++length;
    return QString::fromUtf16(request.path, qsizetype(length));
}

bool CGameModeSwitch::PrepareEvent(FXEvent* record, const char* name, int32_t code)
{
    // The handle is 0 without a callback or for an unknown event. The record is filled anyway, but
    // false is returned, and callers then fire nothing.
    const intptr_t handle = m_bus.eventHandle ? m_bus.eventHandle(name) : 0;
    copyName(record->name, sizeof(record->name), name);
    record->code = code;
    record->eventHandle = handle;
    record->identity = m_bus.coreHandle ? m_bus.coreHandle() : 0;
    return handle != 0;
}

bool CGameModeSwitch::PrepareGameModeEvent(FXEvent* record, int32_t code)
{
    // A null record returns false without any bus call.
    return record && PrepareEvent(record, GAME_MODE_EVENT_NAME, code);
}

bool CGameModeSwitch::PrepareCompetitionModeEvent(FXEvent* record, int32_t code)
{
    return record && PrepareEvent(record, COMPETITION_MODE_EVENT_NAME, code);
}

int CGameModeSwitch::FireGameModeStarting()
{
    FXEvent event {};
    // Without a handle this returns 1 and fires nothing.
    if (!PrepareGameModeEvent(&event, GAME_MODE_STARTING))
        return 1;
    return m_bus.fireEvent(event.eventHandle, &event);
}

int CGameModeSwitch::StartGameMode(GameModeStartRequest* request)
{
    const QString programFolder = Folder(0);
    // Zero-filled on the heap, so fields the file does not set stay zero.
    auto addresses = std::make_unique<ServerAddressRecord>(); // zero-filled
    ReadServerAddressFile(programFolder + QStringLiteral("/gm.cfg"), addresses.get(), QLatin1String(kAddressSection));

    FXEvent event {};
    // Checked before any request is made, so this failure leaves request->outcome untouched.
    if (!PrepareGameModeEvent(&event, GAME_MODE_ON))
        return 1;

    // The game data file lies in the program folder; its full path replaces the name.
    size_t length = 0;
    // Reads at most size - 1 units, so a name filled to the end is still bounded.
    while (length < std::size(addresses->gameDataFile) - 1 && addresses->gameDataFile[length] != 0)
        ++length;
    const QString fileName = QString::fromUtf16(addresses->gameDataFile, qsizetype(length));
    const QString path = Folder(0) + QLatin1Char('/') + fileName;
    // Example: the name "game.dat" with Folder(0) "/opt/p" is written back as "/opt/p/game.dat",
    // cut to the field's size minus one unit.
    std::memset(addresses->gameDataFile, 0, sizeof(addresses->gameDataFile));
    std::memcpy(addresses->gameDataFile, path.utf16(),
                std::min(size_t(path.size()), std::size(addresses->gameDataFile) - 1) * sizeof(char16_t));

    GameModeServerRequest serverRequest {};
    // The outcome stays 1 unless the server accepts.
    if (request)
        request->outcome = 1;

    ComponentId id {};
    copyName(id.interfaceName, sizeof(id.interfaceName), GAME_MODE_SERVER_INTERFACE);
    copyName(id.provider, sizeof(id.provider), QUILLMAR_PROVIDER);
    copyName(id.name, sizeof(id.name), GAME_MODE_SERVER_NAME);
    // server is 0 without a callback or a matching component. Then no message is sent, accepted
    // stays 0, and the method returns 1.
    const intptr_t server = m_bus.findComponent ? m_bus.findComponent(id) : 0;

    // A name that would leave the program folder is refused like a path that does not fit.
    if (!isPlainFileName(fileName) || path.size() > 254)
        return 1;
    std::memcpy(serverRequest.path, path.utf16(), size_t(path.size()) * sizeof(char16_t));
    if (server && m_bus.sendMessage)
        m_bus.sendMessage(server, MSG_GAME_MODE_SERVER_LOAD, reinterpret_cast<intptr_t>(&serverRequest), 0);
    // accepted is set only by the server's handling of the load message; the zero-initialized
    // request means refusal by default.
    if (serverRequest.accepted == 0)
        return 1;

    // The outcome is set to 0 before the events fire, so it stays 0 even if firing fails
    // afterwards.
    if (request)
        request->outcome = 0;
    // The event points at the heap record, which is freed when this method returns.
    event.data = reinterpret_cast<intptr_t>(addresses.get());
    event.dataSize = int32_t(sizeof(ServerAddressRecord));
    // Only a result of exactly 1 from the starting event stops the on event; other non-zero
    // results go on.
    if (FireGameModeStarting() == 1)
        return 1;
    return m_bus.fireEvent(event.eventHandle, &event);
}

int CGameModeSwitch::FireWithAddresses(const char* eventName, int32_t code, const QString& file, const QString& section,
                                       ServerAddressRecord* record)
{
    // Cleared first, so fields the file lacks never keep the caller's earlier contents.
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    ReadServerAddressFile(file, record, section);
    FXEvent event {};
    // Without a handle this returns 1, but the record has already been filled from the file.
    if (!PrepareEvent(&event, eventName, code))
        return 1;
    event.data = reinterpret_cast<intptr_t>(record);
    event.dataSize = int32_t(sizeof(ServerAddressRecord));
    return m_bus.fireEvent(event.eventHandle, &event);
}

int CGameModeSwitch::StopGameMode()
{
    auto record = std::make_unique<ServerAddressRecord>();
    return FireWithAddresses(GAME_MODE_EVENT_NAME, GAME_MODE_OFF, ServerFilesFolder() + QStringLiteral("/transport.cfg"),
                             QLatin1String(kAddressSection), record.get());
}

int CGameModeSwitch::StartCompetitionMode(ServerAddressRecord* buffer)
{
    // A null buffer returns 1. Otherwise the caller's buffer receives the competition addresses
    // and keeps them after the call.
    if (!buffer)
        return 1;
    return FireWithAddresses(COMPETITION_MODE_EVENT_NAME, COMPETITION_MODE_ON,
                             ServerFilesFolder() + QStringLiteral("/transport.cfg"), QLatin1String(kCompetitionSection), buffer);
}

int CGameModeSwitch::StopCompetitionMode()
{
    auto record = std::make_unique<ServerAddressRecord>();
    // Reads the address section, not the competition section that StartCompetitionMode reads.
    return FireWithAddresses(COMPETITION_MODE_EVENT_NAME, COMPETITION_MODE_OFF,
                             ServerFilesFolder() + QStringLiteral("/transport.cfg"), QLatin1String(kAddressSection),
                             record.get());
}

std::vector<std::pair<int, CGameModeSwitch::ServiceHandler>> CGameModeSwitch::ServiceHandlers()
{
    // The first argument is cast back to the request or the buffer each message carries; the stop
    // handlers ignore both arguments.
    return {
        {MSG_START_GAME_MODE, [this](intptr_t first, intptr_t) {
             return StartGameMode(reinterpret_cast<GameModeStartRequest*>(first));
         }},
        {MSG_STOP_GAME_MODE, [this](intptr_t, intptr_t) { return StopGameMode(); }},
        {MSG_START_COMPETITION_MODE, [this](intptr_t first, intptr_t) {
             return StartCompetitionMode(reinterpret_cast<ServerAddressRecord*>(first));
         }},
        {MSG_STOP_COMPETITION_MODE, [this](intptr_t, intptr_t) { return StopCompetitionMode(); }},
    };
}
