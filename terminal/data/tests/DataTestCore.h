// A core with the document services and the data store, three test modules (an owner, a
// subscriber and a line-study component) whose answers the test scripts, and helpers that speak
// the data-store messages at the bus.
#pragma once

#include "DataFixture.h"

#include "common_data/DataStoreMessages.h"
#include "common_data/SharedHelpers.h"
#include "common_data/settings/XercesInit.h"
#include "terminal/core/Core.h"
#include "terminal/data/FxCoreData.h"
#include "terminal/docs/CoreServices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One message a test module received.
struct Received {
    // The hook's module name as given; Messages and Count match on it together with id, so a test
    // can ask what one module alone was sent.
    std::string module;
    int id = 0;
    // Raw message words, kept as values only; tests compare them with handles and user words, for
    // example the first word of a save request against the owner's user word.
    intptr_t first = 0;
    intptr_t second = 0;
};

// What the owner module keeps for one item it was asked to make.
struct OwnedItem {
    // The user word the owner answered for this item, taken from nextUser (100, 101, ...); the
    // store sends it back as the first word of later owner messages, which OwnedByUser matches.
    int32_t user = 0;
    // The store's handle, copied from the request the store sent; OwnedByHandle searches on it.
    intptr_t handle = 0;
    int32_t kind = -1;
    DataDescriptor descriptor {};
    // Points into DataStoreTest::entries; a deque's push_back leaves earlier elements where they
    // are, so these pointers stay valid as more items are made.
    std::vector<OwnerInputEntry*> inputs;
};

// SetUp publishes this object through s_current so that Hook, Calculate and StudyCallback, which
// are plain function pointers with no context argument, can reach it; every message a test module
// receives is recorded in received and then answered by override, OwnerAnswer or StudyAnswer.
class DataStoreTest : public ::testing::Test {
public:
    // Declared before the core and the other members, so it is constructed before them and
    // destroyed after them.
    Common::XercesInit xerces;

    void SetUp() override
    {
        // Set before StartCore so that once the hook is installed, messages sent during component
        // registration already reach this fixture instead of hitting Hook's null check.
        s_current = this;
        StartCore();
    }

    void TearDown() override
    {
        // StopCore runs while s_current is still set, so messages sent as the core shuts down are
        // still recorded.
        StopCore();
        s_current = nullptr;
    }

    void StartCore()
    {
        // A new temporary folder per core; reassigning tmp deletes the previous one, so a StopCore
        // and StartCore pair inside a test starts from empty folders.
        tmp = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(tmp->isValid());
        core = std::make_unique<CCore>();
        QFile users(tmp->filePath(QStringLiteral("users.cfg")));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("[USERS]\nMultiUsers = 1\n");
        users.close();
        core->Folders().SetStartFolders(tmp->path(), tmp->path(), tmp->path());
        core->InitFolders();
        ASSERT_TRUE(QDir().mkpath(core->GetFolder(50)));
        services = installDocumentServices(*core);
        // Each module is loaded from the fixture directory as lib<Name>.so and must report
        // MODULE_LOADED.
        for (const char* name : {"DataOwner", "DataSubscriber", "DataStudy"})
            ASSERT_EQ(core->Modules().LoadModule(QStringLiteral(QUILL_DATA_FIXTURE_DIR "/lib%1.so").arg(QLatin1String(name)), nullptr),
                      MODULE_LOADED);
        core->InitializeModules(coreModuleCallback);
        // The hook goes to every loaded module before RegisterModuleComponents, so registration
        // traffic is already forwarded to Hook.
        DataFixtureHook hook = &DataStoreTest::Hook;
        for (int i = 0; i < core->Modules().Count(); ++i)
            core->Modules().At(i)->ReceiveMessage(0, DATA_FIXTURE_SET_HOOK, reinterpret_cast<intptr_t>(hook), 0);
        core->RegisterModuleComponents(0, nullptr);
        // An ASSERT in a helper only leaves StartCore: under SetUp gtest then skips the test body,
        // but when a test calls StartCore itself the test carries on.
        owner = FindComponent("DATAOWNER", "DataOwner");
        subscriber = FindComponent("DATASUBSCRIBER", "DataSubscriber");
        study = FindComponent("LINESTUDY", "DataStudy");
        ASSERT_NE(owner, 0);
        ASSERT_NE(subscriber, 0);
        ASSERT_NE(study, 0);
    }

    void StopCore()
    {
        services.reset();
        core.reset();
        // Only these four are cleared; entries, newData, studyCalls, studyNames, nextUser and
        // nextStudy carry over a restart.
        received.clear();
        owned.clear();
        calculations.clear();
    }

    // Asks for at most one match; returns 0 when nothing matched, because handle starts at 0 and
    // the send's result is ignored.
    intptr_t FindComponent(const char* interfaceName, const char* name)
    {
        ComponentQuery query {};
        copyCString(query.id.interfaceName, sizeof query.id.interfaceName, interfaceName);
        copyCString(query.id.provider, sizeof query.id.provider, QUILLMAR_PROVIDER);
        copyCString(query.id.name, sizeof query.id.name, name);
        intptr_t handle = 0;
        query.count = 1;
        query.handles = &handle;
        Send(MSG_FIND_COMPONENTS, &query);
        return handle;
    }

    int Send(int id, intptr_t first = 0, intptr_t second = 0)
    {
        // Goes through the same callback the modules use, with the core's handle, and returns the
        // message's integer answer.
        return coreModuleCallback(core->Handle(), id, first, second);
    }
    template <class T>
    int Send(int id, T* first, intptr_t second = 0)
    {
        return Send(id, reinterpret_cast<intptr_t>(first), second);
    }

    // Zeroes the whole descriptor, then sets the name (at most 255 UTF-16 units), price type,
    // period letter and length; for example Descriptor("EURUSD", "Middle", 'I', 5).
    static DataDescriptor Descriptor(const QString& name, const char* type, char unit, int32_t length = 0)
    {
        DataDescriptor d {};
        copyQStringToUtf16Bounded(d.name, 255, name);
        copyCString(d.priceType, sizeof d.priceType, type);
        d.period = unit;
        d.first = length;
        return d;
    }

    // 3008 from the owner module; the handle (0 when none was made).
    intptr_t Create(const DataDescriptor& d, int32_t savedNumber = 0, int* result = nullptr)
    {
        CreateItemRecord record {};
        record.owner = owner;
        record.descriptor = d;
        record.savedNumber = savedNumber;
        // Preset to -5 so a send that never writes the handle shows -5 rather than 0; a refused
        // creation writes 0.
        record.item = -5;
        const int answer = Send(MSG_ITEM_CREATE, &record);
        if (result)
            *result = answer;
        return record.item;
    }

    void Subscribe(intptr_t item, int32_t user, intptr_t module = 0)
    {
        // Module 0 means the fixture's subscriber component; the pair of module and user word
        // identifies the subscription.
        SubscriberIdentity id {module ? module : subscriber, user};
        EXPECT_EQ(Send(MSG_ITEM_SUBSCRIBE, item, reinterpret_cast<intptr_t>(&id)), 0);
    }
    void Unsubscribe(intptr_t item, int32_t user, intptr_t module = 0)
    {
        SubscriberIdentity id {module ? module : subscriber, user};
        EXPECT_EQ(Send(MSG_ITEM_UNSUBSCRIBE, item, reinterpret_cast<intptr_t>(&id)), 0);
    }

    int32_t Number(intptr_t item)
    {
        // Preset to 7 so a send that writes nothing returns 7 rather than an uninitialised value.
        int32_t number = 7;
        Send(MSG_ITEM_GET_NUMBER, item, reinterpret_cast<intptr_t>(&number));
        return number;
    }

    bool Live(intptr_t item) { return core->DataStore().Contains(item); }

    // Returns copies in arrival order, so later messages do not change a list already taken.
    std::vector<Received> Messages(const std::string& module, int id) const
    {
        std::vector<Received> out;
        for (const Received& r : received)
            if (r.module == module && r.id == id)
                out.push_back(r);
        return out;
    }
    size_t Count(const std::string& module, int id) const { return Messages(module, id).size(); }

    // Returns the first match, or null for a user word the owner never answered, or once StopCore
    // has cleared owned.
    OwnedItem* OwnedByUser(int32_t user)
    {
        for (auto& item : owned)
            if (item.user == user)
                return &item;
        return nullptr;
    }
    OwnedItem* OwnedByHandle(intptr_t handle)
    {
        for (auto& item : owned)
            if (item.handle == handle)
                return &item;
        return nullptr;
    }

    // The owner's default answers; a test replaces single answers through these.
    int32_t createMode = 1;          // 3041
    // How many input entries OwnerAnswer makes for each item it is asked for.
    int32_t inputsPerItem = 1;       // 3043
    // -1 matches no kind, so by default nothing is refused.
    int32_t refuseKind = -1;         // 3040 answers user word 0 for this kind
    int32_t groupRequest = -1;       // 3040
    std::deque<MergedStateRecord> stateAnswers; // 3060, in order; zero state after
    std::function<void(int32_t user, int32_t argument)> onCalculate;
    std::function<void(const NewDataRecord&)> onNewData;
    // An override returning INT32_MIN leaves the message to the default answers; any other value
    // goes back to the module as it is.
    std::function<int(const char* module, int id, intptr_t first, intptr_t second)> override;

    std::vector<Received> received;
    std::deque<OwnedItem> owned;
    // A deque, because OwnedItem::inputs and the store keep pointers to these entries and
    // push_back must not move them.
    std::deque<OwnerInputEntry> entries; // the owner's input entries, never moved
    // Calculate appends each argument; MSG_ITEM_CALCULATE with 4 on user word 77 gives
    // calculations[77] == {4}.
    std::map<int32_t, std::vector<int32_t>> calculations; // user word -> arguments
    std::vector<NewDataRecord> newData;
    std::vector<std::pair<intptr_t, int32_t>> studyCalls;
    std::map<intptr_t, std::string> studyNames;
    // Starts at 100, so an answered user word is never 0, the value the owner uses to refuse.
    int32_t nextUser = 100;
    // One counter for handles from MSG_CREATE_LINE_STUDY and from AddStudy, so the two never
    // collide.
    intptr_t nextStudy = 700;

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<CCore> core;
    std::shared_ptr<CoreDocumentServices> services;
    intptr_t owner = 0, subscriber = 0, study = 0;

    static DataStoreTest* s_current;

    // Handed to the store as request->calculate; records the call, runs onCalculate if one is set,
    // and always returns 0.
    static int32_t Calculate(int32_t user, int32_t argument)
    {
        DataStoreTest* t = s_current;
        t->calculations[user].push_back(argument);
        if (t->onCalculate)
            t->onCalculate(user, argument);
        return 0;
    }

    static int32_t StudyCallback(intptr_t handle, int32_t argument)
    {
        s_current->studyCalls.emplace_back(handle, argument);
        return 0;
    }

    static int Hook(const char* module, int id, intptr_t first, intptr_t second)
    {
        DataStoreTest* t = s_current;
        if (!t)
            return 0;
        // Recorded before override runs, so Count also sees messages a test answered itself.
        t->received.push_back({module, id, first, second});
        if (t->override) {
            const int answer = t->override(module, id, first, second);
            if (answer != INT32_MIN)
                return answer;
        }
        const std::string name(module);
        if (name == "DataOwner")
            return t->OwnerAnswer(id, first, second);
        if (name == "DataSubscriber" && id == MSG_ITEM_NEW_DATA) {
            NewDataRecord record;
            // Copied into newData by value; the subscriber branch then falls through to the final
            // return 0.
            std::memcpy(&record, reinterpret_cast<const void*>(first), sizeof record);
            t->newData.push_back(record);
            if (t->onNewData)
                t->onNewData(record);
        }
        if (name == "DataStudy")
            return t->StudyAnswer(id, first, second);
        return 0;
    }

    int OwnerAnswer(int id, intptr_t first, intptr_t second)
    {
        switch (id) {
        case MSG_ITEM_ASK_CREATE_MODE:
            *reinterpret_cast<int32_t*>(first) = createMode;
            return 0;
        case MSG_ITEM_ASK_BASE_ITEM: {
            auto* request = reinterpret_cast<ItemRequest*>(first);
            // A user word of 0 is the refusal: nothing goes into owned, and the store leaves the
            // item's handle at 0.
            if (request->kind == refuseKind) {
                request->user = 0;
                return 0;
            }
            OwnedItem item;
            item.user = nextUser++;
            item.handle = request->item;
            item.kind = request->kind;
            item.descriptor = request->descriptor;
            for (int i = 0; i < inputsPerItem; ++i) {
                OwnerInputEntry entry {};
                entry.descriptor = request->descriptor;
                // entries.back() is taken right after push_back; the deque keeps it in place for
                // later items.
                entry.item = 1; // asks the store to write the item's handle
                entries.push_back(entry);
                item.inputs.push_back(&entries.back());
            }
            // Writes "text <user>", for example "text 100", into the request's descriptor, where
            // the creation record later shows it.
            copyQStringToUtf16Bounded(request->descriptor.description, 255, QStringLiteral("text %1").arg(item.user));
            request->user = item.user;
            request->groupRequest = groupRequest;
            request->calculate = reinterpret_cast<intptr_t>(&DataStoreTest::Calculate);
            owned.push_back(item);
            return 0;
        }
        case MSG_ITEM_GET_INPUT_COUNT:
            // The first word is the user word; for an unknown user the count stays unwritten.
            if (OwnedItem* item = OwnedByUser(int32_t(first)))
                *reinterpret_cast<int32_t*>(second) = int32_t(item->inputs.size());
            return 0;
        case MSG_ITEM_GET_INPUTS:
            if (OwnedItem* item = OwnedByUser(int32_t(first))) {
                auto* list = reinterpret_cast<InputListRecord*>(second);
                auto** out = reinterpret_cast<OwnerInputEntry**>(list->entries);
                // Copies min(list->count, inputs) pointers; slots past that are left as the caller
                // set them.
                for (int32_t i = 0; i < list->count && size_t(i) < item->inputs.size(); ++i)
                    out[i] = item->inputs[size_t(i)];
            }
            return 0;
        case MSG_ITEM_GET_INPUT_VALUE:
            *reinterpret_cast<intptr_t*>(second) = intptr_t(0x1234567890LL) + first;
            return 0;
        case MSG_ITEM_ASK_OWNER_STATE:
            if (!stateAnswers.empty()) {
                *reinterpret_cast<MergedStateRecord*>(second) = stateAnswers.front();
                stateAnswers.pop_front();
            }
            return 0;
        default:
            return 0;
        }
    }

    int StudyAnswer(int id, intptr_t first, intptr_t second)
    {
        switch (id) {
        case MSG_LINE_STUDY_GET_CALLBACK:
            *reinterpret_cast<intptr_t*>(second) = reinterpret_cast<intptr_t>(&DataStoreTest::StudyCallback);
            return 0;
        case MSG_CREATE_LINE_STUDY: {
            auto* request = reinterpret_cast<CreateLineStudyRequest*>(first);
            // Handle from the shared counter; the name is kept for MSG_LINE_STUDY_GET_NAME.
            const intptr_t handle = nextStudy++;
            studyNames[handle] = request->name;
            request->handle = handle;
            return 0;
        }
        case MSG_LINE_STUDY_GET_NAME: {
            const auto it = studyNames.find(first);
            // An unknown handle leaves the caller's buffer unwritten.
            if (it != studyNames.end())
                copyCString(reinterpret_cast<char*>(second), LINE_STUDY_NAME_BUFFER_BYTES, it->second.c_str());
            return 0;
        }
        default:
            return 0;
        }
    }

    // Attaches a line study of the test's study component to an item's first input.
    intptr_t AddStudy(intptr_t item, const std::string& name)
    {
        // Needs an item the owner made, with at least one input entry.
        OwnedItem* ownedItem = OwnedByHandle(item);
        EXPECT_TRUE(ownedItem && !ownedItem->inputs.empty());
        const intptr_t handle = nextStudy++;
        studyNames[handle] = name;
        AddLineStudyRecord record {};
        // The study is tied to the owner's first input entry and named by its component and
        // handle.
        record.entry = reinterpret_cast<intptr_t>(ownedItem->inputs.front());
        record.study = {study, handle};
        EXPECT_EQ(Send(MSG_ITEM_ADD_LINE_STUDY, item, reinterpret_cast<intptr_t>(&record)), 0);
        return handle;
    }

    // A stand-alone item of the owner (3041 answered 0) with the given items' first inputs as
    // its sources.
    intptr_t StandAlone(const DataDescriptor& d, const std::vector<intptr_t>& sources)
    {
        const int32_t mode = createMode;
        // Mode 0 only for this Create, so the owner's answer makes a stand-alone item; the test's
        // own mode is put back afterwards.
        createMode = 0;
        const intptr_t item = Create(d);
        createMode = mode;
        std::vector<OwnerInputEntry*> inputs;
        for (intptr_t source : sources)
            inputs.push_back(OwnedByHandle(source)->inputs.front());
        // The sources' first entries in the given order; an empty list gives an item with no
        // sources.
        InputListRecord list {int32_t(inputs.size()), reinterpret_cast<intptr_t>(inputs.data())};
        EXPECT_EQ(Send(MSG_ITEM_ADD_OWNER_DPA, item, reinterpret_cast<intptr_t>(&list)), 0);
        return item;
    }
};

// An inline static definition, so each test file can include this header without a separate
// definition.
inline DataStoreTest* DataStoreTest::s_current = nullptr;

// Reads a field of a record at a byte offset, whatever the record's C++ type says.
template <class T>
T rawAt(const void* record, size_t offset)
{
    T value;
    // Read through memcpy, so any byte offset can be read into any T without casting the record
    // pointer.
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

inline QString utf16At(const void* record, size_t offset, int units)
{
    // units counts UTF-16 units, not bytes; offset is in bytes.
    return boundedUtf16(static_cast<const char*>(record) + offset, units);
}
