/*
 * Tests the server's work queues against their worker threads. A QueryList is drained by a
 * CQueryWork thread in push order, and a query that throws is skipped without stopping the rest.
 * RemoveOwner waits for that owner's running query and drops its queued ones. An OutputList hands
 * bytes to a send callback, keeps the part it refuses, queues later output behind it and limits
 * what a non-reading owner may pile up. A COperatThread sleeps until notified when nothing is due
 * and runs at a nice value set by its priority, and RunOrPush runs a short query on its caller
 * only when nothing is ahead of it.
 */
#include "tamveld/server/ServerQueues.h"

#include "tamveld/dealing/DealingExceptions.h"

#include "ThreadNames.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

CClientSession* fakeSession(int n)
{
    // Distinct pointer values that these tests use only as owner identities and map keys.
    return reinterpret_cast<CClientSession*>(static_cast<intptr_t>(0x1000 * n));
}

// Runs the optional body before logging its id, so a body that throws leaves no entry in the log,
// which is how the tests tell which queries completed.
class RecordingQuery : public base_query::CBaseQuery {
public:
    RecordingQuery(const COwnerClient& owner, int id, std::vector<int>* log, std::mutex* lock,
                   std::function<void()> body = {})
        : CBaseQuery(owner), m_id(id), m_log(log), m_lock(lock), m_body(std::move(body)) {}
    void Run() override
    {
        if (m_body)
            m_body();
        std::lock_guard guard(*m_lock);
        m_log->push_back(m_id);
    }

private:
    int m_id;
    std::vector<int>* m_log;
    std::mutex* m_lock;
    std::function<void()> m_body;
};

template <class Predicate>
bool waitFor(Predicate done)
{
    // Polls every 5 ms for up to 400 rounds, about two seconds, then checks one last time.
    for (int i = 0; i < 400; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace

TEST(QueryThreadTest, QueriesRunInArrivalOrderAndAFailureDoesNotStopThem)
{
    QueryList list;
    std::vector<int> log;
    std::mutex lock;
    QueryThread::CQueryWork thread(&list);
    thread.Start();
    list.Push(std::make_unique<RecordingQuery>(COwnerClient {}, 1, &log, &lock));
    // Query 2 throws a LimitException and query 3 throws a string literal. Neither is logged, and
    // query 4 must still run afterwards.
    list.Push(std::make_unique<RecordingQuery>(COwnerClient {}, 2, &log, &lock, [] { throw LimitException(); }));
    list.Push(std::make_unique<RecordingQuery>(COwnerClient {}, 3, &log, &lock, [] { throw "refused"; }));
    list.Push(std::make_unique<RecordingQuery>(COwnerClient {}, 4, &log, &lock));
    ASSERT_TRUE(waitFor([&] { std::lock_guard g(lock); return log.size() == 2; }));
    // Waiting for an empty queue as well as for two log entries ensures the failing queries were
    // consumed before the thread stops.
    ASSERT_TRUE(waitFor([&] { return list.Size() == 0; }));
    thread.StopAndWait();
    EXPECT_EQ(log, (std::vector<int> {1, 4}));
}

TEST(QueryThreadTest, RemovingAnOwnerWaitsForItsRunningQueryAndDropsTheQueuedOnes)
{
    QueryList list;
    std::vector<int> log;
    std::mutex lock;
    std::atomic<bool> running {false};
    std::atomic<bool> release {false};
    const COwnerClient owner {fakeSession(1), false};
    const COwnerClient other {fakeSession(2), false};
    QueryThread::CQueryWork thread(&list);
    thread.Start();
    list.Push(std::make_unique<RecordingQuery>(owner, 1, &log, &lock, [&] {
        running = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    ASSERT_TRUE(waitFor([&] { return running.load(); }));
    // RemoveOwner runs on its own thread because it has to block while query 1 of the same owner
    // is still running.
    std::thread pusher([&] {
        list.Push(std::make_unique<RecordingQuery>(owner, 2, &log, &lock));
        list.Push(std::make_unique<RecordingQuery>(other, 3, &log, &lock));
        list.RemoveOwner(owner);
    });
    // This gives the pusher time to queue 2 and 3 and enter RemoveOwner before query 1 is
    // released.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    pusher.join();
    ASSERT_TRUE(waitFor([&] { std::lock_guard g(lock); return log.size() == 2; }));
    thread.StopAndWait();
    // Query 2, queued for the removed owner, is dropped; query 3 of the other owner runs.
    EXPECT_EQ(log, (std::vector<int> {1, 3}));
}

struct OutputFixture : ::testing::Test {
    std::mutex lock;
    std::map<CClientSession*, std::string> delivered;
    // Each send takes at most this many bytes and subtracts what it took, so 0 makes the fake
    // connection refuse everything.
    std::atomic<int> accept {1 << 30}; // bytes the fake connection still takes
    bool throwExist = false;

    // Throws SocketExistException when throwExist is set; otherwise it records the bytes taken
    // under the session and returns their count.
    OutputList list {[this](const COwnerClient& owner, const char* bytes, int length) -> int {
        if (throwExist)
            throw SocketExistException();
        const int taken = std::min(length, accept.load());
        accept -= taken;
        std::lock_guard guard(lock);
        delivered[owner.session].append(bytes, static_cast<size_t>(taken));
        return taken;
    }};
};

TEST_F(OutputFixture, RefusedBytesWaitAndLaterOutputQueuesBehindThem)
{
    const COwnerClient owner {fakeSession(1), false};
    // Only "abc" of "abcdef" is taken and "def" stays queued as one entry.
    accept = 3;
    list.Queue(owner, "abcdef", 6);
    EXPECT_EQ(list.Size(), 1u);
    accept = 100;
    list.Queue(owner, "gh", 2); // appended behind "def", not sent ahead of it
    EXPECT_EQ(delivered[owner.session], "abc");
    QueryThread::CQueryOutWork thread(&list);
    thread.Start();
    // The out thread must send "def" before "gh", giving "abcdefgh".
    ASSERT_TRUE(waitFor([&] { return list.Size() == 0; }));
    thread.StopAndWait();
    EXPECT_EQ(delivered[owner.session], "abcdefgh");
}

TEST_F(OutputFixture, OutputWithoutAConnectionIsDroppedAndOwnersAreRemovedAlone)
{
    const COwnerClient first {fakeSession(1), false};
    const COwnerClient second {fakeSession(2), false};
    throwExist = true;
    // A send that throws SocketExistException drops the output instead of queuing it.
    list.Queue(first, "lost", 4);
    EXPECT_EQ(list.Size(), 0u);
    throwExist = false;
    accept = 0;
    list.Queue(first, "one", 3);
    list.Queue(second, "two", 3);
    // A null pointer and a zero length queue nothing, so only "one" and "two" remain.
    list.Queue(first, nullptr, 3);
    list.Queue(first, "x", 0);
    EXPECT_EQ(list.Size(), 2u);
    // Removing the first owner leaves the second owner's entry in place.
    list.RemoveOwner(first);
    EXPECT_EQ(list.Size(), 1u);
}

TEST_F(OutputFixture, AnOwnerThatNeverReadsDoesNotGrowWithoutBound)
{
    const COwnerClient owner {fakeSession(1), false};
    accept = 0;
    // Twelve 1 MiB chunks go to an owner that never accepts a byte; the out thread must cut them
    // back to at most one entry.
    const std::string chunk(1024 * 1024, 'z');
    for (int i = 0; i < 12; ++i)
        list.Queue(owner, chunk.data(), static_cast<int>(chunk.size()));
    QueryThread::CQueryOutWork thread(&list);
    thread.Start();
    ASSERT_TRUE(waitFor([&] { return list.Size() <= 1; }));
    thread.StopAndWait();
    EXPECT_LE(list.Size(), 1u);
}

TEST(OperationThreadTest, WaitsUntilNotifiedAndStops)
{
    struct CountingList : dl_operation::COperationList {
        std::atomic<int> passes {0};
        // Returning -1 means nothing is due, so the thread waits for Notify instead of polling
        // again.
        int ProcessDue() override { ++passes; return -1; }
    } list;
    dl_operation::COperatThread thread(&list, 2);
    EXPECT_EQ(thread.GetPriority(), 2);
    thread.Start();
    ASSERT_TRUE(waitFor([&] { return list.passes.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(list.passes.load(), 1); // no polling while nothing is due
    list.Notify();
    ASSERT_TRUE(waitFor([&] { return list.passes.load() == 2; }));
    thread.StopAndWait();
}

TEST(OperationThreadTest, RunsAtTheNiceValueOfItsPriority)
{
    struct IdleList : dl_operation::COperationList {
        std::atomic<int> passes {0};
        int ProcessDue() override { ++passes; return -1; }
    };
    // getpriority with PRIO_PROCESS and a thread id reads that thread's nice value on Linux; it is
    // the value priority 3 is expected to keep.
    const int own = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    const struct {
        int priority;
        int nice;
    } cases[] = {{0, 19}, {1, 15}, {2, 10}, {3, own}};
    for (const auto& c : cases) {
        IdleList list;
        dl_operation::COperatThread thread(&list, c.priority);
        thread.Start();
        ASSERT_TRUE(waitFor([&] { return list.passes.load() == 1; })) << c.priority;
        // The operation thread is found by its system name through /proc.
        EXPECT_EQ(threadNiceValue(QStringLiteral("Th_gmdOp")), std::optional<int>(c.nice)) << c.priority;
        thread.StopAndWait();
    }
}

namespace {

// A short query that also notes the thread it ran on.
class ShortQuery : public RecordingQuery {
public:
    ShortQuery(int id, std::vector<int>* log, std::mutex* lock, std::thread::id* ranOn)
        : RecordingQuery(COwnerClient {}, id, log, lock, [ranOn] { *ranOn = std::this_thread::get_id(); }) {}
    // Being short is what allows RunOrPush to run the query on the calling thread.
    bool IsShort() const override { return true; }
};

} // namespace

TEST(QueryThreadTest, AShortQueryRunsOnItsCallerOnlyWhenNothingIsAheadOfIt)
{
    QueryList list;
    std::vector<int> log;
    std::mutex lock;
    std::atomic<bool> running {false};
    std::atomic<bool> release {false};
    QueryThread::CQueryWork thread(&list);
    thread.Start();
    std::thread::id first;
    std::thread::id second;
    std::thread::id third;

    // Idle: runs at once, here.
    EXPECT_TRUE(list.RunOrPush(std::make_unique<ShortQuery>(1, &log, &lock, &first)));
    // A true result means the query already ran here, on the test thread.
    EXPECT_EQ(first, std::this_thread::get_id());
    // A query that is not short always goes through the queue.
    EXPECT_FALSE(list.RunOrPush(std::make_unique<RecordingQuery>(COwnerClient {}, 2, &log, &lock, [&] {
        running = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    })));
    ASSERT_TRUE(waitFor([&] { return running.load(); }));
    // Behind a running query, and behind a queued one: queued, and run after them in order.
    EXPECT_FALSE(list.RunOrPush(std::make_unique<ShortQuery>(3, &log, &lock, &second)));
    EXPECT_FALSE(list.RunOrPush(std::make_unique<ShortQuery>(4, &log, &lock, &third)));
    release = true;
    ASSERT_TRUE(waitFor([&] { std::lock_guard g(lock); return log.size() == 4; }));
    thread.StopAndWait();
    EXPECT_EQ(log, (std::vector<int> {1, 2, 3, 4}));
    EXPECT_NE(second, std::this_thread::get_id());
    EXPECT_NE(third, std::this_thread::get_id());
}
