// The game server's queues and the threads that serve them: queries (run one at a time, in
// arrival order, with the query-list mutex held), output that a connection could not take at once,
// and pending operations. The threads wait on their queue's condition variable instead of polling.
//
// Lock order of the game server, whenever more than one is held: query list, operation list,
// session list, output list. The send guards of the socket library come after all of them.
#pragma once

#include "common_data/CoreMessages.h"
#include "tamveld/communication/Jobs.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CClientSession; // the dealing engine's session of one login

namespace Communication {
class DealingClient;
}

// The target of every answer.
struct COwnerClient {
    CClientSession* session = nullptr;
    bool dead = false;
    bool operator==(const COwnerClient& other) const { return session == other.session && dead == other.dead; }
};

namespace base_query {

// A queued request; owns a copy of what it needs.
class CBaseQuery {
public:
    explicit CBaseQuery(const COwnerClient& owner) : m_owner(owner) {}
    virtual ~CBaseQuery()
    {
        if (m_count)
            m_count->fetch_sub(1);
    }
    // Counts this query in counter for as long as it lives (its connection's waiting queries).
    void CountIn(std::shared_ptr<std::atomic<int>> counter)
    {
        if (m_count || !counter)
            return;
        m_count = std::move(counter);
        m_count->fetch_add(1);
    }
    virtual void Run() = 0;
    // Whether the query's run is short and waits for nothing but the game server's own locks: such
    // a query may run at once on the thread that received it (see QueryList::RunOrPush).
    virtual bool IsShort() const { return false; }
    // Whether the query came from this connection (only the authorisation knows its connection).
    virtual bool CameFrom(const Communication::DealingClient*) const { return false; }
    const COwnerClient& GetOwner() const { return m_owner; }

private:
    COwnerClient m_owner;
    std::shared_ptr<std::atomic<int>> m_count;
};

} // namespace base_query

namespace QueryThread {
class CQueryWork;
class CQueryOutWork;
}

// FIFO of queries. Two guards: the run lock (the "query list" of the server's lock order), held
// by the query thread while a query runs and by the disconnect path, which so waits for the
// running query; and the queue's own guard, a leaf that push and removal take briefly, so the
// socket worker never waits for a running query to hand over the next one.
class QueryList {
public:
    void Push(std::unique_ptr<base_query::CBaseQuery> query);
    // Runs a short query at once on the calling thread when no query is queued or running and no
    // other thread waits for the run lock; queues it otherwise. Either way the queries run one at
    // a time in the order they arrive, so a connection's answers keep the order of its requests.
    // True when the query ran here. The caller holds no game-server lock.
    bool RunOrPush(std::unique_ptr<base_query::CBaseQuery> query);
    // Remove and delete the queued queries of the owner / of the connection.
    void RemoveOwner(const COwnerClient& owner);
    void RemoveConnection(const Communication::DealingClient* connection);
    // Queued queries (the running one is not counted).
    size_t Size() const { return m_count.load(); }
    // Threads other than the query thread waiting for the run lock (a disconnect waiting for the
    // running query).
    int WaitingForRun() const { return m_others.load(); }
    // Takes the run lock for a thread other than the query thread; the query thread lets such a
    // thread in between two queries.
    std::unique_lock<std::mutex> Lock();

private:
    friend class QueryThread::CQueryWork;
    std::atomic<int> m_others {0}; // threads waiting for the run lock
    std::atomic<size_t> m_count {0};
    std::mutex m_runLock;
    std::mutex m_queueLock;
    std::condition_variable m_ready;
    std::deque<std::unique_ptr<base_query::CBaseQuery>> m_queries;
};

// Growable byte buffer of the core's helpers.
class CGrowBuffer {
public:
    explicit CGrowBuffer(size_t capacity) { m_bytes.reserve(capacity); }
    // 0 on success; 1 for no bytes.
    int Append(const char* bytes, size_t count);
    void EraseFront(size_t count);
    void Clear() { m_bytes.clear(); m_bytes.shrink_to_fit(); }
    const char* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<char> m_bytes;
};

// Hands bytes to an owner's connection: returns the count taken; raises SocketExistException or
// SocketOwnerException when the owner cannot receive at all. Called with the output mutex held.
using OutDataFunction = std::function<int(const COwnerClient& owner, const char* bytes, int length)>;

// Output that a connection refused, per owner, in order.
class OutputList {
public:
    // Most bytes kept for one owner; beyond it the owner's output is dropped (it does not read).
    static constexpr size_t kMaxEntryBytes = 8 * 1024 * 1024;

    struct OutputEntry {
        enum State { Idle = 0, Pending = 1, Finished = 2 };
        explicit OutputEntry(const COwnerClient& owner) : owner(owner), bytes(512) {}
        void Flush(const OutDataFunction& outData);
        COwnerClient owner;
        CGrowBuffer bytes;
        int state = Idle;
    };

    explicit OutputList(OutDataFunction outData) : m_outData(std::move(outData)) {}
    void Queue(const COwnerClient& owner, const char* bytes, int length);
    void RemoveOwner(const COwnerClient& owner);
    size_t Size();
    std::mutex& Mutex() { return m_lock; }

private:
    friend class QueryThread::CQueryOutWork;
    // One pass over the entries; true when some still wait.
    bool FlushRound();

    OutDataFunction m_outData;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<OutputEntry>> m_entries;
    bool m_dirty = false;
};

namespace dl_operation {

// The pending operations of the sessions (priced, expired and executed by the dealing engine).
// Until that engine is present the list holds nothing; its mutex has its place in the lock order.
class COperationList {
public:
    virtual ~COperationList() = default;
    // Delete every pending operation of the session.
    virtual void RemoveSession(CClientSession* session) {}
    // Work that is due now; returns the milliseconds until the next due work (-1: none).
    virtual int ProcessDue() { return -1; }
    // Something changed: wake the operation thread.
    void Notify();
    std::mutex& Mutex() { return m_lock; }

private:
    friend class COperatThread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_dirty = false;
};

// Nice value of a thread priority (0 idle, 1 lowest, 2 low, 3 normal and above): 19, 15, 10, 0.
int niceValueForPriority(int priority);
// Lowers the calling thread's scheduling priority (setpriority on its thread id); normal and
// higher priorities leave it as it is. False when the system refused.
bool lowerCurrentThreadPriority(int priority);

// The operation thread ("Th_gmdOp"); runs at its priority (2: low) from its first instruction.
class COperatThread : public Communication::Thread {
public:
    COperatThread(COperationList* list, int priority);
    ~COperatThread() override;
    void StopAndWait();
    int GetPriority() const { return m_priority; }

protected:
    void run() override;

private:
    COperationList* m_list;
    int m_priority;
    bool m_stop = false;
};

} // namespace dl_operation

namespace QueryThread {

// A query thread ("Th_gmdQuery" and its number).
class CQueryWork : public Communication::Thread {
public:
    explicit CQueryWork(QueryList* list);
    ~CQueryWork() override;
    void StopAndWait();

protected:
    void run() override;

private:
    QueryList* m_list;
    bool m_stop = false; // under the queue guard
};

// The output thread ("Th_gmdOut").
class CQueryOutWork : public Communication::Thread {
public:
    // Retry period while refused output waits.
    static constexpr int kRetryMs = 10;
    explicit CQueryOutWork(OutputList* list);
    ~CQueryOutWork() override;
    void StopAndWait();

protected:
    void run() override;

private:
    OutputList* m_list;
    bool m_stop = false; // under the list mutex
};

} // namespace QueryThread
