// The module wrappers on a recording bus: every operation's message id, target, record layout and
// parameter placement; missing partners; the highlight event; the window title; count-and-fill
// pairs; the batch guard.
#include "common_data/Levels/Property.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Exercises the module wrappers by attaching a minimal module to a fake bus whose static callback
// forwards each message to the running test's RecordingBus. The bus answers partner-lookup
// messages from a name-to-handle table and records every other message sent to a non-zero target.
// Each test installs an `answer` function that runs while the wrapper's record is still alive, so
// it can read and write the record's bytes at fixed offsets. The fixture installs the bus pointer
// before `Attach` and clears it in `TearDown`. Every send therefore depends on a test being in
// progress.
constexpr intptr_t CORE = 0x100;
// Each partner has its own non-zero handle so a check can tell which one a message reached; handle
// 0 is what a failed lookup yields, and the bus refuses it.
constexpr intptr_t MAIN = 0x200;
constexpr intptr_t DEALING = 0x300;
constexpr intptr_t GRAPH = 0x400;
constexpr intptr_t TABLE = 0x500;
constexpr intptr_t QUOTES = 0x600;
constexpr intptr_t COMPONENT = 0x700;
// (3 << 32) | 0x99 is 0x300000099; a 32-bit field would keep only 0x99, so every equality check
// against IDENTITY fails if a wrapper narrows it.
constexpr intptr_t IDENTITY = (intptr_t(3) << 32) | 0x99; // above 2^32: no field may cut it

// One call as the callback received it: target handle, message id, and the two pointer-sized
// parameters, which may be plain values or record addresses.
struct Sent {
    intptr_t target;
    int id;
    intptr_t first;
    intptr_t second;
};

// The bus: records every send except the partner lookups (3001), which it answers from the table
// of present partners; every other message is answered by `answer`, 0 by default.
struct RecordingBus {
    // Only messages that reached a non-zero target and were not core lookups; tests clear it
    // between operations.
    std::vector<Sent> sent;
    // Every looked-up name in call order, found or not, so a test can count lookups and tell a
    // kept handle from a repeated lookup.
    std::vector<std::string> lookups;
    // The default five partners, keyed by the exact names the wrappers look up; tests clear the
    // table to simulate absent partners or add names.
    std::map<std::string, intptr_t> partners {{"quillmarMainWindow", MAIN}, {"ModernDealingQuillmar", DEALING},
                                              {"Graphics Modern", GRAPH}, {"QuoteModernTable", TABLE},
                                              {"CANDLE_QUILLMAR", QUOTES}};
    // Called after the message is recorded; its return value becomes the callback's result, and an
    // empty function means 0.
    std::function<int(const Sent&)> answer;

    // Returned by reference so the fixture can assign it; the callback is a plain function pointer
    // with no context, so it has to reach the bus through this static.
    static RecordingBus*& Current()
    {
        static RecordingBus* bus = nullptr;
        return bus;
    }
    // Matches the callback signature `Attach` takes; the current bus must be set before any
    // wrapper sends.
    static int Callback(intptr_t target, int id, intptr_t first, intptr_t second)
    {
        return Current()->Handle({target, id, first, second});
    }
    int Handle(const Sent& message)
    {
        // A component lookup sent to the core is answered here and never lands in `sent`, so
        // lookups do not disturb the per-operation message count.
        if (message.id == MSG_FIND_COMPONENTS && message.target == CORE) {
            auto* query = reinterpret_cast<ComponentQuery*>(message.first);
            // The name field is fixed-size and may be filled completely without a terminator, so
            // it is read with its `sizeof` as the bound; the 255-character name test relies on
            // this.
            const std::string name = fieldText(query->id.name, sizeof(query->id.name)).toStdString();
            lookups.push_back(name);
            auto it = partners.find(name);
            if (it == partners.end()) {
                // Not found is reported only through `count` 0; the return value is 0 either way.
                query->count = 0;
                return 0;
            }
            query->handles[0] = it->second;
            query->count = 1;
            return 0;
        }
        // Refusing handle 0 with -1 and not recording it means a wrapper with a missing partner
        // leaves `sent` empty whether or not it tries to send.
        if (message.target == 0)
            return -1;
        sent.push_back(message);
        return answer ? answer(message) : 0;
    }
};

// A concrete CModule with no-op overrides, just enough to attach to the bus and carry an identity
// for the wrappers.
class WrapperModule : public CModule {
public:
    void FillModuleInfo() override { SetModuleName(QStringLiteral("WrapperModule")); }
    void CreateServices(bool) override {}
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
};

// `memcpy` lets a value be read at any byte offset, including odd ones such as 255 or 263 in
// packed records, with no alignment requirement.
template <class T>
T at(intptr_t record, size_t offset)
{
    T value {};
    std::memcpy(&value, reinterpret_cast<const char*>(record) + offset, sizeof value);
    return value;
}

// Reads a UTF-16 field of at most 255 units starting at the given byte offset of a record.
QString utf16At(intptr_t record, size_t offset)
{
    return boundedUtf16(reinterpret_cast<const char*>(record) + offset, 255);
}

class WrappersTest : public ::testing::Test {
protected:
    // The bus pointer is set before `Attach` so any message sent while attaching already reaches
    // this test's bus.
    void SetUp() override
    {
        RecordingBus::Current() = &bus;
        // CORE becomes the core handle, which is why lookups and core operations are expected with
        // target CORE.
        module.Attach(&RecordingBus::Callback, CORE, 0x55);
        module.SetIdentity(IDENTITY);
    }
    void TearDown() override { RecordingBus::Current() = nullptr; }

    RecordingBus bus;
    WrapperModule module;
};

// The loop only checks zero against non-zero, so VALUE and RECORD are checked the same way; the
// two names record which kind the parameter carries.
enum Placement { NONE, VALUE, RECORD };

// One operation: what it calls, what must go out, and a look at the record while it is alive.
struct Case {
    const char* name;
    std::function<void(CModule&)> call;
    int id;
    intptr_t target;
    Placement first;
    Placement second;
    // Runs inside the bus answer, during the wrapper call, so pointers in the message still point
    // at live records.
    std::function<void(const Sent&)> check;
};

} // namespace

TEST_F(WrappersTest, EveryOperationSendsItsMessageToItsPartner)
{
    // Static storage lets the capture-less case lambdas refer to it directly.
    static char descriptor[QUOTE_DESCRIPTOR_SIZE] = {};
    descriptor[0] = 'E';
    // Marker bytes at offsets 0, 510 and 765, and count 60 and start 15 at 766 and 770, let the
    // checks see that the descriptor's bytes arrive at the same offsets.
    descriptor[765] = 'I';
    descriptor[510] = 'M';
    const int32_t count = 60, start = 15;
    std::memcpy(descriptor + 766, &count, 4);
    std::memcpy(descriptor + 770, &start, 4);
    // The core cases come first, then the dealing, main-window, other-partner and quotes cases;
    // each describes one operation and the single message it must produce.
    const std::vector<Case> cases = {
        // Core: components, events, small services.
        {"FindModule", [](CModule& m) { CCoreModuleWrapper(m).FindModule("CANDLE", "QUILLMAR", "X"); }, 0, 0, NONE, NONE, {}},
        {"CountModules", [](CModule& m) { ComponentQuery q {}; CCoreModuleWrapper(m).CountModules(q); },
         MSG_COUNT_COMPONENTS, CORE, RECORD, RECORD,
         [](const Sent& s) { EXPECT_EQ(s.second, s.first + 765); }},
        {"GetEventHandle", [](CModule& m) { CCoreModuleWrapper(m).GetEventHandle("Ev"); }, MSG_GET_EVENT_HANDLE, CORE, RECORD, NONE,
         [](const Sent& s) { EXPECT_EQ(fieldText(reinterpret_cast<const char*>(s.first), 255), QStringLiteral("Ev")); }},
        {"RegisterEventReceiver", [](CModule& m) { CCoreModuleWrapper(m).RegisterEventReceiver("Ev"); },
         MSG_REGISTER_EVENT_LISTENER, CORE, RECORD, NONE,
         [&](const Sent& s) {
             // The record packs a 255-byte name, then at 255 a zero, at 263 the identity, at 271
             // the module's address and at 279 the int -1, with no padding.
             EXPECT_EQ(at<intptr_t>(s.first, 255), 0);
             EXPECT_EQ(at<intptr_t>(s.first, 263), IDENTITY);
             EXPECT_EQ(at<intptr_t>(s.first, 271), reinterpret_cast<intptr_t>(&module));
             EXPECT_EQ(at<int32_t>(s.first, 279), -1);
         }},
        {"FireEvent", [](CModule& m) { FXEvent e {}; CCoreModuleWrapper(m).FireEvent(0x77, &e); }, MSG_FIRE_EVENT, CORE, VALUE, RECORD,
         [](const Sent& s) { EXPECT_EQ(s.first, 0x77); }},
        {"RaiseEvent", [](CModule& m) { int d = 5; CCoreModuleWrapper(m).RaiseEvent(0x77, 42, "Name", &d, 4); }, MSG_FIRE_EVENT, CORE,
         VALUE, RECORD,
         [&](const Sent& s) {
             // The event record: identity at 0, module at 8, event handle at 16, mask at 24, name
             // at 28, then the code (42), data size (4) and data pointer at 546, 550 and 554; the
             // pointer is followed to find the 5 that was passed in.
             EXPECT_EQ(at<intptr_t>(s.second, 0), IDENTITY);
             EXPECT_EQ(at<intptr_t>(s.second, 8), reinterpret_cast<intptr_t>(&module));
             EXPECT_EQ(at<intptr_t>(s.second, 16), 0x77);
             EXPECT_EQ(at<int32_t>(s.second, 24), 0); // mask
             EXPECT_EQ(fieldText(reinterpret_cast<const char*>(s.second) + 28, 255), QStringLiteral("Name"));
             EXPECT_EQ(at<int32_t>(s.second, 546), 42);
             EXPECT_EQ(at<int32_t>(s.second, 550), 4);
             EXPECT_EQ(at<int32_t>(at<intptr_t>(s.second, 554), 0), 5);
         }},
        {"GetEventReceiverCount", [](CModule& m) { CCoreModuleWrapper(m).GetEventReceiverCount("Ev"); },
         MSG_GET_EVENT_LISTENER_COUNT, CORE, RECORD, NONE, {}},
        {"GetEventReceivers", [](CModule& m) { EventListenerPair p[2]; CCoreModuleWrapper(m).GetEventReceivers("Ev", 2, p); },
         MSG_GET_EVENT_LISTENERS, CORE, RECORD, NONE, [](const Sent& s) { EXPECT_EQ(at<int32_t>(s.first, 255), 2); }},
        {"IsTransportConfigMissing", [](CModule& m) { CCoreModuleWrapper(m).IsTransportConfigMissing(); },
         MSG_IS_TRANSPORT_CONFIG_MISSING, CORE, RECORD, NONE, {}},
        {"Broadcast", [](CModule& m) { CCoreModuleWrapper(m).Broadcast(3222, 0x11, 0x22); }, MSG_SEND_TO_ALL_MODULES, CORE,
         RECORD, NONE,
         [](const Sent& s) {
             // Packed: the int message id at 8 pushes the two parameters to 12 and 20 rather than
             // an aligned 16.
             EXPECT_EQ(at<intptr_t>(s.first, 0), IDENTITY);
             EXPECT_EQ(at<int32_t>(s.first, 8), 3222);
             EXPECT_EQ(at<intptr_t>(s.first, 12), 0x11);
             EXPECT_EQ(at<intptr_t>(s.first, 20), 0x22);
         }},
        {"GetServerTimeOffset", [](CModule& m) { CCoreModuleWrapper(m).GetServerTimeOffset(); }, MSG_GET_SERVER_TIME_OFFSET, CORE,
         RECORD, NONE, {}},
        {"AddInstrumentsSubscriber", [](CModule& m) { CCoreModuleWrapper(m).AddInstrumentsSubscriber(reinterpret_cast<Common::InstrumentsManagerObserver*>(0x1234)); },
         bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, CORE, VALUE, NONE, [](const Sent& s) { EXPECT_EQ(s.first, 0x1234); }},
        {"RemoveInstrumentsSubscriber", [](CModule& m) { CCoreModuleWrapper(m).RemoveInstrumentsSubscriber(reinterpret_cast<Common::InstrumentsManagerObserver*>(0x1234)); },
         bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER, CORE, VALUE, NONE, [](const Sent& s) { EXPECT_EQ(s.first, 0x1234); }},
        {"StartGameMode", [](CModule& m) { CCoreModuleWrapper(m).StartGameMode(); }, MSG_START_GAME_MODE, CORE, NONE, NONE, {}},
        {"StopGameMode", [](CModule& m) { CCoreModuleWrapper(m).StopGameMode(); }, MSG_STOP_GAME_MODE, CORE, NONE, NONE, {}},
        {"GetFolderPath", [](CModule& m) { CCoreModuleWrapper(m).GetFolderPath(161); }, MSG_GET_FOLDER, CORE, RECORD, NONE,
         [](const Sent& s) { EXPECT_EQ(at<int32_t>(s.first, 0), 161); }},
        {"WriteCoreLog", [](CModule& m) { CCoreModuleWrapper(m).WriteCoreLog("src", "text"); }, MSG_WRITE_CORE_LOG, CORE, RECORD, NONE,
         [](const Sent& s) { EXPECT_STREQ(reinterpret_cast<const char*>(at<intptr_t>(s.first, 0)), "text"); }},
        {"GetBrandName", [](CModule& m) { CCoreModuleWrapper(m).GetBrandName(); }, MSG_GET_CUSTOMIZATION_CONTACTS, CORE, RECORD, NONE, {}},
        {"GetSiteAddress", [](CModule& m) { CCoreModuleWrapper(m).GetSiteAddress(); }, MSG_GET_CUSTOMIZATION_INFO, CORE, RECORD, NONE, {}},
        {"OpenXmlDocument", [](CModule& m) { CCoreModuleWrapper(m).OpenXmlDocument(QStringLiteral("a.xml")); }, MSG_OPEN_XML_DOCUMENT,
         CORE, RECORD, NONE, [](const Sent& s) { EXPECT_EQ(utf16At(s.first, 0), QStringLiteral("a.xml")); }},
        {"CloseXmlDocument", [](CModule& m) { CCoreModuleWrapper(m).CloseXmlDocument(0x31); }, MSG_CLOSE_XML_DOCUMENT, CORE, VALUE, NONE, {}},
        {"RegisterComponent", [](CModule& m) { CCoreModuleWrapper(m).RegisterComponent("I", "P", "N", 0x55, 0x66); },
         MSG_REGISTER_COMPONENT, CORE, RECORD, NONE,
         [](const Sent& s) {
             // The third string field starts at 510 after two 255-byte fields; the two handles
             // follow at 765 and 773.
             EXPECT_EQ(fieldText(reinterpret_cast<const char*>(s.first) + 510, 255), QStringLiteral("N"));
             EXPECT_EQ(at<intptr_t>(s.first, 765), 0x55);
             EXPECT_EQ(at<intptr_t>(s.first, 773), 0x66);
         }},
        {"GetComponentId", [](CModule& m) { ComponentId id; CCoreModuleWrapper(m).GetComponentId(0x44, id); }, MSG_GET_COMPONENT_ID,
         CORE, VALUE, RECORD, {}},
        {"CreateUndoStep", [](CModule& m) { CCoreModuleWrapper(m).CreateUndoStep(0x1); }, MSG_UNDO_CREATE_STEP, CORE, VALUE, NONE, {}},
        {"CommitUndoStep", [](CModule& m) { CCoreModuleWrapper(m).CommitUndoStep(0x1); }, MSG_UNDO_COMMIT_STEP, CORE, VALUE, NONE, {}},
        {"DiscardUndoStep", [](CModule& m) { CCoreModuleWrapper(m).DiscardUndoStep(0x1); }, MSG_UNDO_DISCARD_STEP, CORE, VALUE, NONE, {}},
        {"BroadcastItem", [](CModule& m) { CCoreModuleWrapper(m).BroadcastItem(0x9); }, bus::MSG_ITEM_BROADCAST, CORE, VALUE, NONE, {}},
        {"NotifyItemNewData", [](CModule& m) { CCoreModuleWrapper(m).NotifyItemNewData(0x9, 0x8); }, bus::MSG_ITEM_NEW_DATA, CORE, VALUE, VALUE, {}},
        {"RequestItemLoad", [](CModule& m) { CCoreModuleWrapper(m).RequestItemLoad(0x9, 0x8); }, bus::CORE_LOAD_REQUEST, CORE, VALUE, VALUE, {}},
        {"SetItemSource", [](CModule& m) { CCoreModuleWrapper(m).SetItemSource(0x9, 0x8); }, bus::MSG_ITEM_SET_SOURCE, CORE, VALUE, VALUE, {}},
        {"SetGameMode", [](CModule& m) { CCoreModuleWrapper(m).SetGameMode(false); }, MSG_STOP_GAME_MODE, CORE, NONE, NONE, {}},
        {"FindModules", [](CModule& m) { ComponentQuery q {}; CCoreModuleWrapper(m).FindModules(q); }, 0, 0, NONE, NONE, {}},
        {"GetCustomizationInfo", [](CModule& m) { auto r = std::make_unique<CustomizationInfo>(); CCoreModuleWrapper(m).GetCustomizationInfo(r.get()); },
         MSG_GET_CUSTOMIZATION_INFO, CORE, RECORD, NONE, {}},
        {"CreateItem", [](CModule& m) { CCoreModuleWrapper(m).CreateItem(0x8); }, bus::MSG_ITEM_CREATE, CORE, VALUE, NONE, {}},
        {"RequestItemSave", [](CModule& m) { CCoreModuleWrapper(m).RequestItemSave(0x9, 0x8); }, bus::MSG_ITEM_SAVE_REQUEST, CORE, VALUE, VALUE, {}},
        {"GetItemNumber", [](CModule& m) { CCoreModuleWrapper(m).GetItemNumber(0x9, 0x8); }, bus::MSG_ITEM_GET_NUMBER, CORE, VALUE, VALUE, {}},
        {"GetItemInputs", [](CModule& m) { CCoreModuleWrapper(m).GetItemInputs(0x9, 0x8); }, bus::MSG_ITEM_GET_INPUTS, CORE, VALUE, VALUE, {}},
        {"LinkItemSources", [](CModule& m) { CCoreModuleWrapper(m).LinkItemSources(0x9, 0x8); }, bus::MSG_ITEM_ADD_OWNER_DPA, CORE, VALUE, VALUE, {}},
        {"GetItemInputIndex", [](CModule& m) { CCoreModuleWrapper(m).GetItemInputIndex(0x9, 0x8); }, bus::MSG_ITEM_GET_INPUT_INDEX, CORE, VALUE, VALUE, {}},
        {"GetItemInfo", [](CModule& m) { CCoreModuleWrapper(m).GetItemInfo(0x9, 0x8); }, bus::MSG_ITEM_GET_INFO, CORE, VALUE, VALUE, {}},
        {"GetItemInput", [](CModule& m) { CCoreModuleWrapper(m).GetItemInput(0x9, 0x8); }, bus::MSG_ITEM_GET_INPUT, CORE, VALUE, VALUE, {}},
        {"SaveItemXml", [](CModule& m) { CCoreModuleWrapper(m).SaveItemXml(0x9, 0x8); }, bus::MSG_ITEM_SAVE_XML, CORE, VALUE, VALUE, {}},
        {"GetItemDescription", [](CModule& m) { CCoreModuleWrapper(m).GetItemDescription(0x9, 0x8); }, bus::MSG_ITEM_GET_DESCRIPTION, CORE, VALUE, VALUE, {}},
        {"LoadItemXml", [](CModule& m) { CCoreModuleWrapper(m).LoadItemXml(0x9, 0x8); }, bus::MSG_ITEM_LOAD_XML, CORE, VALUE, VALUE, {}},
        {"CreateItemForKey",
         [](CModule& m) {
             // The key's flag, first and second land in the descriptor copied at record offset 8,
             // at its 765, 766 and 770.
             bus::ItemKey k {};
             k.flag = 'I';
             k.first = 6;
             k.second = 9;
             CCoreModuleWrapper(m).CreateItemForKey(0x77, k);
         },
         bus::MSG_ITEM_CREATE, CORE, RECORD, NONE,
         [](const Sent& s) {
             // The descriptor at 8: period unit at +765, count at +766, start at +770.
             EXPECT_EQ(at<char>(s.first, 8 + 765), 'I');
             // first is 6, so the descriptor's count word at 8 + 766 = 774 must be 6.
             EXPECT_EQ(at<int32_t>(s.first, 8 + 766), 6);
             EXPECT_EQ(at<int32_t>(s.first, 8 + 770), 9);
         }},
        {"GetItemDescriptionText", [](CModule& m) { bus::ItemDescriptionBuffer b; QString t; CCoreModuleWrapper(m).GetItemDescriptionText(0x9, b, t); },
         bus::MSG_ITEM_GET_DESCRIPTION, CORE, VALUE, RECORD, [](const Sent& s) { EXPECT_EQ(at<int32_t>(s.second, 2048), 1024); }},
        {"ItemOwnerRequest", [](CModule& m) { bus::ItemOwnerRequestBuffer b; CCoreModuleWrapper(m).ItemOwnerRequest(0x9, QStringLiteral("own"), b); },
         bus::MSG_ITEM_OWNER_REQUEST, CORE, VALUE, RECORD, [](const Sent& s) { EXPECT_EQ(utf16At(s.second, 0), QStringLiteral("own")); }},
        {"GetInstruments", [](CModule& m) { bus::QuotesInstrumentsRequest r {}; TransportModuleWrapper(m).GetInstruments(&r); },
         bus::MSG_GET_INSTRUMENTS, QUOTES, RECORD, NONE, {}},
        {"CreateItemForInstrument", [](CModule& m) { CCoreModuleWrapper(m).CreateItemForInstrument(0x77, descriptor); },
         bus::MSG_ITEM_CREATE, CORE, RECORD, NONE,
         [](const Sent& s) {
             // The owner handle sits at 0 and the whole descriptor is copied from 8, so each
             // marker set above reappears shifted by 8.
             EXPECT_EQ(at<intptr_t>(s.first, 0), 0x77);
             EXPECT_EQ(at<char>(s.first, 8), 'E');
             EXPECT_EQ(at<char>(s.first, 8 + 510), 'M');
             EXPECT_EQ(at<char>(s.first, 8 + 765), 'I');
             EXPECT_EQ(at<int32_t>(s.first, 8 + 766), 60);
             EXPECT_EQ(at<int32_t>(s.first, 8 + 770), 15);
             EXPECT_EQ(at<char16_t>(s.first, 8 + 774), u'\0'); // the description is the owner's to fill
         }},
        {"SubscribeItem", [](CModule& m) { CCoreModuleWrapper(m).SubscribeItem(0x5, 0x9); }, bus::MSG_ITEM_SUBSCRIBE, CORE, VALUE, RECORD,
         [](const Sent& s) {
             // {identity; int32 user word at +8}, 12 bytes.
             EXPECT_EQ(s.first, 0x9);
             // Identity first, then the first argument (0x5) as the user word; the second argument
             // (0x9) travels as the plain first parameter.
             EXPECT_EQ(at<intptr_t>(s.second, 0), IDENTITY);
             EXPECT_EQ(at<int32_t>(s.second, 8), 0x5);
         }},
        {"UnsubscribeItem", [](CModule& m) { CCoreModuleWrapper(m).UnsubscribeItem(0x5, 0x9); }, bus::MSG_ITEM_UNSUBSCRIBE, CORE, VALUE, RECORD, {}},
        {"GetFirstItemInput", [](CModule& m) { CCoreModuleWrapper(m).GetFirstItemInput(0x9); }, bus::MSG_ITEM_GET_INPUTS, CORE, VALUE, RECORD,
         [](const Sent& s) { EXPECT_EQ(at<int32_t>(s.second, 0), 1); }},
        {"GetItemInputCount", [](CModule& m) { CCoreModuleWrapper(m).GetItemInputCount(0x9); }, bus::MSG_ITEM_GET_INPUT_COUNT, CORE, VALUE, RECORD, {}},
        {"GetItemInputValue", [](CModule& m) { CCoreModuleWrapper(m).GetItemInputValue(0x9); }, bus::MSG_ITEM_GET_INPUT_VALUE, CORE, VALUE, RECORD, {}},
        {"LinkItemSourcePair", [](CModule& m) { CCoreModuleWrapper(m).LinkItemSourcePair(0x9, 0x1234, 2); }, bus::MSG_ITEM_ADD_OWNER_DPA,
         CORE, VALUE, RECORD,
         [](const Sent& s) {
             // {int32 count; entries at +4}, 12 bytes.
             EXPECT_EQ(at<int32_t>(s.second, 0), 2);
             // The entry follows the 4-byte count directly, so this pointer-sized value is read at
             // the unaligned offset 4.
             EXPECT_EQ(at<intptr_t>(s.second, 4), 0x1234);
         }},
        {"SetItemSourceDescriptor", [](CModule& m) { CCoreModuleWrapper(m).SetItemSourceDescriptor(0x9, descriptor); },
         bus::MSG_ITEM_SET_SOURCE, CORE, VALUE, RECORD, [](const Sent& s) { EXPECT_EQ(at<char>(s.second, 765), 'I'); }},
        {"GetConfigurationCount", [](CModule& m) { CCoreModuleWrapper(m).GetConfigurationCount(); }, MSG_GET_CONFIG_COUNT,
         CORE, RECORD, NONE, {}},
        // Dealing component.
        {"SendDealingCommand", [](CModule& m) { IdsModuleWrapper(m).SendDealingCommand(0x12, 5); }, bus::MSG_DEALING_COMMAND, DEALING,
         VALUE, RECORD, [](const Sent& s) { EXPECT_EQ(at<int32_t>(s.second, 0), 5); }},
        {"RemoveSavedLogins", [](CModule& m) { IdsModuleWrapper(m).RemoveSavedLogins(); }, bus::MSG_DEALING_REMOVE_SAVED_LOGINS, DEALING,
         NONE, NONE, {}},
        {"CreateEmbeddedComponent",
         [](CModule& m) {
             // The three pointer-sized fields must arrive at 0, 8 and 16 of the sent record in
             // their original order.
             bus::SessionRequest r {0x1111, 0x2222, 0};
             IdsModuleWrapper(m).CreateEmbeddedComponent(&r);
         },
         bus::MSG_DEALING_CREATE_EMBEDDED_COMPONENT, DEALING, RECORD, NONE,
         [](const Sent& s) {
             // Each check reads one of the three fields, including the trailing 0.
             EXPECT_EQ(at<intptr_t>(s.first, 0), 0x1111);
             EXPECT_EQ(at<intptr_t>(s.first, 8), 0x2222);
             EXPECT_EQ(at<intptr_t>(s.first, 16), 0);
         }},
        {"ConfirmClose", [](CModule& m) { uint8_t a = 7; IdsModuleWrapper(m).ConfirmClose(0x12, &a); }, bus::MSG_DEALING_CONFIRM_CLOSE,
         DEALING, VALUE, RECORD, [](const Sent& s) { EXPECT_EQ(at<uint8_t>(s.second, 0), 0); }},
        // Main window.
        {"GetGameModeInfo", [](CModule& m) { bus::GameModeInfoRecord r {}; CMainWindowModuleWrapper(m).GetGameModeInfo(&r); },
         bus::MSG_GET_GAME_MODE_INFO, MAIN, RECORD, NONE, {}},
        {"SerializeProperties", [](CModule& m) { XmlNodeRef n {1, 2}; bus::SerializeFlags f {0, 1}; CMainWindowModuleWrapper(m).SerializeProperties(&n, &f); },
         bus::MSG_SERIALIZE_MAIN_PROPERTIES, MAIN, RECORD, RECORD, [](const Sent& s) { EXPECT_EQ(at<int32_t>(s.second, 4), 1); }},
        {"RequestSaveProperties", [](CModule& m) { CMainWindowModuleWrapper(m).RequestSaveProperties(); }, bus::MSG_SAVE_ALL_PROPERTIES,
         MAIN, NONE, NONE, {}},
        {"GetMainWindowHandle", [](CModule& m) { CMainWindowModuleWrapper(m).GetMainWindowHandle(); }, MSG_GET_MAIN_WINDOW_HANDLE, MAIN,
         RECORD, NONE, {}},
        {"RequestLevel", [](CModule& m) { CMainWindowModuleWrapper(m).RequestLevel(3); }, bus::MSG_REQUEST_LEVEL, MAIN, VALUE, NONE,
         [](const Sent& s) { EXPECT_EQ(s.first, 3); }},
        {"SendMainWindowValue", [](CModule& m) { CMainWindowModuleWrapper(m).SendMainWindowValue(4); }, bus::MSG_MAIN_WINDOW_SEND_VALUE, MAIN, VALUE, NONE, {}},
        {"SendMainPropertyRequest", [](CModule& m) { CMainWindowModuleWrapper(m).SendMainPropertyRequest(4); }, bus::MSG_GET_MAIN_PROPERTY_CONTAINER, MAIN, VALUE, NONE, {}},
        {"SendPropertyRequest", [](CModule& m) { CMainWindowModuleWrapper(m).SendPropertyRequest(4); }, MSG_GET_PROPERTY_CONTAINER, MAIN, VALUE, NONE, {}},
        {"SendComponentValue", [](CModule& m) { CMainWindowModuleWrapper(m).SendComponentValue(4); }, bus::MSG_COMPONENT_SEND_VALUE, MAIN, VALUE, NONE, {}},
        {"CloseAllDialogs", [](CModule& m) { CMainWindowModuleWrapper(m).CloseAllDialogs(); }, bus::MSG_CLOSE_ALL_DIALOGS, MAIN, NONE, NONE, {}},
        {"QueryMainWindowIntForValue", [](CModule& m) { CMainWindowModuleWrapper(m).QueryMainWindowIntForValue(4); }, bus::MSG_MAIN_WINDOW_QUERY_INT_FOR_VALUE, MAIN, VALUE, RECORD, {}},
        {"QueryMainWindowInt", [](CModule& m) { CMainWindowModuleWrapper(m).QueryMainWindowInt(); }, bus::MSG_MAIN_WINDOW_QUERY_INT, MAIN, RECORD, NONE, {}},
        {"SendStatusBarRequest", [](CModule& m) { int r = 0; CMainWindowModuleWrapper(m).SendStatusBarRequest(reinterpret_cast<intptr_t>(&r)); },
         bus::MSG_SET_PROGRESS, MAIN, RECORD, NONE, {}},
        {"GetMainPropertyContainer", [](CModule& m) { CMainWindowModuleWrapper(m).GetMainPropertyContainer(); }, bus::MSG_GET_MAIN_PROPERTY_CONTAINER, MAIN, RECORD, NONE, {}},
        {"GetPropertyContainer", [](CModule& m) { CMainWindowModuleWrapper(m).GetPropertyContainer(); }, MSG_GET_PROPERTY_CONTAINER, MAIN, RECORD, NONE, {}},
        {"GetComponentFrameWidget", [](CModule& m) { CMainWindowModuleWrapper(m).GetComponentFrameWidget(0x66); }, bus::MSG_GET_COMPONENT_FRAME,
         MAIN, RECORD, NONE,
         [](const Sent& s) {
             EXPECT_EQ(at<int32_t>(s.first, 0), 0x66); // the request kind, then the window out at +4
             EXPECT_EQ(at<intptr_t>(s.first, 4), 0);
         }},
        // Other partners.
        {"GetComponentName", [](CModule& m) { Common::ComponentModuleWrapper(m, COMPONENT).GetComponentName(); }, bus::MSG_COMPONENT_GET_INFO,
         COMPONENT, RECORD, NONE, {}},
        {"IsAddable", [](CModule& m) { Common::ComponentModuleWrapper(m, COMPONENT).IsAddable(); }, bus::MSG_IS_COMPONENT_ADDABLE, COMPONENT, RECORD, NONE, {}},
        {"AttachTable", [](CModule& m) { Common::TableModuleWrapper(m, 0x42).AttachTable(); }, bus::MSG_ATTACH_TABLE, TABLE, VALUE, NONE,
         [](const Sent& s) { EXPECT_EQ(s.first, 0x42); }},
        {"AttachFrameWindow", [](CModule& m) { GraphModuleWrapper(m).AttachFrameWindow(reinterpret_cast<QWidget*>(0x4242)); },
         bus::MSG_ATTACH_FRAME_WINDOW, GRAPH, VALUE, NONE, [](const Sent& s) { EXPECT_EQ(s.first, 0x4242); }},
        {"DetachFrameWindow", [](CModule& m) { GraphModuleWrapper(m).DetachFrameWindow(reinterpret_cast<QWidget*>(0x4242)); },
         bus::MSG_DETACH_FRAME_WINDOW, GRAPH, VALUE, NONE, {}},
        {"IsChartInUse", [](CModule& m) { GraphModuleWrapper(m).IsChartInUse(); }, bus::MSG_GRAPH_IS_IN_USE, GRAPH, RECORD, NONE,
         [](const Sent& s) { EXPECT_EQ(at<int32_t>(s.first, 0), 0); }},
        {"SendStart", [](CModule& m) { CModuleWrapper(m, COMPONENT).SendStart(); }, MSG_START, COMPONENT, NONE, NONE, {}},
        {"SendLevelChanged", [](CModule& m) { int32_t l = 4; CModuleWrapper(m, COMPONENT).SendLevelChanged(&l); }, MSG_LEVEL_CHANGED,
         COMPONENT, RECORD, NONE, [](const Sent& s) { EXPECT_EQ(at<int32_t>(s.first, 0), 4); }},
        {"GetBoolProperty", [](CModule& m) { CModuleWrapper(m, COMPONENT).GetBoolProperty(2, 3, true, 1); }, MSG_GET_PROPERTY, COMPONENT,
         RECORD, RECORD,
         [](const Sent& s) {
             // The ints 2, 3 and 1 fill the first record at 0, 4 and 8, and the second parameter
             // points to a levels::Property whose group is the first argument, 2.
             EXPECT_EQ(at<int32_t>(s.first, 0), 2);
             EXPECT_EQ(at<int32_t>(s.first, 4), 3);
             EXPECT_EQ(at<int32_t>(s.first, 8), 1);
             EXPECT_EQ(reinterpret_cast<const levels::Property*>(s.second)->GetGroup(), 2);
         }},
        // Quotes component: the 16-byte record, identity at 0 and subscriber at 8, swapped for 4007.
        {"SubscribeQuotes", [](CModule& m) { TransportModuleWrapper(m).SubscribeQuotes(0xABC, descriptor); }, MSG_SUBSCRIBE_QUOTES, QUOTES,
         RECORD, RECORD,
         [](const Sent& s) {
             // Subscribe puts the identity/subscriber record first and the descriptor second.
             EXPECT_EQ(at<intptr_t>(s.first, 0), IDENTITY);
             EXPECT_EQ(at<intptr_t>(s.first, 8), 0xABC);
             EXPECT_EQ(s.second, reinterpret_cast<intptr_t>(descriptor));
         }},
        {"UnsubscribeQuotes", [](CModule& m) { TransportModuleWrapper(m).UnsubscribeQuotes(0x5, 0xABC, descriptor); }, MSG_UNSUBSCRIBE_QUOTES,
         QUOTES, RECORD, RECORD,
         [](const Sent& s) {
             // Unsubscribe swaps them: the descriptor goes first, and the record starts with the
             // caller's 0x5 instead of the identity.
             EXPECT_EQ(s.first, reinterpret_cast<intptr_t>(descriptor));
             EXPECT_EQ(at<intptr_t>(s.second, 0), 0x5);
             EXPECT_EQ(at<intptr_t>(s.second, 8), 0xABC);
         }},
        {"GetInstrumentCount", [](CModule& m) { int32_t c = 0; TransportModuleWrapper(m).GetInstrumentCount(&c); }, bus::MSG_GET_INSTRUMENT_COUNT, QUOTES, RECORD, NONE, {}},
        {"SendQuotesPair", [](CModule& m) { TransportModuleWrapper(m).SendQuotesPair(1, 2); }, bus::MSG_QUOTES_SEND_PAIR, QUOTES,
         RECORD, NONE, [](const Sent& s) { EXPECT_EQ(at<intptr_t>(s.first, 8), 2); }},
        {"SendQuotesValueRecordA", [](CModule& m) { TransportModuleWrapper(m).SendQuotesValueRecordA(1, 2); }, bus::MSG_QUOTES_SEND_VALUE_RECORD_A, QUOTES, VALUE, VALUE, {}},
        {"SendQuotesValueRecordB", [](CModule& m) { TransportModuleWrapper(m).SendQuotesValueRecordB(1, 2); }, bus::MSG_QUOTES_SEND_VALUE_RECORD_B, QUOTES, VALUE, VALUE, {}},
    };
    // Each case gets a cleared `sent` and a fresh answer, so only its own message is counted and
    // checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.sent.clear();
        // Captures `c` by reference; it is used only during `c.call`, while `c` is alive.
        bus.answer = [&](const Sent& s) {
            if (c.check)
                c.check(s);
            return 0;
        };
        // Taken before the call so a lookup-only case can prove it made exactly one new lookup.
        const size_t lookups = bus.lookups.size();
        c.call(module);
        // FindModule and FindModules must each make one lookup and record nothing.
        if (c.id == 0) { // 3001 to the core: the bus answers it as a lookup
            EXPECT_TRUE(bus.sent.empty());
            EXPECT_EQ(bus.lookups.size(), lookups + 1);
            continue;
        }
        // ASSERT stops the case before `front()` is read on an empty vector; every other operation
        // must send exactly one message.
        ASSERT_EQ(bus.sent.size(), 1u);
        const Sent& s = bus.sent.front();
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.target, c.target);
        // A NONE parameter must be exactly 0; any other placement only has to be non-zero.
        if (c.first == NONE)
            EXPECT_EQ(s.first, 0);
        else
            EXPECT_NE(s.first, 0);
        if (c.second == NONE)
            EXPECT_EQ(s.second, 0);
        else
            EXPECT_NE(s.second, 0);
    }
}

TEST_F(WrappersTest, MissingPartnersGiveDefaultsAndAreLookedUpAgain)
{
    // With an empty table every lookup fails and yields handle 0.
    bus.partners.clear();
    IdsModuleWrapper dealing(module);
    // Without its partner each call returns its default: empty names, false, handle 0, null
    // widget, false.
    EXPECT_TRUE(dealing.GetAccountNames().isEmpty());
    EXPECT_FALSE(dealing.RemoveSavedLogins());
    CMainWindowModuleWrapper main(module);
    EXPECT_EQ(main.GetMainWindowHandle(), 0);
    EXPECT_EQ(main.GetMainWindowWidget(), nullptr);
    GraphModuleWrapper graph(module);
    EXPECT_FALSE(graph.IsChartInUse());
    // Every failed operation targeted handle 0, which the bus refuses without recording.
    EXPECT_TRUE(bus.sent.empty()); // handle 0 is no target
    // GetAccountNames and RemoveSavedLogins on the same wrapper each looked the partner up, so a
    // failed lookup is not kept.
    EXPECT_EQ(std::count(bus.lookups.begin(), bus.lookups.end(), "ModernDealingQuillmar"), 2);
    // Found once present, and kept.
    bus.partners["ModernDealingQuillmar"] = DEALING;
    // The first call after the partner appears makes one more lookup (count 3); the second uses
    // the kept handle, so the count stays at 3.
    EXPECT_TRUE(dealing.RemoveSavedLogins());
    EXPECT_TRUE(dealing.RemoveSavedLogins());
    EXPECT_EQ(std::count(bus.lookups.begin(), bus.lookups.end(), "ModernDealingQuillmar"), 3);
    // Without a callback nothing is sent at all.
    WrapperModule detached;
    EXPECT_FALSE(CCoreModuleWrapper(detached).StartGameMode());
    EXPECT_EQ(CCoreModuleWrapper(detached).GetServerTimeOffset(), 0);
    EXPECT_EQ(CCoreModuleWrapper(detached).GetCurrentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(CMainWindowModuleWrapper(detached).GetWindowTitle(), QStringLiteral("QuillmarTerminal"));
    EXPECT_EQ(CCoreModuleWrapper(detached).GetBrandName(), QStringLiteral("Quillmar"));
}

TEST_F(WrappersTest, HighlightIsSentOncePerNewNameAndNotWhileSuppressed)
{
    CCoreModuleWrapper core(module);
    // The second identical call is dropped, so only one event reaches the core.
    core.FireHighlightActiveInstrument(0x77, QStringLiteral("EURUSD"));
    core.FireHighlightActiveInstrument(0x77, QStringLiteral("EURUSD"));
    ASSERT_EQ(bus.sent.size(), 1u);
    const Sent first = bus.sent.front();
    EXPECT_EQ(first.id, MSG_FIRE_EVENT);

    // While suppressed the call sends nothing and does not replace the remembered EURUSD.
    core.SetHighlightSuppressed(true);
    core.FireHighlightActiveInstrument(0x77, QStringLiteral("GBPUSD"));
    EXPECT_EQ(bus.sent.size(), 1u);
    core.SetHighlightSuppressed(false);
    // The last text is still EURUSD: a repeat is dropped, a new name goes out.
    core.FireHighlightActiveInstrument(0x77, QStringLiteral("EURUSD"));
    EXPECT_EQ(bus.sent.size(), 1u);
    // The payload size 518 is the 510-byte UTF-16 name plus the 8-byte identity stored at 510 of
    // the payload.
    bus.answer = [](const Sent& s) {
        EXPECT_EQ(at<int32_t>(s.second, 546), 3230);
        EXPECT_EQ(at<int32_t>(s.second, 550), 518);
        const intptr_t payload = at<intptr_t>(s.second, 554);
        EXPECT_EQ(boundedUtf16(reinterpret_cast<const char*>(payload), 255), QStringLiteral("GBPUSD"));
        EXPECT_EQ(at<intptr_t>(payload, 510), IDENTITY);
        return 0;
    };
    // GBPUSD differs from the last sent EURUSD, so exactly one more message goes out.
    CCoreModuleWrapper(module).FireHighlightActiveInstrument(0x77, QStringLiteral("GBPUSD"));
    EXPECT_EQ(bus.sent.size(), 2u);
}

TEST_F(WrappersTest, WindowTitleFollowsCustomizationAndGameMode)
{
    // 3125 refused: the built-in title and no game-mode question.
    bus.answer = [](const Sent& s) { return s.id == MSG_GET_CUSTOMIZATION_CONTACTS ? 1 : 0; };
    EXPECT_EQ(CMainWindowModuleWrapper(module).GetWindowTitle(), QStringLiteral("QuillmarTerminal"));
    // Only the refused customization request went out; no game-mode request follows it.
    EXPECT_EQ(bus.sent.size(), 1u);

    bus.sent.clear();
    // The brand title is supplied as UTF-16 at byte 4108 of the customization record, and the
    // game-mode record answers with the flag set.
    bus.answer = [](const Sent& s) {
        if (s.id == MSG_GET_CUSTOMIZATION_CONTACTS)
            copyQStringToUtf16(reinterpret_cast<char16_t*>(s.first + 4108), QStringLiteral("Broker Terminal"));
        if (s.id == bus::MSG_GET_GAME_MODE_INFO) {
            // Byte 0 the flag (byte 1 left as it was), the UTF-16 title at +2.
            reinterpret_cast<char*>(s.first)[0] = 1;
            // A non-zero byte 1 shows that only byte 0 is read as the flag.
            reinterpret_cast<char*>(s.first)[1] = 0x5a;
            copyQStringToUtf16(reinterpret_cast<char16_t*>(s.first + 2), QStringLiteral("Game"));
        }
        return 0;
    };
    // The title combines the brand with the game-mode name in parentheses.
    EXPECT_EQ(CMainWindowModuleWrapper(module).GetWindowTitle(), QStringLiteral("Broker Terminal (Game)"));
}

TEST_F(WrappersTest, AccountCountAndFill)
{
    // One count answer, whether a fill request must follow it, and how many names must come back.
    struct Row {
        int32_t count;
        bool fillSent;
        int names;
    };
    // 0 and 2 lead to a fill request; -1, 10001 and INT32_MAX are refused before any fill is sent.
    for (const Row& row : {Row {0, true, 0}, Row {2, true, 2}, Row {-1, false, 0}, Row {10001, false, 0}, Row {INT32_MAX, false, 0}}) {
        SCOPED_TRACE(row.count);
        bus.sent.clear();
        // -5 is never a valid count, so it shows whether the fill handler ran at all.
        int32_t filledCount = -5;
        bus.answer = [&](const Sent& s) {
            if (s.id == bus::MSG_DEALING_GET_ACCOUNT_COUNT) {
                // An 8-byte record {count; 0}: a dealing component may write both words.
                EXPECT_EQ(at<int32_t>(s.first, 4), 0);
                std::memcpy(reinterpret_cast<char*>(s.first), &row.count, 4);
                const int32_t reserved = 0;
                std::memcpy(reinterpret_cast<char*>(s.first) + 4, &reserved, 4);
            }
            if (s.id == bus::MSG_DEALING_GET_ACCOUNTS) {
                filledCount = at<int32_t>(s.first, 0);
                // The fill request holds the count at 0 and a pointer at 4 to an array of 312-byte
                // records.
                char* records = reinterpret_cast<char*>(at<intptr_t>(s.first, 4));
                for (int i = 0; i < filledCount; ++i) {
                    // A full 255-byte name field at +8, then the kind at +263.
                    std::memset(records + i * 312 + 8, 'x', 255);
                    copyCString(records + i * 312 + 8, 255, i == 0 ? "alpha" : "beta");
                    std::memset(records + i * 312 + 263, 'k', 312 - 263);
                }
            }
            return 0;
        };
        const QStringList names = IdsModuleWrapper(module).GetAccountNames();
        const bool fillSent = std::any_of(bus.sent.begin(), bus.sent.end(), [](const Sent& s) { return s.id == bus::MSG_DEALING_GET_ACCOUNTS; });
        EXPECT_EQ(fillSent, row.fillSent);
        if (fillSent) {
            // The fill request's count must equal the count the answer gave, since that is how
            // many records the wrapper allocated.
            EXPECT_EQ(filledCount, row.count); // the fill request carries the count allocated
        EXPECT_EQ(names.size(), row.names);
        }
        // Checks names and order only for the row that fills two records.
        if (row.names == 2) {
            EXPECT_EQ(names, (QStringList {QStringLiteral("alpha"), QStringLiteral("beta")}));
        }
    }
}

TEST_F(WrappersTest, BatchGuardSendsOnThenOffToTheCore)
{
    std::vector<int32_t> states;
    // Every message the guard sends must be a saving-state record to the core, with a zero second
    // word and the state in the first word.
    bus.answer = [&](const Sent& s) {
        EXPECT_EQ(s.id, MSG_SAVING_STATE);
        EXPECT_EQ(s.target, CORE);
        EXPECT_EQ(at<int32_t>(s.first, 4), 0);
        states.push_back(at<int32_t>(s.first, 0));
        return 1; // not consulted
    };
    {
        // Constructing the guard sends 1 at once; leaving the scope sends 0.
        BatchUpdateGuard guard(module);
        EXPECT_EQ(states, std::vector<int32_t>({1}));
    }
    EXPECT_EQ(states, std::vector<int32_t>({1, 0}));
}

TEST_F(WrappersTest, WindowsFromTheBusAreUsedOnlyWhenTheyAreOurs)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // A QApplication may already exist from an earlier test; one is created only if none exists,
    // because widgets need it.
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    std::unique_ptr<QApplication> owned;
    if (!app) {
        owned = std::make_unique<QApplication>(argc, argv);
        app = owned.get();
    }
    QWidget window;
    // Owned and deleted by `window`.
    QWidget* child = new QWidget(&window);
    intptr_t answer = 0;
    // The main window handle is written at 0 of the record, the frame window at +4 after the int
    // request kind.
    bus.answer = [&](const Sent& s) {
        if (s.id == MSG_GET_MAIN_WINDOW_HANDLE)
            *reinterpret_cast<intptr_t*>(s.first) = answer;
        if (s.id == bus::MSG_GET_COMPONENT_FRAME)
            std::memcpy(reinterpret_cast<char*>(s.first) + 4, &answer, sizeof answer);
        return 0;
    };
    // A real widget's address comes back as that widget, for both the main window and a component
    // frame.
    answer = reinterpret_cast<intptr_t>(&window);
    EXPECT_EQ(CMainWindowModuleWrapper(module).GetMainWindowWidget(), &window);
    answer = reinterpret_cast<intptr_t>(child);
    EXPECT_EQ(CMainWindowModuleWrapper(module).GetComponentFrameWidget(1), child);
    // An address that is not one of the application's widgets gives nullptr instead of a cast
    // pointer.
    answer = 0x12345678;
    EXPECT_EQ(CMainWindowModuleWrapper(module).GetMainWindowWidget(), nullptr);
    EXPECT_EQ(CMainWindowModuleWrapper(module).GetComponentFrameWidget(1), nullptr);
    // Attaching a null window fails.
    EXPECT_FALSE(GraphModuleWrapper(module).AttachFrameWindow(nullptr));
}

TEST_F(WrappersTest, LookupsAndCountAndFillOfTheCore)
{
    // A name of exactly 255 characters fills its field without a terminator.
    const std::string longName(255, 'n');
    // The bus reads the 255-byte field with its size as the bound, so it still recovers the full
    // name when no terminator fits.
    bus.partners[std::string(longName)] = COMPONENT;
    EXPECT_EQ(CCoreModuleWrapper(module).FindModule("I", "P", longName.c_str()), COMPONENT);
    // Null interface and part strings are accepted; an unknown name gives handle 0.
    EXPECT_EQ(CCoreModuleWrapper(module).FindModule(nullptr, nullptr, "unknown"), 0);

    // Window components: 3002 gives the count, 3001 fills that many handles.
    bus.answer = [](const Sent& s) {
        if (s.id == MSG_COUNT_COMPONENTS) {
            const int32_t count = 2;
            std::memcpy(reinterpret_cast<void*>(s.second), &count, sizeof count);
        }
        return 0;
    };
    // The recording bus answers 3001 by name: the query names the interface only.
    bus.partners[""] = GRAPH;
    const std::vector<intptr_t> handles = CCoreModuleWrapper(module).FindWindowComponentModules();
    // ASSERT keeps `handles[0]` from being read on an empty result.
    ASSERT_FALSE(handles.empty());
    EXPECT_EQ(handles[0], GRAPH);
    // A negative count gives an empty list.
    bus.answer = [](const Sent& s) {
        if (s.id == MSG_COUNT_COMPONENTS) {
            const int32_t count = -3;
            std::memcpy(reinterpret_cast<void*>(s.second), &count, sizeof count);
        }
        return 0;
    };
    EXPECT_TRUE(CCoreModuleWrapper(module).FindWindowComponentModules().empty());

    // Languages: the current one of the list, "English" when none is current.
    for (int current : {1, -1}) {
        bus.answer = [current](const Sent& s) {
            if (s.id == MSG_GET_LANGUAGE_COUNT)
                reinterpret_cast<LanguageCountRecord*>(s.first)->count = 2;
            if (s.id == MSG_GET_LANGUAGES) {
                auto* request = reinterpret_cast<LanguageListRequest*>(s.first);
                // The list request must ask for exactly the count the count request returned.
                EXPECT_EQ(request->count, 2);
                copyCString(request->records[0].name, 255, "German");
                copyCString(request->records[1].name, 255, "Russian");
                if (current >= 0)
                    request->records[current].current = 1;
            }
            return 0;
        };
        EXPECT_EQ(CCoreModuleWrapper(module).GetCurrentLanguage(), current == 1 ? QStringLiteral("Russian") : QStringLiteral("English"));
    }
}

TEST_F(WrappersTest, OperationsOfTwoMessages)
{
    // 3111 takes the handle 3112 answers.
    bus.answer = [](const Sent& s) {
        if (s.id == MSG_GET_EVENT_HANDLE)
            reinterpret_cast<EventHandleRecord*>(s.first)->handle = 0x31;
        if (s.id == MSG_REMOVE_EVENT_LISTENER) {
            EXPECT_EQ(s.first, 0x31);
            EXPECT_EQ(at<intptr_t>(s.second, 0), IDENTITY);
        }
        return 0;
    };
    EXPECT_TRUE(CCoreModuleWrapper(module).UnregisterEventReceiver("Ev"));
    // Two messages: the handle request, then the removal that uses its answer.
    ASSERT_EQ(bus.sent.size(), 2u);
    EXPECT_EQ(bus.sent[1].id, MSG_REMOVE_EVENT_LISTENER);

    // Configurations: the active entry's position and item count go into 3088.
    bus.sent.clear();
    // Two configuration entries of 538 bytes each; the second is marked active, with position 1
    // and 3 items.
    bus.answer = [](const Sent& s) {
        if (s.id == MSG_GET_CONFIG_COUNT)
            *reinterpret_cast<int32_t*>(s.first) = 2;
        if (s.id == MSG_GET_CONFIGS) {
            // The entries pointer sits at 4 of the list request, after the int count.
            char* entries = reinterpret_cast<char*>(at<intptr_t>(s.first, 4));
            const int32_t one = 1, position = 1, items = 3;
            std::memcpy(entries + 538 + 279, &one, 4);
            std::memcpy(entries + 538 + 271, &position, 4);
            std::memcpy(entries + 538 + 267, &items, 4);
        }
        // The item request carries the active entry's position and item count and a non-null
        // buffer.
        if (s.id == MSG_GET_CONFIG_ITEMS) {
            EXPECT_EQ(at<int32_t>(s.first, 0), 1);
            EXPECT_EQ(at<int32_t>(s.first, 4), 3);
            EXPECT_NE(at<intptr_t>(s.first, 8), 0);
        }
        return 0;
    };
    // Each call repeats its count-then-fill exchange; the second also sends the item request.
    EXPECT_EQ(CCoreModuleWrapper(module).GetConfigurations().size(), 2u);
    EXPECT_EQ(CCoreModuleWrapper(module).GetActiveConfigurationItems().size(), 3u);

    // Quotes component instruments: names at byte 0, pairs from bytes 1,284 and 1,794.
    bus.sent.clear();
    // One instrument: its name is at byte 0 of the record, the two halves of its pair at 1284 and
    // 1794.
    bus.answer = [](const Sent& s) {
        if (s.id == bus::MSG_GET_INSTRUMENT_COUNT)
            *reinterpret_cast<int32_t*>(s.first) = 1;
        if (s.id == bus::MSG_GET_INSTRUMENTS) {
            char* record = reinterpret_cast<char*>(at<intptr_t>(s.first, 4));
            copyQStringToUtf16Bounded(reinterpret_cast<char16_t*>(record), 255, QStringLiteral("EURUSD"));
            copyQStringToUtf16Bounded(reinterpret_cast<char16_t*>(record + 1284), 255, QStringLiteral("EUR"));
            copyQStringToUtf16Bounded(reinterpret_cast<char16_t*>(record + 1794), 255, QStringLiteral("USD"));
        }
        return 0;
    };
    EXPECT_EQ(TransportModuleWrapper(module).GetInstrumentNames(), QStringList {QStringLiteral("EURUSD")});
    // The pair's halves are joined with a slash.
    EXPECT_EQ(TransportModuleWrapper(module).GetInstrumentPairs(), QStringList {QStringLiteral("EUR/USD")});
    // A non-zero answer to the fill request discards the names and gives an empty list.
    bus.answer = [](const Sent& s) { return s.id == bus::MSG_GET_INSTRUMENTS ? 1 : 0; };
    EXPECT_TRUE(TransportModuleWrapper(module).GetInstrumentNames().isEmpty());
}
