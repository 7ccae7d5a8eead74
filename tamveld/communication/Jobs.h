// Execution core of the socket library: counted subjects, their queued jobs, the job manager and
// the worker thread that drives its managers.
//
// The worker repeats a cycle every 100 ms under its recursive mutex: each manager's DoCycle in the
// order the managers were added (the game server adds the job manager first, so queued jobs run
// before the sockets are polled). Between cycles it does not sleep blindly: a manager that can
// wait (the socket manager) waits for socket readiness or its wake pipe, and a ready socket gets
// its events at once (DoEvents) without running the jobs, which keep the 100 ms rhythm.
//
// Tests step the worker without starting its thread: Turn(tick) runs one turn, WaitForActivity
// waits like the thread would.
#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace Communication {
class Client;
class JobManager;
class SocketSubject;
class WorkingThread;

// Writes a line of the library to the module log (which keeps nothing in this system).
void logMessage(int level, int category, const QString& text);
// Where logMessage goes; null drops every line.
void setLogHook(std::function<void(int, int, const QString&)> hook);

} // namespace Communication

// The intrusive count of every subject.
class ReferenceCounter {
public:
    ReferenceCounter() = default;
    ReferenceCounter(const ReferenceCounter&) = delete;
    ReferenceCounter& operator=(const ReferenceCounter&) = delete;
    virtual ~ReferenceCounter() = default;

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetCount() const { return m_count.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_count {0};
};

namespace Communication {

// A counted reference: AddRef when made or copied, Release when dropped; may be null.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : m_object(object) { if (m_object) m_object->AddRef(); }
    Ref(const Ref& other) : Ref(other.m_object) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(Ref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~Ref() { if (m_object) m_object->Release(); }
    Ref& operator=(Ref other) noexcept { std::swap(m_object, other.m_object); return *this; }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator<(const Ref& other) const { return std::less<T*>()(m_object, other.m_object); }
    bool operator==(const Ref& other) const { return m_object == other.m_object; }

private:
    T* m_object = nullptr;
};

// Recursive mutex of the worker.
class Mutex {
public:
    Mutex();
    ~Mutex();
    void Lock();
    void Unlock();
    std::recursive_mutex* Native() { return m_impl.get(); }

private:
    using MutexIMPL = std::recursive_mutex;
    std::unique_ptr<MutexIMPL> m_impl;
};

class MutexLocker {
public:
    explicit MutexLocker(Mutex* mutex) : m_mutex(mutex) { if (m_mutex) m_mutex->Lock(); }
    ~MutexLocker() { if (m_mutex) m_mutex->Unlock(); }
    MutexLocker(const MutexLocker&) = delete;
    MutexLocker& operator=(const MutexLocker&) = delete;

private:
    Mutex* m_mutex;
};

// One queued piece of work.
class Job {
public:
    Job(void* target, bool active) : m_target(target), m_active(active) {}
    virtual ~Job() = default;
    // True: finished, drop the job; false: it stays queued and runs again next cycle.
    virtual bool DoWork() = 0;

    // Dead jobs go; inactive ones wait; active ones work.
    bool ShouldRemove() { return IsKilled() ? true : (IsActive() ? DoWork() : false); }
    void Kill() { m_alive.store(false); }
    bool IsKilled() const { return !m_alive.load(); }
    void SetActive(bool active) { m_active.store(active); }
    bool IsActive() const { return m_active.load(); }
    void SetDueTime(int64_t due) { m_dueTime.store(due); }
    int64_t GetDueTime() const { return m_dueTime.load(); }
    void* GetTarget() const { return m_target; }

private:
    void* m_target;
    std::atomic<int64_t> m_dueTime {0};
    std::atomic<bool> m_active;
    std::atomic<bool> m_alive {true};
};

class SocketJob : public Job {
public:
    SocketJob(SocketSubject* subject, bool active) : Job(subject, active), m_subject(subject) {}
    SocketSubject* GetSubject() const { return m_subject; }

private:
    SocketSubject* m_subject;
};

// Starts its subject in every cycle; never finishes (a listening factory's Start is a no-op once
// the port is open).
class JobStart : public SocketJob {
public:
    using SocketJob::SocketJob;
    bool DoWork() override;
};

class JobStop : public SocketJob {
public:
    using SocketJob::SocketJob;
    bool DoWork() override;
};

// Flushes the subject's pending-send buffer; finished when it is empty or the write failed.
class JobSend : public SocketJob {
public:
    using SocketJob::SocketJob;
    bool DoWork() override;
};

// Seconds since 1970.
int64_t currentTime64();

// A counted object with a job list, registered with a job manager.
class JobSubject : public ReferenceCounter {
public:
    explicit JobSubject(JobManager* manager);
    ~JobSubject() override;

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void OnDeactivate() {}

    // Takes ownership of a new job and queues it behind the others.
    void AddJob(Job* job);
    // One pass over the jobs; true when the subject is inactive (the managers drop it).
    bool DoJobs();
    void Deactivate();
    bool IsDeactivated() const { return !m_active.load(); }
    void KillJobs();
    JobManager* GetJobManager() const { return m_jobManager; }
    size_t JobCount() const;

private:
    mutable std::mutex m_jobLock; // guards the list only; never held while a job works
    std::list<std::shared_ptr<Job>> m_jobs;
    JobManager* m_jobManager;
    std::atomic<bool> m_active {true};
};

class WorkingThreadChildManager {
public:
    explicit WorkingThreadChildManager(WorkingThread* worker) : m_worker(worker) {}
    virtual ~WorkingThreadChildManager() = default;
    // One cycle (every 100 ms).
    virtual void DoCycle() = 0;
    // Between cycles, when something woke the worker: work that cannot wait for the cycle.
    virtual void DoEvents() {}
    // Waits up to timeoutMs for work of this manager; false when the manager cannot wait.
    virtual bool WaitForActivity(int timeoutMs) { return false; }
    // Ends a WaitForActivity early (any thread).
    virtual void Wake() {}
    virtual void OnThreadStart() {}
    virtual void OnThreadStop() {}

    int Report(int level, int category, const QString& text);
    Mutex* GetMutex();
    WorkingThread* GetWorker() const { return m_worker; }

private:
    WorkingThread* m_worker;
};

// Registry of counted subjects: pending additions, active subjects, pending removals.
template <class Subject>
struct SubjectRegistry {
    std::set<Ref<Subject>> pendingAdd;
    std::set<Ref<Subject>> active;
    std::set<Ref<Subject>> pendingRemove;

    void Promote()
    {
        active.insert(pendingAdd.begin(), pendingAdd.end());
        pendingAdd.clear();
    }
    void Purge()
    {
        for (const auto& subject : pendingRemove)
            active.erase(subject);
        pendingRemove.clear();
    }
    void Clear()
    {
        pendingAdd.clear();
        active.clear();
        pendingRemove.clear();
    }
    size_t Size() const { return pendingAdd.size() + active.size(); }
};

class JobManager : public WorkingThreadChildManager {
public:
    explicit JobManager(WorkingThread* worker) : WorkingThreadChildManager(worker) {}
    ~JobManager() override;
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    void Register(JobSubject* subject);
    void DoCycle() override;
    // Subjects held (pending and active).
    size_t SubjectCount();

private:
    SubjectRegistry<JobSubject> m_subjects;
};

// A thread with a body.
class Thread {
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The name the system shows for the thread (at most 15 characters kept).
    void SetName(const QString& name) { m_name = name; }
    const QString& GetName() const { return m_name; }
    void Start();
    // Waits for the thread to end (-1: without limit); true when it has ended.
    bool Wait(unsigned long milliseconds = static_cast<unsigned long>(-1));
    bool IsRunning() const { return m_running.load(); }
    bool IsCurrentThread() const;
    static void Sleep(unsigned long milliseconds);

protected:
    virtual void run() = 0;

private:
    struct ThreadIMPL;
    std::unique_ptr<ThreadIMPL> m_impl;
    QString m_name;
    std::atomic<bool> m_running {false};
    std::atomic<std::thread::id> m_id {}; // of the running thread, set by the thread itself
};

class WorkingThread : public Thread {
public:
    using ReportCallback = std::function<int(int level, int category, const QString& text)>;
    static constexpr int kCycleMs = 100;

    WorkingThread();
    ~WorkingThread() override;

    // Takes ownership; used before the thread starts.
    void AddManager(WorkingThreadChildManager* manager);
    void Start();
    // Asks the thread to end after its current cycle; returns at once (callable on the worker).
    void Stop();
    bool IsStopping() const { return m_stop.load(); }
    void SetReportCallback(ReportCallback callback);
    int Report(int level, int category, const QString& text);
    Mutex* GetMutex() { return &m_mutex; }

    // One turn: every manager's DoCycle (tick) or DoEvents, under the mutex; failures reported.
    void Turn(bool tick);
    // Waits up to timeoutMs for a manager's activity or Stop.
    void WaitForActivity(int timeoutMs);
    void ThreadStart();
    void ThreadStop();
    // Completed ticks (for tests and diagnostics).
    uint64_t CycleCount() const { return m_cycles.load(); }

protected:
    void run() override;

private:
    Mutex m_mutex;
    std::vector<std::shared_ptr<WorkingThreadChildManager>> m_managers;
    std::mutex m_reportLock;
    ReportCallback m_report;
    std::atomic<bool> m_stop {false};
    std::mutex m_waitLock;
    std::condition_variable m_waitCondition;
    std::atomic<uint64_t> m_cycles {0};
};

} // namespace Communication
