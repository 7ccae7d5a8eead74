// The module's answers at the bus, in the real core, with accounts logged in and out by the
// dealing stand-in.
#include "QuorvexCoreTest.h"

#include "common_data/Instruments.h"
#include "common_data/msgstore/MessageStorageClient.h"
#include "quorvex/policy/ShowMessagePolicy.h"

#include <QApplication>
#include <QDialog>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Qt Quick stays loaded for the whole process: the module (which links it) is loaded and unloaded
// by every test, and Qt Quick's library cannot be initialised a second time.
[[maybe_unused]] const bool quickKept = QQuickWindow::hasDefaultAlphaBuffer() || true;

using QuorvexBus = QuorvexCoreTest;

// Wraps a vector's buffer and length in a MessageBatch without copying, so the vector must stay
// alive and unresized while the batch is in use. For example, ids {1} gives a count of 1 and a
// pointer to that one element.
MessageBatch batchOf(std::vector<int32_t>& ids)
{
    // The bus carries integers, so the data pointer is passed as an intptr_t and the count is
    // narrowed to int32_t.
    return MessageBatch {reinterpret_cast<intptr_t>(ids.data()), int32_t(ids.size())};
}

} // namespace

// With no account logged in, requests that need a store answer 1 and the others answer 0. An
// offered message leaves no file and raises no notice.
TEST_F(QuorvexBus, WithoutAccountRequestsAnswerAsWithoutStore)
{
    // -7 is a sentinel: the answer can be 0 while the count stays untouched, and that shows no
    // store was consulted.
    int32_t count = -7;
    EXPECT_EQ(To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count)), 0);
    EXPECT_EQ(count, -7);
    struct Case {
        int id;
        int answer;
    };
    // Each case pairs a request with the answer expected when no account is set. 7508 and 7525 are
    // sent by number only.
    for (const Case c : {Case {MSG_MESSAGE_OFFER, 1}, Case {MSG_TIP_CREATE, 1}, Case {MSG_TIP_CREATE_MANY, 1},
                         Case {MSG_TIP_GET_COUNT, 1}, Case {MSG_MESSAGE_PRUNE_LOADED, 1}, Case {MSG_TIP_CLOSE_ALL, 0},
                         Case {MSG_MESSAGE_POPUP_CLOSE, 0}, Case {MSG_MESSAGE_LIST_OPEN, 0}, Case {7508, 0},
                         Case {7525, 0}, Case {MSG_STORE_DELETE, 0}, Case {MSG_STORE_READ_MESSAGE, 0}}) {
        // Tags any failure with the request id, because the loop body is the same for every case.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(To(store, c.id), c.answer);
    }
    // Offered before any login, so there is no account folder for it to land in.
    MsgStoreMessage record = makeMessage("ACC", "nobody listens");
    Offer(record);
    EXPECT_TRUE(FilesBelow(base).isEmpty());
    EXPECT_TRUE(heardNotices().empty());
}

TEST_F(QuorvexBus, MessagesAreStoredMovedAndDeletedForTheLoggedInAccount)
{
    // The dealing component answers 0 when the login went through, and only then can the store
    // calls below succeed.
    ASSERT_EQ(LogIn("ACC"), 0);
    heardNotices().clear(); // the rescan at login
    MsgStoreMessage record = makeMessage("ACC", "first");
    Offer(record);
    // Ids start at 1 for a fresh account. The unary plus hands EXPECT_EQ a prvalue copy, because
    // EXPECT_EQ binds its arguments by reference.
    EXPECT_EQ(+record.id, 1);
    // A stored message is a file named by its id in the new folder.
    ASSERT_TRUE(QFileInfo::exists(At("ACC/Messages/new/1")));
    ASSERT_EQ(heardNotices().size(), 1u);
    EXPECT_EQ(heardNotices()[0].code, 3014);

    heardNotices().clear();
    // The batch points into ids, so ids must outlive every call that uses batch below.
    std::vector<int32_t> ids {1};
    MessageBatch batch = batchOf(ids);
    // The second argument is the target state: state 1 moves the file from new to archive.
    EXPECT_EQ(ToStore(MSG_STORE_CHANGE_STATE, &batch, 1), 0);
    EXPECT_TRUE(QDir(At("ACC/Messages/new")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(At("ACC/Messages/archive/1")));
    ASSERT_EQ(heardNotices().size(), 1u);
    EXPECT_EQ(heardNotices()[0].code, 3013);
    // The notice lists exactly the ids of the batch that was moved.
    EXPECT_EQ(heardNotices()[0].ids, ids);

    heardNotices().clear();
    // State 5 is refused with 1. The file stays where it is and no notice is raised.
    EXPECT_EQ(ToStore(MSG_STORE_CHANGE_STATE, &batch, 5), 1);
    EXPECT_TRUE(QFileInfo::exists(At("ACC/Messages/archive/1")));
    EXPECT_TRUE(heardNotices().empty());

    MsgStoreMessage read;
    read.id = 1;
    // The caller fills in only the id, and the store fills in the rest. State 1 is the state set
    // by the move above.
    EXPECT_EQ(ToStore(MSG_STORE_READ_MESSAGE, &read, 0), 0);
    EXPECT_STREQ(read.title, "first");
    EXPECT_EQ(+read.state, 1);
    int32_t count = 0;
    EXPECT_EQ(To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count)), 0);
    // One message is counted whether it sits in new or in archive.
    EXPECT_EQ(count, 1);

    // A message file turned into a folder with content cannot be deleted.
    ASSERT_TRUE(QFile::remove(At("ACC/Messages/archive/1")));
    // A file below the old name turns archive/1 into a folder that is not empty.
    ASSERT_TRUE(writeAll(At("ACC/Messages/archive/1/keep"), "x"));
    // Deleting then fails and answers 1 instead of removing the folder.
    EXPECT_EQ(ToStore(MSG_STORE_DELETE, &batch), 1);
}

// A move picks a file by its file name, not by the id or account recorded inside it.
TEST_F(QuorvexBus, AFileMovesUnderItsOwnNameWhateverItSays)
{
    // File 7's content names id 12 and account OTHER, so it disagrees with its own name.
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/7"), messageFileBytes(12, 0, "OTHER", "seven")));
    const QByteArray twelve = messageFileBytes(12, 0, "ACC", "twelve");
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/12"), twelve));
    // The files are written before login, so the rescan at login finds both of them.
    ASSERT_EQ(LogIn("ACC"), 0);
    std::vector<int32_t> ids {7};
    MessageBatch batch = batchOf(ids);
    EXPECT_EQ(ToStore(MSG_STORE_CHANGE_STATE, &batch, 1), 0);
    EXPECT_TRUE(QFileInfo::exists(At("ACC/Messages/archive/7")));
    EXPECT_FALSE(QFileInfo::exists(At("ACC/Messages/new/7")));
    // File 12, whose content agrees with its name, is left byte for byte as it was.
    EXPECT_EQ(readAll(At("ACC/Messages/new/12")), twelve);
    // The move did not follow the account named inside the file.
    EXPECT_FALSE(QFileInfo::exists(At("OTHER")));
}

TEST_F(QuorvexBus, ANewMessageThatCannotBeWrittenIsDropped)
{
    // A plain file sits where the new folder belongs, so no message file can be created under it.
    ASSERT_TRUE(writeAll(At("ACC/Messages/new"), "a plain file where the folder should be"));
    ASSERT_EQ(LogIn("ACC"), 0);
    heardNotices().clear();
    MsgStoreMessage record = makeMessage("ACC", "lost");
    Offer(record);
    // A message that is not written raises no notice either.
    EXPECT_TRUE(heardNotices().empty());
    // FilesBelow lists files only, so the blocking file is the one entry, and nothing else was
    // added.
    EXPECT_EQ(FilesBelow(base), QStringList {QStringLiteral("ACC/Messages/new")});
}

TEST_F(QuorvexBus, AMissingOrShortNewMessagePayloadIsIgnored)
{
    ASSERT_EQ(LogIn("ACC"), 0);
    heardNotices().clear();
    // A short payload ends at a page that cannot be read: reading a whole record from it faults.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // This is the smallest whole number of pages strictly larger than one record. For example, a
    // 5000-byte record with 4096-byte pages gives (1 + 1) * 4096 = 8192.
    const size_t readable = (sizeof(MsgStoreMessage) / page + 1) * page;
    // Maps the readable pages plus one more page to serve as a guard.
    void* pages = mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    // The guard page is made unreadable, so any read past the readable area crashes the process.
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + readable, page, PROT_NONE), 0);
    // Each payload is placed to end exactly here, so reading a whole record from it runs into the
    // guard page.
    char* shortEnd = static_cast<char*>(pages) + readable;
    struct Case {
        const char* label;
        int32_t bytes; // payload bytes before the unreadable page; -1: no payload
        int32_t size;  // the size the event states
    };
    // The cases cover a null payload with and without a size, a short payload with its true size
    // or 0, one byte short of a record, and a negative size. None of them may be read as a record.
    for (const Case c : {Case {"null payload", -1, 0}, Case {"null payload with a size", -1, int32_t(sizeof(MsgStoreMessage))},
                         Case {"16 bytes", 16, 16}, Case {"16 bytes with no size stated", 16, 0},
                         Case {"one byte short", int32_t(sizeof(MsgStoreMessage)) - 1,
                                                         int32_t(sizeof(MsgStoreMessage)) - 1},
                         Case {"negative size", 16, -16}}) {
        SCOPED_TRACE(c.label);
        intptr_t data = 0;
        if (c.bytes >= 0) {
            // Zeroes only the payload's own bytes, right before the guard page.
            std::memset(shortEnd - c.bytes, 0, size_t(c.bytes));
            data = reinterpret_cast<intptr_t>(shortEnd - c.bytes);
        }
        // If the module read a whole record from a short payload, the process would crash here, so
        // passing shows the size was checked.
        OfferPayload(data, c.size);
        EXPECT_TRUE(heardNotices().empty());
        // Prints any files that appeared, to show what a rejected payload left behind.
        EXPECT_TRUE(FilesBelow(base).isEmpty()) << FilesBelow(base).join(QLatin1Char(' ')).toStdString();
    }
    // Unmaps both the readable pages and the guard page before the valid case.
    munmap(pages, readable + page);
    // A whole record with its size stated is stored.
    MsgStoreMessage record = makeMessage("ACC", "whole");
    OfferPayload(reinterpret_cast<intptr_t>(&record), int32_t(sizeof(record)));
    // Ids start at 1, so none of the rejected payloads used up an id.
    EXPECT_EQ(+record.id, 1);
    EXPECT_TRUE(QFileInfo::exists(At("ACC/Messages/new/1")));
}

TEST_F(QuorvexBus, AnAccountNameThatCannotBeAFolderEndsThePreviousAccount)
{
    // These names cannot be used as a single folder below the accounts folder.
    for (const char* refused : {"../x", "a/b", ""}) {
        SCOPED_TRACE(refused);
        // Each round logs ACC in again, because the previous round's refused name logged it out.
        ASSERT_EQ(LogIn("ACC"), 0);
        int32_t count = -7;
        EXPECT_EQ(To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count)), 0);
        // Count 0 means a store is active for ACC.
        EXPECT_EQ(count, 0);
        // The file is removed so that if it exists afterwards, logging ACC out must have written
        // it.
        QFile::remove(At("ACC/Quorvex.xml"));
        LogIn(refused);
        // ACC was logged out (its policies saved) and no account is set now.
        EXPECT_TRUE(QFileInfo::exists(At("ACC/Quorvex.xml")));
        count = -7;
        EXPECT_EQ(To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count)), 0);
        // The sentinel is untouched, so no account is active after the refused name.
        EXPECT_EQ(count, -7);
        MsgStoreMessage record = makeMessage("ACC", "after the refused name");
        Offer(record);
        // The offered message found no store, so ACC gets no Messages folder.
        EXPECT_FALSE(QFileInfo::exists(At("ACC/Messages")));
    }
}

TEST_F(QuorvexBus, AccountAndModuleNamesNeverLeaveFolder161)
{
    // Snapshots the existing files so that only new ones count at the end.
    const QStringList before = FilesBelow(tmp.path());
    for (const char* account : {"../x", "a/b"}) {
        SCOPED_TRACE(account);
        LogIn(account);
        MsgStoreMessage record = makeMessage(account, "escape");
        Offer(record);
        int32_t count = -7;
        To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count));
        // Logging in with these names sets no account, so the count stays at the sentinel.
        EXPECT_EQ(count, -7); // no account was set
        LogOut();
    }
    for (const char* module : {"..", "../x", "a/b", ""}) {
        SCOPED_TRACE(module);
        // Zero-initialised, so the path is empty and the fields unused here hold zeros.
        Quorvex::StateNodeRequest request {};
        copyCString(request.moduleName, sizeof(request.moduleName), module);
        copyCString(request.child, sizeof(request.child), "Grid");
        // -3 is a sentinel for the node that a refused request must leave alone.
        request.document = request.node = -3;
        EXPECT_EQ(ToStore(MSG_STATE_OPEN_NODE, &request), 1);
        EXPECT_EQ(ToStore(MSG_STATE_FIND_NODE, &request), 1);
        EXPECT_EQ(+request.node, -3);
    }
    // Stop saves state documents, so any request that had been accepted would leave a file by now.
    Stop();
    EXPECT_TRUE(FilesBelow(base).isEmpty()) << FilesBelow(base).join(QLatin1Char(' ')).toStdString();
    // Nothing appeared anywhere else either.
    QStringList appeared;
    for (const QString& file : FilesBelow(tmp.path()))
        if (!before.contains(file))
            appeared << file;
    EXPECT_TRUE(appeared.isEmpty()) << appeared.join(QLatin1Char(' ')).toStdString();
    // This is where "../x" would land if it were resolved against the accounts folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(base).path() + QStringLiteral("/x")));
}

TEST_F(QuorvexBus, ShowPoliciesAreReadAtLoginAndWrittenAtLogout)
{
    // The later of two entries for one key wins; a kind that cannot be refused is kept as allowed.
    ASSERT_TRUE(writeAll(At("ACC/Quorvex.xml"),
                         "<GraphModuleDesktop><CQuorvex><ShowMessagePolicy>"
                         "<Policy Account=\"acc\" Type=\"0\" Ignore=\"0\"/>"
                         "<Policy Account=\"Acc\" Type=\"0\" Ignore=\"1\"/>"
                         "<Policy Account=\"ACC\" Type=\"1\" Ignore=\"1\"/>"
                         "<Policy Account=\"ACC\" Ignore=\"1\"/>"
                         "</ShowMessagePolicy></CQuorvex></GraphModuleDesktop>"));
    // Logging in reads ACC's file, which turns the saved entries into rules for this session.
    ASSERT_EQ(LogIn("ACC"), 0);
    MsgStoreMessage refused = makeMessage("ACC", "do you know");
    refused.kind = 0;
    // Kind 0 is refused by the later Acc entry, so the message is dropped.
    Offer(refused);
    MsgStoreMessage kept = makeMessage("ACC", "kind one");
    kept.kind = 1;
    Offer(kept);
    // Only the kind 1 message was filed, and it got id 1, so the refused message used up no id.
    EXPECT_EQ(FilesBelow(At("ACC/Messages")), QStringList {QStringLiteral("new/1")});

    ASSERT_EQ(LogOut(), 0);
    const QString file = At("ACC/Quorvex.xml");
    // Two entries survive from the four read: the merged kind 0 entry and kind 1 kept as allowed.
    // The entry without a Type is not written back.
    EXPECT_EQ(XPath(file, QStringLiteral("count(/GraphModuleDesktop/CQuorvex/ShowMessagePolicy/Policy)")), "2");
    EXPECT_EQ(XPath(file, QStringLiteral("count(/GraphModuleDesktop/CQuorvex/ShowMessagePolicy/"
                                         "Policy[@Account='ACC' and @Type='0' and @Ignore='1'])")),
              "1");
    EXPECT_EQ(XPath(file, QStringLiteral("count(/GraphModuleDesktop/CQuorvex/ShowMessagePolicy/"
                                         "Policy[@Account='ACC' and @Type='1' and @Ignore='0'])")),
              "1");

    // Another account after ACC: its file holds nothing of ACC.
    ASSERT_EQ(LogIn("ACC"), 0);
    // Logging BCD in while ACC is set ends ACC's session first.
    ASSERT_EQ(LogIn("BCD"), 0);
    ASSERT_EQ(LogOut(), 0);
    // BCD's saved file holds no ACC entries, so the entries from ACC's session are not carried
    // into BCD's.
    EXPECT_EQ(XPath(At("BCD/Quorvex.xml"), QStringLiteral("count(//Policy[@Account='ACC'])")), "0");
}

TEST_F(QuorvexBus, ShowPoliciesAreWrittenWhenTheProgramStopsWithAnAccountSet)
{
    // The program ends (3005) without a logout: the refusal is written all the same.
    ASSERT_TRUE(writeAll(At("ACC/Quorvex.xml"), "<GraphModuleDesktop><CQuorvex><ShowMessagePolicy>"
                                                "<Policy Account=\"ACC\" Type=\"2\" Ignore=\"1\"/>"
                                                "</ShowMessagePolicy></CQuorvex></GraphModuleDesktop>"));
    ASSERT_EQ(LogIn("ACC"), 0);
    // With the file gone, the file found after Stop must have been written by Stop.
    ASSERT_TRUE(QFile::remove(At("ACC/Quorvex.xml")));
    Stop();
    EXPECT_EQ(XPath(At("ACC/Quorvex.xml"), QStringLiteral("count(/GraphModuleDesktop/CQuorvex/ShowMessagePolicy/"
                                                          "Policy[@Account='ACC' and @Type='2' and @Ignore='1'])")),
              "1");
}

TEST_F(QuorvexBus, StateNodesAreCreatedFoundAndSavedAtStop)
{
    Quorvex::StateNodeRequest open {};
    copyCString(open.moduleName, sizeof(open.moduleName), "A");
    copyCString(open.child, sizeof(open.child), "Grid");
    copyCString(open.path, sizeof(open.path), "cols/widths");
    // Opening creates the module's folder plus the child and the path nodes, and hands back
    // handles to them.
    ASSERT_EQ(ToStore(MSG_STATE_OPEN_NODE, &open), 0);
    EXPECT_NE(+open.document, 0);
    EXPECT_NE(+open.node, 0);
    EXPECT_TRUE(QFileInfo(At("A")).isDir());

    struct Case {
        const char* path;
        int answer;
    };
    // The first three paths lead to the same node: surrounding spaces are trimmed, a backslash
    // counts as a separator, and empty segments are skipped. Paths that do not exist answer 1.
    for (const Case c : {Case {" cols\\widths/ ", 0}, Case {"cols/widths", 0}, Case {"/cols//widths", 0},
                         Case {"cols/heights", 1}, Case {"rows", 1}}) {
        SCOPED_TRACE(c.path);
        // A copy of the open request, so the module and child names match. The -3 values show
        // whether a find overwrote them.
        Quorvex::StateNodeRequest find = open;
        find.document = find.node = -3;
        copyCString(find.path, sizeof(find.path), c.path);
        EXPECT_EQ(ToStore(MSG_STATE_FIND_NODE, &find), c.answer);
        if (c.answer == 0) {
            EXPECT_EQ(+find.document, +open.document);
            EXPECT_EQ(+find.node, +open.node);
        } else {
            // A failed find leaves the node sentinel in place.
            EXPECT_EQ(+find.node, -3);
        }
    }
    // An empty path gives the child itself.
    Quorvex::StateNodeRequest child = open;
    child.path[0] = 0;
    ASSERT_EQ(ToStore(MSG_STATE_FIND_NODE, &child), 0);
    // With an empty path, the find returns the child's own node, which is not the node at the end
    // of cols/widths.
    EXPECT_NE(+child.node, +open.node);
    // The cast gives the template a pointer type for nullptr. A null request answers 1.
    EXPECT_EQ(ToStore(MSG_STATE_OPEN_NODE, static_cast<Quorvex::StateNodeRequest*>(nullptr)), 1);

    Stop();
    const QString file = At("A/state.rdd");
    EXPECT_EQ(XPath(file, QStringLiteral("count(/ModuleState/Grid/cols/widths)")), "1");
    // Failed finds added no nodes, so only the opened path reaches the file.
    EXPECT_EQ(XPath(file, QStringLiteral("count(//heights|//rows)")), "0");
}

TEST_F(QuorvexBus, AnEventForAnotherModuleChangesNothing)
{
    // Zero-filled, with the name placed at offset 8 of a 312-byte payload.
    char account[312] {};
    std::strcpy(account + 8, "ACC");
    FXEvent event {};
    event.identity = store;
    // The store answers 0 but ignores an event whose module field is not its own module object.
    event.module = 12345; // not the module object
    copyCString(event.name, sizeof(event.name), DEALING_EVENT_NAME);
    event.code = EVT_ACCOUNT_SET;
    event.dataSize = sizeof(account);
    event.data = reinterpret_cast<intptr_t>(account);
    // The event goes straight to the store, bypassing the dealing component.
    EXPECT_EQ(ToStore(MSG_EVENT_NOTIFY, &event), 0);
    int32_t count = -7;
    To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count));
    EXPECT_EQ(count, -7);

    // A payload too short to hold a name sets no account either.
    ASSERT_EQ(To(dealing, STANDIN_DEALING_FIRE_EVENT, EVT_ACCOUNT_SET, reinterpret_cast<intptr_t>(account)), 0);
    // The sentinel is still -7 from above, so an unchanged value means no account was set.
    To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count));
    EXPECT_EQ(count, -7);
    EXPECT_TRUE(FilesBelow(base).isEmpty());
}

TEST(ShowPolicy, OnlyKindsZeroAndTwoCanBeRefusedPerAccount)
{
    QString current = QStringLiteral("acc");
    // The lambda captures current by reference, so changing current later switches the account
    // being asked about.
    MessageStorageModule::ShowMessagePolicyManger policy([&] { return current; });
    struct Case {
        const char* account;
        int kind;
        bool ignore;
        bool ignoredForAcc;
    };
    // The cases run in order against one manager. Each SetPolicy is checked at once with IsIgnored
    // for the current account, acc.
    const Case cases[] = {
        {"acc", 1, true, false},  // kind 1 cannot be refused
        {"acc", 0, true, true},   // lower case finds the upper-case entry
        {"ACC", 2, true, true},
        {"Acc", 2, false, false}, // same key: the later wins
        {"BCD", 0, false, true},  // another account's entry does not act
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        policy.SetPolicy(QString::fromLatin1(c.account), c.kind, c.ignore);
        // IsIgnored looks only at the current account, which is why BCD's entry leaves acc's kind
        // 0 refused.
        EXPECT_EQ(policy.IsIgnored(c.kind), c.ignoredForAcc);
    }
    policy.SetIgnored(1, true);
    // Kind 1 stays allowed even when it is asked to be ignored directly.
    EXPECT_FALSE(policy.IsIgnored(1));
    EXPECT_EQ(policy.Entries().size(), 4u);
    EXPECT_EQ(policy.Entries().begin()->first.first, QStringLiteral("ACC"));
    current = QStringLiteral("BCD");
    // BCD's only entry allows kind 0, and acc's refusals no longer apply.
    EXPECT_FALSE(policy.IsIgnored(0));
    policy.Clear();
    // Clear empties the entries of every account, not only the current one.
    EXPECT_TRUE(policy.Entries().empty());
}

TEST_F(QuorvexBus, ClearingTheSessionLogsTheAccountOutOnce)
{
    ASSERT_EQ(LogIn("ACC"), 0);
    int32_t count = -7;
    EXPECT_EQ(To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count)), 0);
    EXPECT_EQ(count, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The second round must also answer 0, with no account left to log out.
        EXPECT_EQ(To(store, Quorvex::MSG_CLEAR_SESSION), 0);
        count = -7;
        To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count));
        EXPECT_EQ(count, -7);
    }
    // The logout after it finds no account: the policies were saved once, at 3233.
    EXPECT_TRUE(QFileInfo::exists(At("ACC/Quorvex.xml")));
    // Logging out through the dealing component with no account set still answers 0.
    EXPECT_EQ(LogOut(), 0);
}

namespace {
// A module of the test process that reaches the core through the bus callback.
class ClientModule : public CModule {
public:
    // No-op overrides: the client exists only to give MessageStorageClient a module attached to
    // the core.
    void FillModuleInfo() override {}
    void CreateServices(bool) override {}
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
};
} // namespace

TEST_F(QuorvexBus, AMessageAddedByAClientIsFiledUnderCommonInUtf8)
{
    ASSERT_EQ(LogIn("ACC"), 0);
    ClientModule client;
    // Attaching with coreModuleCallback and the core's handle routes the client's bus calls to the
    // real core.
    client.Attach(coreModuleCallback, core->Handle(), 0);
    Msg::MessageStorageClient storage(&client);
    Msg::MessageViewModel message;
    // The header begins with a non-ASCII letter, so the stored bytes show which encoding was used.
    message.SetHeader(QStringLiteral("\u00DCberweisung"));
    message.SetBody(QStringLiteral("Betrag"));
    ASSERT_TRUE(storage.AddMessage(message));
    const QByteArray file = readAll(At("common/Messages/new/1"));
    // The file is a fixed part of 4924 bytes followed by the body and its terminating zero: 6
    // letters of "Betrag" plus 1 gives 4931.
    ASSERT_EQ(file.size(), 4924 + 7);
    // In UTF-8, Ü is C3 9C, followed by "be".
    EXPECT_EQ(file.mid(260 + 52, 4), QByteArray("\xC3\x9C\x62\x65"));
    EXPECT_EQ(file.mid(4924), QByteArray("Betrag\0", 7));
    // Filed under "common": no account's reads return it.
    int32_t count = 0;
    To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count));
    // The count for the logged-in account still includes the common message.
    EXPECT_EQ(count, 1);
    MsgStoreMessage read;
    read.id = 1;
    // Reading id 1 as the account fails with 1, because the file sits under common and not under
    // ACC.
    EXPECT_EQ(ToStore(MSG_STORE_READ_MESSAGE, &read, 0), 1);
    // The account's list holds no row for it, and nothing unread.
    EXPECT_EQ(storage.LoadMessages()->rowCount(), 0);
    EXPECT_EQ(storage.GetUnreadCount(), 0);
}

TEST_F(QuorvexBus, ANewAccountGetsAnEmptySilentStore)
{
    // A fresh account has no files to rescan, so login raises no notices.
    ASSERT_EQ(LogIn("NEW"), 0);
    EXPECT_TRUE(heardNotices().empty());
    int32_t count = -7;
    EXPECT_EQ(To(store, MSG_STORE_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count)), 0);
    EXPECT_EQ(count, 0);
    // Login creates no files, though FilesBelow would not list empty folders.
    EXPECT_TRUE(FilesBelow(base).isEmpty());
    // Its policies are written at logout.
    ASSERT_EQ(LogOut(), 0);
    // Logout writes the policy file even when it holds no entries, and it is the only file the
    // account gets.
    EXPECT_EQ(FilesBelow(base), QStringList {QStringLiteral("NEW/Quorvex.xml")});
}

// 7518 through the module: with an account, the list window opens once in a dialog, with the
// account's messages; without one there is no window. The messages have no body, so no page is
// made and Qt WebEngine stays unloaded.
TEST_F(QuorvexBus, TheMessageListOpensOnceWithTheAccountsMessages)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "quorvex_module_tests";
        static char* argv[] = {name, nullptr};
        // Kept to the end of the process: a window was shown, and the input devices Qt made for
        // it must not be torn down after the module that showed it is gone.
        static QApplication* app = new QApplication(argc, argv);
        Q_UNUSED(app);
    }
    int32_t id = -1;
    // With no account, the answer is 0 and id is set to 0, which means no window.
    EXPECT_EQ(To(store, MSG_MESSAGE_LIST_OPEN, 0, reinterpret_cast<intptr_t>(&id)), 0);
    EXPECT_EQ(id, 0);

    ASSERT_EQ(LogIn("ACC"), 0);
    MsgStoreMessage first = makeMessage("ACC", "first");
    Offer(first);
    MsgStoreMessage second = makeMessage("ACC", "second");
    Offer(second);
    EXPECT_EQ(To(store, MSG_MESSAGE_LIST_OPEN, 0, reinterpret_cast<intptr_t>(&id)), 0);
    // A nonzero id reports that a window was opened.
    EXPECT_NE(id, 0);
    QDialog* dialog = nullptr;
    // The dialog is found by object name, because the module keeps no pointer that the test can
    // reach.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("MessageListDialog"))
            dialog = qobject_cast<QDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->size(), QSize(950, 548));
    auto* form = dialog->findChild<QQuickWidget*>(QStringLiteral("MessageListWindow"));
    ASSERT_NE(form, nullptr);
    // A null root object means the QML failed to load, which the streamed message reports.
    ASSERT_NE(form->rootObject(), nullptr) << "the form's QML did not load";
    auto* list = form->rootObject()->findChild<QObject*>(QStringLiteral("messageList"));
    ASSERT_NE(list, nullptr);
    // The list shows the two messages offered above.
    EXPECT_EQ(list->property("count").toInt(), 2);

    int32_t again = -1;
    // A second open while the dialog exists answers 1 and shows no second window.
    EXPECT_EQ(To(store, MSG_MESSAGE_LIST_OPEN, 0, reinterpret_cast<intptr_t>(&again)), 1);
    // Deleted here, while the module that created it is still loaded, since TearDown unloads the
    // module afterwards.
    delete dialog;
}
