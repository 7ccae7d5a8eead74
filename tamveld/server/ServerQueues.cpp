/*
 * Implements the queues and their worker threads. Queries are kept in QueryList's deque and run
 * one at a time by CQueryWork while it holds the run lock, except that RunOrPush may run a short
 * query at once on the calling thread when nothing is queued or running. Bytes a connection does
 * not take at once are kept per owner in OutputList entries, and CQueryOutWork retries them every
 * kRetryMs. COperatThread calls COperationList::ProcessDue at a lowered priority and sleeps for
 * the delay it returns, or until Notify wakes it. Each thread waits on its list's condition
 * variable and ends when StopAndWait sets its stop flag under that list's mutex and notifies.
 */
#include "tamveld/server/ServerQueues.h"

#include "tamveld/dealing/DealingExceptions.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Any exception ends only this query, so neither the query thread nor a socket worker running a
// short query inline is stopped by it.
void runQuery(base_query::CBaseQuery& query)
{
    try {
        query.Run();
    } catch (...) {
        // The query ends here; the next one runs.
    }
}

} // namespace

std::unique_lock<std::mutex> QueryList::Lock()
{
    // Counting the waiter before blocking makes CQueryWork stand aside between two queries and
    // makes RunOrPush queue instead of running inline; the count drops once the lock is held.
    m_others.fetch_add(1);
    std::unique_lock lock(m_runLock);
    m_others.fetch_sub(1);
    return lock;
}

void QueryList::Push(std::unique_ptr<base_query::CBaseQuery> query)
{
    if (!query)
        return;
    {
        std::lock_guard lock(m_queueLock);
        m_queries.push_back(std::move(query));
        // Mirrored in an atomic so Size reads it without the queue guard.
        m_count.store(m_queries.size());
    }
    m_ready.notify_all();
}

bool QueryList::RunOrPush(std::unique_ptr<base_query::CBaseQuery> query)
{
    if (!query)
        return false;
    if (query->IsShort() && m_others.load() == 0) {
        // Never waits: the run lock is free only between two queries, and then an empty queue
        // means that every earlier query has run.
        std::unique_lock run(m_runLock, std::try_to_lock);
        if (run.owns_lock()) {
            bool empty;
            {
                std::lock_guard queue(m_queueLock);
                empty = m_queries.empty();
            }
            // Example: if query A is queued but the query thread has not yet taken the run lock,
            // running short query B here would answer B before A, so B is queued behind it.
            if (empty) {
                runQuery(*query);
                return true;
            }
        }
    }
    Push(std::move(query));
    return false;
}

void QueryList::RemoveOwner(const COwnerClient& owner)
{
    std::lock_guard lock(m_queueLock);
    // Matches both the session and the dead flag; only queued queries go, and the running one is
    // not touched.
    std::erase_if(m_queries, [&](auto& query) { return query->GetOwner() == owner; });
    m_count.store(m_queries.size());
}

void QueryList::RemoveConnection(const Communication::DealingClient* connection)
{
    std::lock_guard lock(m_queueLock);
    // Base queries answer false to CameFrom, so only queries that override it, such as the
    // authorisation, are removed here.
    std::erase_if(m_queries, [&](const auto& query) { return query->CameFrom(connection); });
    m_count.store(m_queries.size());
}

// ---------------------------------------------------------------------------------------------

int CGrowBuffer::Append(const char* bytes, size_t count)
{
    if (!bytes || count == 0)
        return 1;
    // Grows with 512 bytes of slack: with size 1000, capacity 1000 and 10 bytes appended, the
    // buffer reserves 1522.
    if (m_bytes.size() + count > m_bytes.capacity())
        m_bytes.reserve(m_bytes.size() + count + 512);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    return 0;
}

void CGrowBuffer::EraseFront(size_t count)
{
    // A count at or beyond the size empties the buffer instead of erasing past its end.
    if (count >= m_bytes.size())
        m_bytes.clear();
    else
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

void OutputList::OutputEntry::Flush(const OutDataFunction& outData)
{
    if (state != Pending)
        return;
    try {
        const int taken = outData(owner, bytes.Data(), static_cast<int>(bytes.Size()));
        // A count of zero or less keeps the entry Pending and unchanged, so the next round tries
        // the same bytes again.
        if (taken >= static_cast<int>(bytes.Size())) {
            state = Finished;
            bytes.Clear();
        } else if (taken > 0) {
            bytes.EraseFront(static_cast<size_t>(taken));
        }
    } catch (const SocketOwnerException&) {
        state = Finished;
        bytes.Clear();
    } catch (const SocketExistException&) {
        state = Finished;
        bytes.Clear();
    }
}

void OutputList::Queue(const COwnerClient& owner, const char* bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        for (auto& entry : m_entries) {
            // Example: with 8 MiB minus 100 bytes already waiting, 200 more bytes drop both the
            // new and the held bytes and mark the entry Finished; the owner's next output is then
            // tried directly.
            if (entry->owner == owner && entry->state != OutputEntry::Finished) {
                // Behind what already waits, never ahead of it.
                if (entry->bytes.Size() + static_cast<size_t>(length) > kMaxEntryBytes) {
                    entry->state = OutputEntry::Finished;
                    entry->bytes.Clear();
                } else {
                    entry->bytes.Append(bytes, static_cast<size_t>(length));
                    entry->state = OutputEntry::Pending;
                }
                m_dirty = wake = true;
                break;
            }
        }
        if (!wake) {
            int taken = 0;
            try {
                // With no function set, everything counts as taken and nothing is kept.
                taken = m_outData ? m_outData(owner, bytes, length) : length;
            } catch (const SocketOwnerException&) {
                taken = length; // dropped
            } catch (const SocketExistException&) {
                taken = length; // dropped
            }
            if (taken < length) {
                auto entry = std::make_unique<OutputEntry>(owner);
                // A negative count keeps the whole message; for a length of 100 and 30 taken, the
                // new entry holds the last 70 bytes.
                const int from = taken > 0 ? taken : 0;
                entry->bytes.Append(bytes + from, static_cast<size_t>(length - from));
                entry->state = OutputEntry::Pending;
                m_entries.push_back(std::move(entry));
                m_dirty = wake = true;
            }
        }
    }
    if (wake)
        m_changed.notify_all();
}

void OutputList::RemoveOwner(const COwnerClient& owner)
{
    std::lock_guard lock(m_lock);
    std::erase_if(m_entries, [&](const auto& entry) { return entry->owner == owner; });
}

size_t OutputList::Size()
{
    std::lock_guard lock(m_lock);
    return m_entries.size();
}

bool OutputList::FlushRound()
{
    // Cleared before the pass, so the caller's wait returns early only for a Queue made after this
    // round.
    m_dirty = false;
    bool waiting = false;
    for (size_t index = 0; index < m_entries.size();) {
        OutputEntry& entry = *m_entries[index];
        try {
            // Exceptions other than the two socket ones leave the entry in place for the next
            // round.
            entry.Flush(m_outData);
        } catch (...) {
            // A failed hand-over is tried again in the next round.
        }
        if (entry.state == OutputEntry::Finished) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        // Idle entries do not count as waiting.
        waiting = waiting || entry.state == OutputEntry::Pending;
        ++index;
    }
    return waiting;
}

// ---------------------------------------------------------------------------------------------

namespace dl_operation {

void COperationList::Notify()
{
    {
        std::lock_guard lock(m_lock);
        // Setting the flag under the mutex keeps a Notify made during ProcessDue from being lost
        // before the thread waits.
        m_dirty = true;
    }
    m_changed.notify_all();
}

int niceValueForPriority(int priority)
{
    switch (priority) {
    case 0: return 19; // idle
    case 1: return 15; // lowest
    case 2: return 10; // low
    // Negative values also fall here.
    default: return 0; // normal and above: the process's own (raising it needs privileges)
    }
}

bool lowerCurrentThreadPriority(int priority)
{
    const int nice = niceValueForPriority(priority);
    if (nice == 0)
        return true;
    // On Linux a thread id names one thread here, not the whole process.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice) == 0;
}

COperatThread::COperatThread(COperationList* list, int priority)
    : m_list(list), m_priority(priority)
{
    SetName(QStringLiteral("Th_gmdOp"));
}

COperatThread::~COperatThread()
{
    StopAndWait();
}

void COperatThread::StopAndWait()
{
    {
        std::lock_guard lock(m_list->m_lock);
        m_stop = true;
    }
    m_list->m_changed.notify_all();
    Wait();
}

void COperatThread::run()
{
    // Pricing and expiry must not compete with the threads that answer the terminal.
    lowerCurrentThreadPriority(m_priority);
    for (;;) {
        int nextMs;
        {
            std::unique_lock lock(m_list->m_lock);
            if (m_stop)
                return;
            // Cleared before ProcessDue runs, so a change made while it runs wakes the following
            // wait at once.
            m_list->m_dirty = false;
        }
        try {
            nextMs = m_list->ProcessDue();
        } catch (...) {
            // A failed pass is retried after 10 ms.
            nextMs = 10;
        }
        std::unique_lock lock(m_list->m_lock);
        auto woken = [this] { return m_stop || m_list->m_dirty; };
        // -1 means nothing is due, so the thread sleeps until Notify or a stop.
        if (nextMs < 0)
            m_list->m_changed.wait(lock, woken);
        else
            m_list->m_changed.wait_for(lock, std::chrono::milliseconds(nextMs), woken);
        if (m_stop)
            return;
    }
}

} // namespace dl_operation

namespace QueryThread {

CQueryWork::CQueryWork(QueryList* list) : m_list(list) {}

CQueryWork::~CQueryWork()
{
    StopAndWait();
}

void CQueryWork::StopAndWait()
{
    {
        std::lock_guard lock(m_list->m_queueLock);
        m_stop = true;
    }
    m_list->m_ready.notify_all();
    Wait();
}

void CQueryWork::run()
{
    for (;;) {
        {
            std::unique_lock queue(m_list->m_queueLock);
            m_list->m_ready.wait(queue, [this] { return m_stop || !m_list->m_queries.empty(); });
            if (m_stop)
                return;
        }
        // A thread that waits for the run lock (a disconnect) goes before the next query.
        while (m_list->m_others.load() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::unique_lock run(m_list->m_runLock);
        std::unique_ptr<base_query::CBaseQuery> query;
        {
            std::lock_guard queue(m_list->m_queueLock);
            // RemoveOwner or RemoveConnection may have emptied the queue between the wait and the
            // run lock.
            if (m_list->m_queries.empty())
                continue; // removed meanwhile
            query = std::move(m_list->m_queries.front());
            m_list->m_queries.pop_front();
            m_list->m_count.store(m_list->m_queries.size());
        }
        // The query runs with the run lock held: one at a time, and a disconnect waits for it.
        runQuery(*query);
        // Destroyed while the run lock is still held, so its connection counter drops before a
        // disconnect gets in.
        query.reset();
    }
}

CQueryOutWork::CQueryOutWork(OutputList* list) : m_list(list)
{
    SetName(QStringLiteral("Th_gmdOut"));
}

CQueryOutWork::~CQueryOutWork()
{
    StopAndWait();
}

void CQueryOutWork::StopAndWait()
{
    {
        std::lock_guard lock(m_list->m_lock);
        m_stop = true;
    }
    m_list->m_changed.notify_all();
    Wait();
}

void CQueryOutWork::run()
{
    // The mutex is released only while waiting, so FlushRound and the hand-over function run with
    // it held, as OutDataFunction requires.
    std::unique_lock lock(m_list->m_lock);
    while (!m_stop) {
        const bool waiting = m_list->FlushRound();
        auto woken = [this] { return m_stop || m_list->m_dirty; };
        // While bytes wait, a round runs every kRetryMs; otherwise the thread sleeps until Queue
        // sets the dirty flag or a stop is requested.
        if (waiting)
            m_list->m_changed.wait_for(lock, std::chrono::milliseconds(kRetryMs), woken);
        else
            m_list->m_changed.wait(lock, woken);
    }
}

} // namespace QueryThread
