// The undo system at the bus, with a main-window module that answers 5025 and an owner module
// that receives 3140 and listens to "Quillmar Undo system".
#include "DocsFixture.h"
#include "TestCore.h"

#include "common_data/workdata/XMLWorkData.h"

#include <QFileInfo>

#include <functional>

namespace {

// One message seen by a fixture module: the module's name and the message id.
struct Seen {
    std::string module;
    int id;
};

// These are globals because hook is handed to the modules as a plain function address, which
// cannot carry captures. g_seen records every message that reaches the hook, in arrival order.
std::vector<Seen> g_seen;
// Optional per-test behaviour. hook records the message first and then delegates, so Count sees
// messages even while this is empty.
std::function<int(const char*, int, intptr_t, intptr_t)> g_hook;

// Returns 0 when no per-test hook is set.
int hook(const char* module, int id, intptr_t first, intptr_t second)
{
    g_seen.push_back({module, id});
    return g_hook ? g_hook(module, id, first, second) : 0;
}

// Loads the two fixture libraries into the core, installs hook in each module, and registers the
// owner component as a listener for the undo event.
class Undo : public CoreTest {
public:
    void SetUp() override
    {
        // The base setup runs first, because the core must exist before any module is loaded into
        // it.
        CoreTest::SetUp();
        // The globals outlive each test, so they are reset here.
        g_seen.clear();
        g_hook = nullptr;
        for (const char* name : {"DocsMainWindow", "DocsOwner"})
            ASSERT_EQ(core->Modules().LoadModule(QStringLiteral(QUILL_DOCS_FIXTURE_DIR "/lib%1.so").arg(QLatin1String(name)), nullptr),
                      MODULE_LOADED);
        // Modules are initialised before the hook is installed, so messages sent during
        // initialisation are never recorded.
        core->InitializeModules(coreModuleCallback);
        for (int i = 0; i < core->Modules().Count(); ++i)
            core->Modules().At(i)->ReceiveMessage(0, DOCS_FIXTURE_SET_HOOK, reinterpret_cast<intptr_t>(&hook), 0);
        core->RegisterModuleComponents(0, nullptr);
        ASSERT_NE(core->MainWindowComponent(), 0);
        owner = FindComponent("TESTCOMP", "DocsOwner");
        ASSERT_NE(owner, 0);

        // The listener record asks for the undo event, with mask -1 (every bit set), and names the
        // owner component as its target. Events() then counts MSG_EVENT_NOTIFY arriving at
        // DocsOwner.
        EventListenerRecord listen {};
        copyCString(listen.name, sizeof(listen.name), UNDO_EVENT_NAME);
        listen.target = owner;
        listen.mask = -1;
        Send(MSG_REGISTER_EVENT_LISTENER, &listen);
        // Cleared so that messages caused by setup do not count in any test.
        g_seen.clear();
    }

    void TearDown() override
    {
        // The hook is cleared before the modules stop, so a lambda capturing a finished test's
        // locals is never called.
        g_hook = nullptr;
        core->StopModules();
        // The module objects live in their libraries: unloading gives the next test fresh ones.
        core->UnloadModules();
        CoreTest::TearDown();
    }

    // Asks for at most one component matching both names. It returns 0 when the send fails; handle
    // starts at 0, so it also gives 0 if nothing is written.
    intptr_t FindComponent(const char* interfaceName, const char* name)
    {
        intptr_t handle = 0;
        ComponentQuery query {};
        copyCString(query.id.interfaceName, sizeof(query.id.interfaceName), interfaceName);
        copyCString(query.id.name, sizeof(query.id.name), name);
        query.count = 1;
        query.handles = &handle;
        return Send(MSG_FIND_COMPONENTS, &query) == 0 ? handle : 0;
    }

    // Counts recorded messages with this id, and only those delivered to module when a module name
    // is given.
    int Count(int id, const char* module = nullptr)
    {
        int n = 0;
        for (const Seen& s : g_seen)
            n += (s.id == id && (!module || s.module == module)) ? 1 : 0;
        return n;
    }
    int Events() { return Count(MSG_EVENT_NOTIFY, "DocsOwner"); }

    UndoStepRequest Create(const QString& name, int extra = 0, int32_t tag = 7, intptr_t stepOwner = -1)
    {
        UndoStepRequest request;
        // Every byte is filled with 0xAB first, so a test can tell which bytes the core wrote. A
        // stepOwner of -1 means the fixture's owner component.
        std::memset(&request, 0xAB, sizeof(request));
        copyQStringToUtf16Bounded(request.name, 255, name);
        request.owner = {stepOwner == -1 ? owner : stepOwner, tag};
        // extra goes as the second argument. In the first test, 2 gives extraCount 2 and a table
        // of two entries.
        EXPECT_EQ(Send(MSG_UNDO_CREATE_STEP, &request, extra), 0);
        return request;
    }

    // Creates, fills and commits a step whose main document holds Value = value.
    intptr_t Committed(const QString& value, intptr_t stepOwner = -1)
    {
        UndoStepRequest request = Create(value, 0, 7, stepOwner);
        // Binds the step's main document with root element State.
        CXMLWorkData root(core->Handle(), request.mainDocument, "State", &coreModuleCallback);
        root.SetAttribute("Value", value);
        // Save is needed before the commit, because attributes reach the document only on Save;
        // without it the step would hold an empty root.
        root.Save();
        Send(MSG_UNDO_COMMIT_STEP, request.step);
        return request.step;
    }

    int StepCount()
    {
        // -1 shows a count that was never written.
        int32_t count = -1;
        Send(MSG_UNDO_GET_COUNT, &count);
        return count;
    }

    // The owner component found in SetUp; steps created with the default owner belong to it.
    intptr_t owner = 0;
};

TEST_F(Undo, CommittedStepComesBackToItsOwnerAsTheSnapshots)
{
    // An arbitrary 8-byte key the main window hands out for the step; it later removes the step.
    std::array<uint8_t, 8> key = {1, 2, 3, 4, 5, 6, 7, 8};
    UndoOwnerId keyOwner {};
    // Answers the main window's key request by filling the key, and records which owner id the key
    // was asked for.
    g_hook = [&](const char*, int id, intptr_t first, intptr_t) {
        if (id == MSG_UNDO_GET_KEY) {
            auto* request = reinterpret_cast<UndoKeyRequest*>(first);
            keyOwner = request->owner;
            std::memcpy(request->key, key.data(), 8);
        }
        return 0;
    };
    // Two extra documents are requested, with tag 7.
    UndoStepRequest request = Create(QStringLiteral("Move line"), 2, 7);
    ASSERT_NE(+request.step, 0);
    ASSERT_NE(+request.mainDocument, 0);
    EXPECT_EQ(Count(MSG_UNDO_GET_KEY, "DocsMainWindow"), 1);
    EXPECT_EQ(+keyOwner.owner, owner);
    EXPECT_EQ(+keyOwner.tag, 7);
    ASSERT_EQ(+request.extraCount, 2);
    auto* table = reinterpret_cast<UndoDocEntry*>(request.table);
    EXPECT_EQ(Events(), 0);

    // The owner fills the documents and labels the extra ones.
    const char* values[3] = {"main", "extra one", "extra two"};
    const intptr_t documents[3] = {request.mainDocument, table[0].document, table[1].document};
    // Each document gets a Value and a Line child with Price 100, 101 or 102. The child is saved
    // before the root.
    for (int i = 0; i < 3; ++i) {
        CXMLWorkData root(core->Handle(), documents[i], "State", &coreModuleCallback);
        root.SetAttribute("Value", values[i]);
        std::unique_ptr<CXMLWorkData> child(root.GetChild("Line", 1));
        child->SetIntAttribute("Price", 100 + i);
        child->Save();
        root.Save();
    }
    // The labels travel with the snapshot and come back in the restore record as tags 21 and 22.
    table[0].label = {owner, 21};
    table[1].label = {owner, 22};
    Send(MSG_UNDO_COMMIT_STEP, request.step);
    EXPECT_EQ(Events(), 1);
    EXPECT_FALSE(services->Documents().Find(request.mainDocument)); // the text is kept, the document gone

    struct Restored {
        intptr_t step = 0;
        UndoOwnerId owner {};
        std::vector<QString> values;
        std::vector<int> prices;
        std::vector<int32_t> labels;
    } restored;
    // On undo, the owner module receives the restore record. The hook reads the main document and
    // then the extra ones, in table order.
    g_hook = [&](const char* module, int id, intptr_t first, intptr_t) {
        if (id != MSG_UNDO_RESTORE)
            return 0;
        EXPECT_STREQ(module, "DocsOwner");
        auto* record = reinterpret_cast<const UndoRestoreRecord*>(first);
        restored.step = record->step;
        restored.owner = record->owner;
        // The main document comes first in docs, so values and prices line up with the order in
        // which they were written.
        std::vector<intptr_t> docs {record->mainDocument};
        auto* entries = reinterpret_cast<const UndoDocEntry*>(record->table);
        for (int i = 0; i < record->extraCount; ++i) {
            docs.push_back(+entries[i].document);
            restored.labels.push_back(+entries[i].label.tag);
        }
        for (intptr_t doc : docs) {
            CXMLWorkData root(core->Handle(), doc, "State", &coreModuleCallback);
            restored.values.push_back(root.GetAttribute("Value"));
            std::unique_ptr<CXMLWorkData> child(root.FindFirstChild("Line"));
            restored.prices.push_back(child ? child->GetIntAttribute("Price", -1) : -1);
        }
        return 0;
    };
    Send(MSG_UNDO);
    EXPECT_EQ(Count(MSG_UNDO_RESTORE), 1);
    EXPECT_EQ(restored.step, +request.step);
    EXPECT_EQ(+restored.owner.owner, owner);
    EXPECT_EQ(+restored.owner.tag, 7);
    EXPECT_EQ(restored.values, (std::vector<QString> {"main", "extra one", "extra two"}));
    EXPECT_EQ(restored.prices, (std::vector<int> {100, 101, 102}));
    EXPECT_EQ(restored.labels, (std::vector<int32_t> {21, 22}));
    EXPECT_EQ(Events(), 1); // undo fires nothing

    // Restoring: a second undo does nothing until the owner commits or discards.
    Send(MSG_UNDO);
    EXPECT_EQ(Count(MSG_UNDO_RESTORE), 1);
    // Committing the step that is being restored ends the restore and fires the second event.
    Send(MSG_UNDO_COMMIT_STEP, request.step);
    EXPECT_EQ(Events(), 2);
    Send(MSG_UNDO);
    EXPECT_EQ(Count(MSG_UNDO_RESTORE), 2);
    // values keeps growing across restores: indices 0 to 2 are from the first undo, and 3 is the
    // main document of the second.
    EXPECT_EQ(restored.values[3], QStringLiteral("main"));

    // 3150 with the main window's key removes the step.
    Send(MSG_UNDO_REMOVE_STEPS_OF, key.data());
    EXPECT_EQ(StepCount(), 0);
    // Removing the step also leaves no document open in the service.
    EXPECT_EQ(services->Documents().Count(), 0);
}

TEST_F(Undo, EventIsFiredOnlyAfterCommitDiscardClearAndRemove)
{
    struct Case {
        const char* what;
        std::function<void(Undo&)> action;
        int events;
    };
    // Each case runs on an empty list and is checked by how many undo events the owner received
    // during its action.
    const Case cases[] = {
        {"create", [](Undo& t) { t.Create(QStringLiteral("a")); }, 0},
        {"commit", [](Undo& t) { t.Committed(QStringLiteral("a")); }, 1},
        {"commit of an unknown step", [](Undo& t) { t.Send(MSG_UNDO_COMMIT_STEP, intptr_t(12345)); }, 0},
        {"discard", [](Undo& t) { t.Send(MSG_UNDO_DISCARD_STEP, t.Create(QStringLiteral("a")).step); }, 1},
        {"discard of an unknown step", [](Undo& t) { t.Send(MSG_UNDO_DISCARD_STEP, intptr_t(12345)); }, 0},
        {"undo", [](Undo& t) { t.Committed(QStringLiteral("a")); g_seen.clear(); t.Send(MSG_UNDO); }, 0},
        {"rename", [](Undo& t) { UndoIdentityChange c {}; t.Send(MSG_UNDO_UPDATE_ALL_STEPS, &c); }, 0},
        {"current, count, list", [](Undo& t) {
             // Zeroed structs; the list has room for one entry.
             UndoStepInfo info {};
             int32_t n = 0;
             UndoStepList list {1, &info};
             t.Send(MSG_UNDO_UPDATE_CURRENT_STEP, &info);
             t.Send(MSG_UNDO_GET_COUNT, &n);
             t.Send(MSG_UNDO_LIST_STEPS, &list);
         }, 0},
        {"clear", [](Undo& t) { t.Send(MSG_UNDO_CLEAR); }, 1},
        {"remove with a key no step has", [](Undo& t) { uint8_t key[8] = {9}; t.Send(MSG_UNDO_REMOVE_STEPS_OF, key); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clear can fire an event of its own, which is why g_seen is emptied after it rather
        // than before.
        Send(MSG_UNDO_CLEAR);
        g_seen.clear();
        c.action(*this);
        EXPECT_EQ(Events(), c.events);
    }
}

TEST_F(Undo, UndoNeedsACommittedFrontStep)
{
    Send(MSG_UNDO); // no steps
    EXPECT_EQ(Count(MSG_UNDO_RESTORE), 0);

    // A committed step sits behind one still being created; undo then sends no restore, and the
    // service reports busy.
    Committed(QStringLiteral("old"));
    const UndoStepRequest open = Create(QStringLiteral("being created"));
    Send(MSG_UNDO);
    EXPECT_EQ(Count(MSG_UNDO_RESTORE), 0);
    EXPECT_TRUE(services->Undo().IsBusy());
    // Discarding the open step ends the busy state.
    Send(MSG_UNDO_DISCARD_STEP, open.step);
    EXPECT_FALSE(services->Undo().IsBusy());

    // Owner 0: the documents are rebuilt, nobody is told.
    Committed(QStringLiteral("ownerless"), 0);
    // With owner 0 the step is restored without any module being told, and the service stays busy
    // afterwards.
    Send(MSG_UNDO);
    EXPECT_EQ(Count(MSG_UNDO_RESTORE), 0);
    EXPECT_TRUE(services->Undo().IsBusy());
}

TEST_F(Undo, RequestFieldsNamesAndListing)
{
    // No extra documents: bytes 534 to 541 of the request stay as they were.
    const UndoStepRequest plain = Create(QString(300, QLatin1Char('n')), 0);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&plain);
    for (size_t i = offsetof(UndoStepRequest, extraCount); i < sizeof(UndoStepRequest); ++i)
        EXPECT_EQ(bytes[i], 0xAB) << i;
    UndoStepInfo current {};
    Send(MSG_UNDO_UPDATE_CURRENT_STEP, &current);
    // The current step's name is cut from 300 to 254 units.
    EXPECT_EQ(std::u16string(current.name).size(), 254u);
    EXPECT_EQ(+current.step, +plain.step);

    for (int i = 1; i <= 4; ++i)
        Committed(QString::number(i));
    // The uncommitted step plus four committed ones make 5.
    ASSERT_EQ(StepCount(), 5);
    UndoStepInfo infos[3] {};
    // Capacity 0 returns count 0, and a null array leaves the count at 2. With room for 2, the
    // newest steps come first ("4", "3"), and infos[2] stays zeroed.
    UndoStepList none {0, infos};
    Send(MSG_UNDO_LIST_STEPS, &none);
    EXPECT_EQ(+none.count, 0);
    UndoStepList nullArray {2, nullptr};
    Send(MSG_UNDO_LIST_STEPS, &nullArray);
    EXPECT_EQ(+nullArray.count, 2);
    UndoStepList two {2, infos};
    Send(MSG_UNDO_LIST_STEPS, &two);
    EXPECT_EQ(+two.count, 2);
    EXPECT_EQ(QString::fromUtf16(infos[0].name), QStringLiteral("4"));
    EXPECT_EQ(QString::fromUtf16(infos[1].name), QStringLiteral("3"));
    EXPECT_EQ(+infos[2].step, 0);

    int32_t limit = 0;
    // The limit is written through the pointer; a null pointer still gives result 0.
    EXPECT_EQ(Send(MSG_GET_UNDO_LIMIT, &limit), 0);
    EXPECT_EQ(limit, 127);
    EXPECT_EQ(Send(MSG_GET_UNDO_LIMIT, intptr_t(0)), 0);
}

TEST_F(Undo, TheListKeepsTheLimitAndDropsTheOldest)
{
    // With limit L, steps named 0 to L+2 are committed; the three oldest (0, 1, 2) are dropped,
    // newest first, down to "3".
    for (int i = 0; i < UNDO_STEP_LIMIT + 3; ++i)
        Committed(QString::number(i));
    EXPECT_EQ(StepCount(), UNDO_STEP_LIMIT);
    std::vector<UndoStepInfo> infos(UNDO_STEP_LIMIT + 3);
    UndoStepList list {int32_t(infos.size()), infos.data()};
    Send(MSG_UNDO_LIST_STEPS, &list);
    ASSERT_EQ(+list.count, UNDO_STEP_LIMIT);
    EXPECT_EQ(QString::fromUtf16(infos[0].name), QString::number(UNDO_STEP_LIMIT + 2));
    EXPECT_EQ(QString::fromUtf16(infos[UNDO_STEP_LIMIT - 1].name), QStringLiteral("3"));
}

TEST_F(Undo, RenameMatchesBothWordsAndSkipsStepsInProgress)
{
    Committed(QStringLiteral("a"));
    // The open step is created last, so it is listed first.
    Create(QStringLiteral("open")); // in front, being created
    UndoIdentityChange change {};
    // Matching needs both the handle and the tag: the committed step goes from tag 7 to 99, while
    // the open step keeps 7.
    change.oldId = {owner, 7};
    change.newId = {owner, 99};
    Send(MSG_UNDO_UPDATE_ALL_STEPS, &change);
    UndoStepInfo infos[2] {};
    UndoStepList list {2, infos};
    Send(MSG_UNDO_LIST_STEPS, &list);
    EXPECT_EQ(+infos[0].owner.tag, 7);  // in progress: untouched
    EXPECT_EQ(+infos[1].owner.tag, 99);

    // The same handle with another tag matches nothing, so the committed step keeps its owner
    // handle.
    change.oldId = {owner, 1234}; // same handle, other tag: no match
    change.newId = {0, 0};
    Send(MSG_UNDO_UPDATE_ALL_STEPS, &change);
    Send(MSG_UNDO_LIST_STEPS, &list);
    EXPECT_EQ(+infos[1].owner.owner, owner);
}

TEST_F(Undo, ZeroKeyRemovesEveryStepWhenTheMainWindowGivesNone)
{
    Committed(QStringLiteral("a"));
    Committed(QStringLiteral("b"));
    const uint8_t zero[8] {};
    Send(MSG_UNDO_REMOVE_STEPS_OF, zero);
    // No g_hook is set in this test; the remove is expected to take both steps.
    EXPECT_EQ(StepCount(), 0);
}

} // namespace

namespace {

using MainWindowFolder = Undo;

// A main window that reports a user data folder gets the per-file key list there.
TEST_F(MainWindowFolder, KeyListFollowsTheMainWindowsUserDataFolder)
{
    const QString folder = Path("userdata");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The main window says it has a user data folder and writes its path, bounded by the buffer's
    // byte size halved into UTF-16 units.
    g_hook = [&folder](const char* module, int id, intptr_t first, intptr_t) {
        if (std::string(module) != "DocsMainWindow")
            return 0;
        if (id == MSG_HAS_USER_DATA_FOLDER)
            reinterpret_cast<UserDataFolderAnswer*>(first)->answer = 1;
        if (id == MSG_GET_USER_DATA_FOLDER)
            copyQStringToUtf16Bounded(reinterpret_cast<char16_t*>(first), USER_DATA_FOLDER_BUFFER_BYTES / 2, folder);
        return 0;
    };
    const QString source = Path("missing-source.txt");
    const QString target = Path("target.txt");
    // The pointers refer to the QStrings' UTF-16 data, which lives through the call; the middle
    // field is 0.
    FileKeyRequest request {reinterpret_cast<intptr_t>(source.utf16()), 0, reinterpret_cast<intptr_t>(target.utf16())};
    uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    XmlKeyBuffer buffer {reinterpret_cast<intptr_t>(key), 8};
    EXPECT_EQ(Send(MSG_FILE_KEY_CREATE, &request, reinterpret_cast<intptr_t>(&buffer)), 0);
    // The key list goes to the reported folder, not to the core's own folder.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/.xfiles")));
    EXPECT_FALSE(QFileInfo::exists(core->GetFolder(50) + QStringLiteral("/.xfiles")));
    EXPECT_FALSE(QFileInfo::exists(target)); // no source: nothing copied, the key is still kept
}

} // namespace

// Past the limit the oldest committed steps go and listeners hear of it; a step whose documents
// its owner still holds is never among them.
TEST_F(Undo, TrimmingAtTheLimitFiresTheEventAndKeepsStepsInProgress)
{
    // The held step is created first, so it becomes the oldest; LIMIT-1 commits then fill the list
    // to the limit.
    const UndoStepRequest held = Create(QStringLiteral("held"));
    ASSERT_NE(+held.step, 0);
    for (int i = 0; i < UNDO_STEP_LIMIT - 1; ++i)
        Committed(QString::number(i));
    ASSERT_EQ(StepCount(), UNDO_STEP_LIMIT);
    g_seen.clear();
    // One more step makes room by dropping the oldest committed step, "0", and skips the held step
    // even though it is older.
    Create(QStringLiteral("one too many"));
    EXPECT_EQ(StepCount(), UNDO_STEP_LIMIT);
    EXPECT_EQ(Events(), 1) << "the dropped step was not announced";

    std::vector<UndoStepInfo> infos(UNDO_STEP_LIMIT);
    UndoStepList list {int32_t(infos.size()), infos.data()};
    Send(MSG_UNDO_LIST_STEPS, &list);
    ASSERT_EQ(+list.count, UNDO_STEP_LIMIT);
    EXPECT_EQ(QString::fromUtf16(infos[UNDO_STEP_LIMIT - 1].name), QStringLiteral("held"));
    EXPECT_EQ(QString::fromUtf16(infos[UNDO_STEP_LIMIT - 2].name), QStringLiteral("1")); // "0" went

    // The held step's document is still there for its owner, and the step still commits.
    CXMLWorkData state(core->Handle(), held.mainDocument, "State", &coreModuleCallback);
    EXPECT_NE(state.Node(), 0);
    g_seen.clear();
    Send(MSG_UNDO_COMMIT_STEP, held.step);
    EXPECT_EQ(Events(), 1);
}
