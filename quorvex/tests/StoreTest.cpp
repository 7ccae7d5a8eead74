// The disk store on its own: file layout, ids, reads that stay in the caller's buffers, moves,
// deletions, failures that keep the old file, and account names that never leave folder 161.
#include "StoreSupport.h"

#include "quorvex/store/MessageFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QRandomGenerator>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using MessageStorageModule::MessageStore;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Every test writes below tmp, so a temporary folder that could not be made stops the test
    // here.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Base() const { return tmp.path() + QStringLiteral("/161"); }
    QString At(const QString& relative) const { return Base() + QLatin1Char('/') + relative; }
    // Rescan must run before the store is used, because it builds the index from the files already
    // on disk.
    std::unique_ptr<MessageStore> Open(const QString& account = QStringLiteral("ACC"))
    {
        auto store = std::make_unique<MessageStore>(host, account);
        store->Rescan();
        return store;
    }
    // Every file below the temporary folder, relative to it.
    QStringList AllFiles() const
    {
        QStringList files;
        QDirIterator it(tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(tmp.path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // tmp must stay declared before host: members are built in declaration order, and host's
    // initializer reads tmp.path().
    QTemporaryDir tmp;
    FakeStoreHost host {tmp.path() + QStringLiteral("/161")};
};

// The batch points into the vector's storage, so the vector must outlive the batch and must not
// grow while the batch is used.
MessageBatch batchOf(std::vector<int32_t>& ids)
{
    return MessageBatch {reinterpret_cast<intptr_t>(ids.data()), int32_t(ids.size())};
}

} // namespace

TEST(MessageRecord, FieldsSitAtTheirOffsets)
{
    EXPECT_EQ(offsetof(MsgStoreMessage, kind), 4u);
    EXPECT_EQ(offsetof(MsgStoreMessage, state), 20u);
    EXPECT_EQ(offsetof(MsgStoreMessage, account), 24u);
    EXPECT_EQ(offsetof(MsgStoreMessage, time), 44u);
    EXPECT_EQ(offsetof(MsgStoreMessage, title), 52u);
    EXPECT_EQ(offsetof(MsgStoreMessage, preview), 564u);
    // The account field runs from offset 24 to time at 44, so it holds 20 bytes: 19 characters and
    // a terminator.
    EXPECT_EQ(sizeof(MsgStoreMessage), 4672u);
}

TEST_F(StoreTest, ANewMessageIsWrittenByteForByteAsTheGoldenFile)
{
    auto store = Open();
    const QByteArray body("Body!\0", 6);
    MsgStoreMessage record = makeMessage("ACC", "Hello", &body);
    record.kind = 3;
    record.iconType = 1;
    record.time = 1700000000;
    std::strcpy(record.preview, "Preview text");
    ASSERT_TRUE(store->StoreNewMessage(&record));
    // An empty store hands out id 1 first.
    EXPECT_EQ(+record.id, 1);

    const QByteArray written = readAll(At(QStringLiteral("ACC/Messages/new/1")));
    // 4924 bytes of fields followed by the 6-byte body, including its trailing zero.
    ASSERT_EQ(written.size(), 4924 + 6);
    EXPECT_EQ(written.left(4), QByteArray("\x02\x00\x00\x00", 4));
    EXPECT_EQ(written, readAll(QStringLiteral(QUORVEX_DATA_DIR "/message_v2_golden")));

    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].code, 3014);
    EXPECT_EQ(host.events[0].kind, 0);
    // A new message is announced with kind 0, so the host reads the record itself and keeps only
    // its id.
    EXPECT_EQ(host.events[0].ids, std::vector<int32_t>({1}));
}

TEST_F(StoreTest, TheNextIdFollowsTheHighestFileNumberFound)
{
    const QByteArray body("x", 1);
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/12"), messageFileBytes(12, 0, "ACC", body)));
    ASSERT_TRUE(writeAll(At("ACC/Messages/archive/7"), messageFileBytes(7, 1, "ACC", body)));
    ASSERT_TRUE(writeAll(At("ACC/Messages/archive/notes"), messageFileBytes(30, 1, "ACC", body)));
    ASSERT_TRUE(writeAll(At("ACC/Messages/40"), messageFileBytes(40, 1, "ACC", body))); // one level too shallow
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/-5"), messageFileBytes(5, 0, "ACC", body)));
    auto store = Open();
    int32_t count = -1;
    EXPECT_EQ(store->GetCount(&count), 0);
    // Only new/12 and archive/7 count. "notes" is not a number, Messages/40 sits one folder too
    // high, and "-5" is negative.
    EXPECT_EQ(count, 2);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].code, 3013);
    EXPECT_EQ(host.events[0].kind, 3);

    MsgStoreMessage record = makeMessage("ACC", "next");
    ASSERT_TRUE(store->StoreNewMessage(&record));
    // The highest id found is 12, so the next one is 13.
    EXPECT_EQ(+record.id, 13);
    EXPECT_TRUE(QFileInfo::exists(At("ACC/Messages/new/13")));
}

// Which folder a new message's file lands in and under which id, for file names already on disk.
TEST_F(StoreTest, NewIdsStayFreeInTheFolderTheMessageIsFiledIn)
{
    struct Case {
        const char* label;
        std::vector<const char*> files; // relative to folder 161, written before the store opens
        const char* storeAccount;
        const char* recordAccount;
        const char* expectedFile;       // relative to folder 161
        bool visible;
    };
    // In the first case "012" and "0099" are not counted as ids, so 5 is the highest and 6 comes
    // next. In the second, the next id after 2147483647 would not fit in int32, and the store
    // takes 2, the lowest number not in use. In the cut cases the record's account holds only its
    // first 19 letters, yet the message still lands in the store's own account folder and is
    // visible.
    const std::vector<Case> cases {
        {"only canonical names are ids", {"ACC/Messages/new/012", "ACC/Messages/new/0099", "ACC/Messages/new/5"}, "ACC",
         "ACC", "ACC/Messages/new/6", true},
        {"the top id leaves the lowest free one", {"ACC/Messages/new/1", "ACC/Messages/archive/2147483647",
                                                   "ACC/Messages/new/3"}, "ACC", "ACC", "ACC/Messages/new/2", true},
        {"common counts its own files", {"common/Messages/new/1", "common/Messages/archive/4", "ACC/Messages/new/2"},
         "ACC", "", "common/Messages/new/5", false},
        {"another account's folder too", {"OTHER/Messages/new/9", "ACC/Messages/new/2"}, "ACC", "OTHER",
         "OTHER/Messages/new/10", false},
        {"the account in other letters", {"Alpha/Messages/new/3"}, "Alpha", "ALPHA", "Alpha/Messages/new/4", true},
        {"the account cut to the field", {}, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrs",
         "abcdefghijklmnopqrstuvwxyz/Messages/new/1", true},
        {"a longer name's cut in other letters", {}, "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRS",
         "abcdefghijklmnopqrstuvwxyz/Messages/new/1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(Base()).removeRecursively();
        std::map<QString, QByteArray> before;
        for (const char* file : c.files) {
            // Each file's body is its own path, so an overwritten file would compare unequal to
            // its saved copy below.
            const QByteArray bytes = messageFileBytes(1, 0, c.storeAccount, QByteArray(file));
            ASSERT_TRUE(writeAll(At(QString::fromUtf8(file)), bytes));
            before[QString::fromUtf8(file)] = bytes;
        }
        host.account = QString::fromUtf8(c.storeAccount);
        auto store = Open(host.account);
        MsgStoreMessage record = makeMessage(c.recordAccount, "new one");
        ASSERT_TRUE(store->StoreNewMessage(&record));
        const QString expected = QString::fromUtf8(c.expectedFile);
        EXPECT_EQ(+record.id, QFileInfo(expected).fileName().toInt());
        EXPECT_EQ(readAll(At(expected)).mid(260 + 52, 7), QByteArray("new one"));
        for (const auto& [file, bytes] : before)
            EXPECT_EQ(readAll(At(file)), bytes) << file.toStdString();
        EXPECT_EQ(store->IsVisible(record.id), c.visible);
        // A second message never takes the first one's file.
        MsgStoreMessage second = makeMessage(c.recordAccount, "second");
        ASSERT_TRUE(store->StoreNewMessage(&second));
        EXPECT_NE(+second.id, +record.id);
        EXPECT_EQ(readAll(At(expected)).mid(260 + 52, 7), QByteArray("new one"));
    }
}

TEST_F(StoreTest, TwoCommonMessagesOfTwoSessionsKeepTwoFiles)
{
    for (const char* title : {"first session", "second session"}) {
        // Each loop makes a new store, and its Rescan finds common/Messages/new/1 from the first
        // session, so the second message gets id 2.
        auto store = Open();
        MsgStoreMessage common = makeMessage("", title);
        ASSERT_TRUE(store->StoreNewMessage(&common));
    }
    EXPECT_EQ(AllFiles(), QStringList({QStringLiteral("161/common/Messages/new/1"), QStringLiteral("161/common/Messages/new/2")}));
    EXPECT_TRUE(readAll(At("common/Messages/new/1")).contains("first session"));
    EXPECT_TRUE(readAll(At("common/Messages/new/2")).contains("second session"));
}

TEST_F(StoreTest, AStoreForAnAccountWithoutFolderIsEmptyAndSilent)
{
    auto store = Open(QStringLiteral("NOBODY"));
    int32_t count = -1;
    store->GetCount(&count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(host.events.empty());
    // With nowhere to write the count, GetCount answers 1.
    EXPECT_EQ(store->GetCount(nullptr), 1);
}

TEST_F(StoreTest, AVersionOneFileGivesItsOldPreviewAndItsBody)
{
    ASSERT_TRUE(QDir().mkpath(At("ACC/Messages/archive")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEX_DATA_DIR "/message_v1"), At("ACC/Messages/archive/7")));
    auto store = Open();
    char body[32] {};
    MsgStoreMessage record;
    record.id = 7;
    record.body = reinterpret_cast<intptr_t>(body);
    record.bodyLength = sizeof(body);
    ASSERT_EQ(store->ReadOne(&record, 2), 0);
    EXPECT_EQ(+record.kind, 2);
    EXPECT_EQ(+record.time, 1600000000);
    EXPECT_STREQ(record.title, "Old title");
    // The old preview is 1024 characters long: 1023 'p' followed by '!'.
    EXPECT_EQ(std::string(record.preview), std::string(1023, 'p') + "!");
    EXPECT_EQ(+record.bodyLength, 9);
    EXPECT_STREQ(body, "old body");
    // The body is copied into the caller's buffer and the body pointer is left as it was.
    EXPECT_EQ(+record.body, reinterpret_cast<intptr_t>(body));
}

// A damaged file states a body far longer than it holds: whatever the mode, the read stays inside
// the buffer the caller gave and its length.
TEST_F(StoreTest, BodyReadsStayInTheCallersBuffer)
{
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/3"), messageFileBytes(3, 0, "ACC", QByteArray(64, 'B'), 1 << 30)));
    auto store = Open();
    struct Case {
        int mode;
        int32_t given;
        int32_t reported;
    };
    // Mode 1 fills and reports the 16 bytes given. Mode 2 fills up to the given length but reports
    // the length the file states, even when that is 0. Mode 7 fills nothing and reports the length
    // given.
    for (const Case c : {Case {1, 16, 16}, Case {2, 16, 1 << 30}, Case {2, 0, 1 << 30}, Case {7, 16, 16}}) {
        SCOPED_TRACE(c.mode);
        char buffer[32];
        std::memset(buffer, '-', sizeof(buffer));
        MsgStoreMessage record;
        record.id = 3;
        record.body = reinterpret_cast<intptr_t>(buffer);
        record.bodyLength = c.given;
        ASSERT_EQ(store->ReadOne(&record, c.mode), 0);
        EXPECT_EQ(+record.bodyLength, c.reported);
        const int filled = c.mode == 7 ? 0 : c.given;
        EXPECT_EQ(QByteArray(buffer, filled), QByteArray(filled, 'B'));
        // The bytes past the given length keep their '-' fill, which shows that no read went
        // beyond it.
        EXPECT_EQ(QByteArray(buffer + filled, int(sizeof(buffer)) - filled), QByteArray(int(sizeof(buffer)) - filled, '-'));
    }
}

TEST_F(StoreTest, OnlyTheCurrentAccountsMessagesAreRead)
{
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/1"), messageFileBytes(1, 0, "ACC", "a")));
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/2"), messageFileBytes(2, 0, "ACC", "b")));
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/3"), messageFileBytes(3, 0, "ACC", "c")));
    auto store = Open();

    // The host's account is changed after the store opens, and the store picks up the change, so
    // it asks the host on each call.
    host.account = QStringLiteral("acc"); // letter case does not matter
    MsgStoreMessage records[3];
    for (auto& r : records)
        r.kind = 99;
    MessageBatch two {reinterpret_cast<intptr_t>(records), 2};
    // The batch's count limits the read to two records, though three messages are stored.
    store->ReadAll(&two, 0);
    EXPECT_EQ(+records[0].id, 1);
    EXPECT_EQ(+records[1].id, 2);
    EXPECT_EQ(+records[2].kind, 99); // beyond count: untouched
    // All three files have state 0, and all three count as unread.
    EXPECT_EQ(store->CountUnread(), 3);

    host.account = QStringLiteral("OTHER");
    MsgStoreMessage other;
    other.id = 2;
    other.kind = 55;
    // A message of another account is not read: the call answers 1 and the record keeps the kind
    // it had.
    EXPECT_EQ(store->ReadOne(&other, 0), 1);
    EXPECT_EQ(+other.kind, 55);
    EXPECT_EQ(store->CountUnread(), 0);
}

TEST_F(StoreTest, MovingAMessageRewritesItUnderItsNameAndAccountFolder)
{
    // File 7 says it is message 12 of account OTHER; file 12 is another message.
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/7"), messageFileBytes(12, 0, "OTHER", "seven")));
    const QByteArray twelve = messageFileBytes(12, 0, "ACC", "twelve");
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/12"), twelve));
    auto store = Open();
    host.events.clear();

    std::vector<int32_t> ids {7};
    MessageBatch batch = batchOf(ids);
    // File 7 claims to be message 12 of OTHER, but the move goes by its file name and folder. Its
    // id field is rewritten to 7 and its state to 1, its body is kept, and file 12 and any OTHER
    // folder are left untouched.
    EXPECT_EQ(store->ChangeState(&batch, 1), 0);
    EXPECT_FALSE(QFileInfo::exists(At("ACC/Messages/new/7")));
    const QByteArray moved = readAll(At("ACC/Messages/archive/7"));
    ASSERT_EQ(moved.size(), 4924 + 5);
    int32_t id = 0, state = 0;
    std::memcpy(&id, moved.constData() + 260, 4);
    std::memcpy(&state, moved.constData() + 260 + 20, 4);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(moved.mid(4924), QByteArray("seven"));
    EXPECT_EQ(readAll(At("ACC/Messages/new/12")), twelve);
    EXPECT_FALSE(QFileInfo::exists(At("OTHER")));
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].code, 3013);
    EXPECT_EQ(host.events[0].kind, 1);
    EXPECT_EQ(host.events[0].ids, ids);
    EXPECT_EQ(*store->PathOf(7), At("ACC/Messages/archive/7"));

    // The same state again rewrites in place and keeps it.
    EXPECT_EQ(store->ChangeState(&batch, 1), 0);
    EXPECT_TRUE(QFileInfo::exists(At("ACC/Messages/archive/7")));
}

TEST_F(StoreTest, AStateWithoutFolderMovesNothing)
{
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/7"), messageFileBytes(7, 0, "ACC", "x")));
    auto store = Open();
    host.events.clear();
    std::vector<int32_t> ids {7};
    MessageBatch batch = batchOf(ids);
    // Each of these states answers 1, and no file moves.
    for (int state : {5, -1, 3}) {
        EXPECT_EQ(store->ChangeState(&batch, state), 1);
        EXPECT_TRUE(QFileInfo::exists(At("ACC/Messages/new/7")));
    }
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(AllFiles(), QStringList {QStringLiteral("161/ACC/Messages/new/7")});
}

TEST_F(StoreTest, AFailedWriteKeepsTheOldFileAndAnnouncesNothingOfIt)
{
    const QByteArray seven = messageFileBytes(7, 0, "ACC", "x");
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/7"), seven));
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/8"), messageFileBytes(8, 0, "ACC", "y")));
    ASSERT_TRUE(writeAll(At("ACC/Messages/archive"), "a plain file where the folder should be"));
    auto store = Open();
    host.events.clear();
    std::vector<int32_t> ids {7, 8};
    MessageBatch batch = batchOf(ids);
    // A plain file named archive blocks the move, so the batch answers 1 and file 7 stays where it
    // was, unchanged.
    EXPECT_EQ(store->ChangeState(&batch, 1), 1);
    EXPECT_EQ(readAll(At("ACC/Messages/new/7")), seven);
    EXPECT_EQ(*store->PathOf(7), At("ACC/Messages/new/7"));
    EXPECT_TRUE(host.events.empty());

    // Moving to "any" works for one id; the failed one of another batch stays out of the notice.
    ASSERT_TRUE(QFile::remove(At("ACC/Messages/archive")));
    ASSERT_TRUE(writeAll(At("ACC/Messages/any"), "blocked"));
    std::vector<int32_t> mixed {7};
    MessageBatch one = batchOf(mixed);
    // State 2 files into Messages/any, which is blocked by a plain file here, while state 1 goes
    // to archive, which is free again. Only the successful call is announced.
    EXPECT_EQ(store->ChangeState(&one, 2), 1);
    EXPECT_EQ(store->ChangeState(&one, 1), 0);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].ids, mixed);
}

TEST_F(StoreTest, ANewMessageThatCannotBeWrittenIsNeitherIndexedNorAnnounced)
{
    ASSERT_TRUE(writeAll(At("ACC/Messages/new"), "a plain file where the folder should be"));
    auto store = Open();
    host.events.clear();
    MsgStoreMessage record = makeMessage("ACC", "lost");
    EXPECT_FALSE(store->StoreNewMessage(&record));
    EXPECT_TRUE(host.events.empty());
    // A new message that failed to be written leaves no index entry and does not raise the highest
    // id.
    EXPECT_EQ(store->IndexSize(), 0u);
    EXPECT_EQ(store->HighestId(), 0);

    // An ignored kind is dropped before anything is written.
    ASSERT_TRUE(QFile::remove(At("ACC/Messages/new")));
    host.ignored = {0};
    MsgStoreMessage refused = makeMessage("ACC", "refused");
    refused.kind = 0;
    EXPECT_FALSE(store->StoreNewMessage(&refused));
    // The refusal happens before the folder is made again.
    EXPECT_FALSE(QFileInfo::exists(At("ACC/Messages/new")));
}

TEST_F(StoreTest, AFailedDeleteKeepsTheMessageAndAnswersOne)
{
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/7"), messageFileBytes(7, 0, "ACC", "x")));
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/8"), messageFileBytes(8, 0, "ACC", "y")));
    auto store = Open();
    host.events.clear();
    // Message 7's file became a folder with something in it: it cannot be removed.
    ASSERT_TRUE(QFile::remove(At("ACC/Messages/new/7")));
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/7/inside"), "x"));
    std::vector<int32_t> ids {7, 8, 99};
    MessageBatch batch = batchOf(ids);
    // Message 7 cannot be removed, so the call answers 1. Message 8 is removed, and the unknown id
    // 99 counts as deleted, so the notice lists 8 and 99 but not 7.
    EXPECT_EQ(store->DeleteMessages(&batch), 1);
    EXPECT_TRUE(store->PathOf(7).has_value());
    EXPECT_FALSE(store->PathOf(8).has_value());
    EXPECT_FALSE(QFileInfo::exists(At("ACC/Messages/new/8")));
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].kind, 2);
    EXPECT_EQ(host.events[0].ids, std::vector<int32_t>({8, 99}));

    std::vector<int32_t> fine {8};
    MessageBatch again = batchOf(fine);
    // An id that is no longer indexed deletes without error.
    EXPECT_EQ(store->DeleteMessages(&again), 0);
}

TEST_F(StoreTest, AnIdFoundTwiceKeepsTheNewerFile)
{
    ASSERT_TRUE(writeAll(At("ACC/Messages/archive/7"), messageFileBytes(7, 1, "ACC", "old")));
    QFile old(At("ACC/Messages/archive/7"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // Sets the archive copy 60 seconds back, so the file in new is the newer of the two.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    old.close();
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/7"), messageFileBytes(7, 0, "ACC", "new")));
    auto store = Open();
    EXPECT_EQ(*store->PathOf(7), At("ACC/Messages/new/7"));
    // Rescan keeps the newer file and removes the older one.
    EXPECT_FALSE(QFileInfo::exists(At("ACC/Messages/archive/7")));
}

TEST_F(StoreTest, AccountNamesNeverLeaveTheirFolder)
{
    // Every name here holds a path separator or is a dot name; each is refused, and no file is
    // created anywhere below tmp.
    for (const char* account : {"../x", "a/b", "a\\b", "..", "."}) {
        SCOPED_TRACE(account);
        auto store = Open(QString::fromUtf8(account));
        MsgStoreMessage record = makeMessage(account, "escape");
        EXPECT_FALSE(store->StoreNewMessage(&record));
    }
    EXPECT_TRUE(AllFiles().isEmpty()) << AllFiles().join(QLatin1Char(' ')).toStdString();

    // An empty account files under "common".
    auto store = Open();
    MsgStoreMessage common = makeMessage("", "anyone");
    EXPECT_TRUE(store->StoreNewMessage(&common));
    EXPECT_EQ(AllFiles(), QStringList {QStringLiteral("161/common/Messages/new/1")});
    // Common messages are stored but are not visible to the ACC store.
    EXPECT_FALSE(store->IsVisible(1));
}

// A child process moves message 7 (1 MiB body) between "new" and "archive" and is killed at a
// random moment; each time a fresh store must find exactly one whole file 7.
TEST_F(StoreTest, AMoveKilledAtAnyMomentLeavesOneWholeMessage)
{
    const QByteArray body(1 << 20, 'M');
    const QByteArray file = messageFileBytes(7, 0, "ACC", body);
    ASSERT_TRUE(writeAll(At("ACC/Messages/new/7"), file));
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // The child gets a copy of the parent's memory and its own store, so the fixture's objects
        // are never touched by the kill.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FakeStoreHost childHost(Base());
            MessageStore store(childHost, QStringLiteral("ACC"));
            store.Rescan();
            std::vector<int32_t> ids {7};
            MessageBatch batch = batchOf(ids);
            // Flips message 7 between new (0) and archive (1) until the child is killed.
            for (int state = 1;; state ^= 1)
                store.ChangeState(&batch, state);
            _exit(0);
        }
        // Waits between 2 and 60 ms before the kill, so each round stops the move at a different
        // point.
        usleep(useconds_t(QRandomGenerator::global()->bounded(2000, 60000)));
        kill(child, SIGKILL);
        int status = 0;
        // Reaps the killed child before the files are checked.
        waitpid(child, &status, 0);

        FakeStoreHost fresh(Base());
        MessageStore store(fresh, QStringLiteral("ACC"));
        store.Rescan();
        // One index entry means a single copy of message 7 was kept, and its whole size shows that
        // no file was left half-written.
        ASSERT_EQ(store.IndexSize(), 1u);
        const QByteArray found = readAll(*store.PathOf(7));
        ASSERT_EQ(found.size(), file.size());
        EXPECT_EQ(found.mid(4924), body);
        QStringList messages;
        for (const QString& f : AllFiles())
            if (QFileInfo(f).fileName() == QLatin1String("7"))
                messages << f;
        // Counts the files named 7 on disk, which catches a leftover copy the index ignored.
        EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char(' ')).toStdString();
    }
}

// A message file read from memory: a buffer too short for its fields or ending before its body
// reads as such, without the buffer's complaints about seeking past its end.
TEST(MessageFileInMemory, ShortBuffersReadQuietly)
{
    // Static, because a captureless lambda is needed to convert to a QtMessageHandler, and such a
    // lambda can still reach a static local.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warnings << text;
    });
    const QByteArray whole = messageFileBytes(7, 0, "ACC", "body");
    const struct {
        const char* what;
        QByteArray bytes;
        bool valid;
        qint64 bodyRead;
    } cases[] = {
        {"version only", whole.left(4), false, -1},
        {"half the fields", whole.left(2000), false, -1},
        {"fields without body", whole.left(4924), true, 0},
        {"whole", whole, true, 4},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const auto fields = MessageStorageModule::MessageFile::ReadFields(buffer);
        EXPECT_EQ(fields.valid, c.valid) << c.what;
        char body[16];
        EXPECT_EQ(MessageStorageModule::MessageFile::ReadBody(buffer, fields, body, sizeof body), c.bodyRead) << c.what;
    }
    // The earlier handler is put back before any check, so a failure does not leave this one
    // installed.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}
