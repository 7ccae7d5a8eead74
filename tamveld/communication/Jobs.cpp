/*
 * Routes the library's log lines, wraps a recursive mutex, and runs the job and worker-thread
 * machinery that drives the socket subjects. The worker's run calls ThreadStart, then loops on
 * Turn: on a tick every manager's DoCycle runs, otherwise their DoEvents. Between turns it waits
 * through the managers' WaitForActivity, or its own condition variable, until the next 100 ms tick
 * or Stop. A JobManager's DoCycle promotes newly registered subjects, runs each subject's DoJobs
 * and drops those that report deactivation. Exceptions from jobs, subjects and managers are caught
 * and passed to the worker's report callback, so the loop keeps running.
 */
#include "tamveld/communication/Jobs.h"

#include "tamveld/communication/SocketSubject.h"

#include <pthread.h>

#include <chrono>
#include <ctime>
#include <exception>
#include <sstream>

namespace Communication {

namespace {
std::mutex g_logLock;
std::function<void(int, int, const QString&)> g_logHook;
} // namespace

// The hook is copied under the lock and called outside it, so a hook that logs again or calls
// setLogHook does not deadlock on the non-recursive g_logLock.
void logMessage(int level, int category, const QString& text)
{
    std::function<void(int, int, const QString&)> hook;
    {
        std::lock_guard lock(g_logLock);
        hook = g_logHook;
    }
    // An empty hook drops the line.
    if (hook)
        hook(level, category, text);
}

void setLogHook(std::function<void(int, int, const QString&)> hook)
{
    std::lock_guard lock(g_logLock);
    g_logHook = std::move(hook);
}

int64_t currentTime64()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// The mutex is recursive because Turn holds it while a manager's DoCycle locks it again through
// GetMutex on the same thread.
Mutex::Mutex() : m_impl(std::make_unique<MutexIMPL>()) {}
Mutex::~Mutex() = default;

void Mutex::Lock()
{
    if (m_impl)
        m_impl->lock();
}

void Mutex::Unlock()
{
    if (m_impl)
        m_impl->unlock();
}

// Returning false keeps the job queued, so Start is called again on every cycle until the job is
// killed.
bool JobStart::DoWork()
{
    GetSubject()->Start();
    return false;
}

// Like JobStart, this never finishes by itself: Stop is called on each cycle until the job is
// killed or the subject is deactivated.
bool JobStop::DoWork()
{
    logMessage(1, 0, QStringLiteral("JobStop::DoWork() - the client stops"));
    GetSubject()->Stop();
    return false;
}

bool JobSend::DoWork()
{
    return GetSubject()->FlushPendingSend();
}

// ---------------------------------------------------------------------------------------------

JobSubject::JobSubject(JobManager* manager)
    : m_jobManager(manager)
{
    // The manager keeps a counted Ref in its pending set, which holds the subject alive; with a
    // null manager the subject is never driven.
    if (m_jobManager)
        m_jobManager->Register(this);
}

// Jobs still referenced by a running DoJobs snapshot survive until that pass ends.
JobSubject::~JobSubject()
{
    std::lock_guard lock(m_jobLock);
    m_jobs.clear();
}

void JobSubject::AddJob(Job* job)
{
    // Ownership passes to the shared_ptr, so the job must come from new and must not be added
    // twice or deleted by the caller.
    std::shared_ptr<Job> owned(job);
    std::lock_guard lock(m_jobLock);
    m_jobs.push_back(std::move(owned));
}

size_t JobSubject::JobCount() const
{
    std::lock_guard lock(m_jobLock);
    return m_jobs.size();
}

bool JobSubject::DoJobs()
{
    // A deactivated subject runs no more jobs; true tells the manager to drop it.
    if (IsDeactivated())
        return true;
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard lock(m_jobLock);
        // Running a snapshot lets a job call AddJob or KillJobs, which take m_jobLock, without
        // deadlocking, and keeps each job alive even if the list is cleared meanwhile.
        jobs.assign(m_jobs.begin(), m_jobs.end());
    }
    std::vector<Job*> finished;
    for (const auto& job : jobs) {
        try {
            if (job->ShouldRemove())
                finished.push_back(job.get());
        } catch (const std::exception& error) {
            // A throwing job is reported and stays queued; the remaining jobs still run.
            if (m_jobManager)
                m_jobManager->Report(1, 4, QString::fromLocal8Bit(error.what()));
        } catch (...) {
            if (m_jobManager)
                m_jobManager->Report(1, 4, QStringLiteral("Unknown error in <JobSubject::DoJobs 1>"));
        }
    }
    if (!finished.empty()) {
        std::lock_guard lock(m_jobLock);
        for (Job* done : finished) {
            // Removal goes by pointer, so jobs added during the pass stay queued; break erases one
            // entry per finished job.
            for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
                if (it->get() == done) {
                    m_jobs.erase(it);
                    break;
                }
            }
        }
    }
    // An active subject stays registered even with no jobs left.
    return false;
}

// After this, the next DoJobs returns true and the manager drops the subject.
void JobSubject::Deactivate()
{
    // Once only, whichever thread asks first.
    if (m_active.exchange(false))
        OnDeactivate();
}

void JobSubject::KillJobs()
{
    std::lock_guard lock(m_jobLock);
    for (const auto& job : m_jobs)
        job->Kill();
}

// ---------------------------------------------------------------------------------------------

int WorkingThreadChildManager::Report(int level, int category, const QString& text)
{
    // Without a worker, Report returns 0 and GetMutex returns null, which makes MutexLocker lock
    // nothing.
    return m_worker ? m_worker->Report(level, category, text) : 0;
}

Mutex* WorkingThreadChildManager::GetMutex()
{
    return m_worker ? m_worker->GetMutex() : nullptr;
}

JobManager::~JobManager()
{
    MutexLocker lock(GetMutex());
    // Releasing the Refs deletes any subject whose count reaches zero.
    m_subjects.Clear();
}

void JobManager::Register(JobSubject* subject)
{
    MutexLocker lock(GetMutex());
    // The set ignores a second registration of a subject already pending.
    m_subjects.pendingAdd.insert(Ref<JobSubject>(subject));
}

size_t JobManager::SubjectCount()
{
    MutexLocker lock(GetMutex());
    return m_subjects.Size();
}

void JobManager::DoCycle()
{
    MutexLocker lock(GetMutex());
    // Promoting first lets subjects registered since the last cycle run in this one; a subject
    // created during the loop lands in pendingAdd and does not disturb the iteration over active.
    m_subjects.Promote();
    for (const auto& subject : m_subjects.active) {
        try {
            if (subject->DoJobs())
                m_subjects.pendingRemove.insert(subject);
        } catch (const std::exception& error) {
            Report(1, 4, QString::fromLocal8Bit(error.what()));
        } catch (...) {
            Report(1, 4, QStringLiteral("Unknown error in <JobList::DoJobs 1>"));
        }
    }
    m_subjects.Purge();
}

// ---------------------------------------------------------------------------------------------

struct Thread::ThreadIMPL {
    std::thread thread;
    // Serializes Start and Wait.
    std::mutex lock;
};

Thread::Thread() : m_impl(std::make_unique<ThreadIMPL>()) {}

Thread::~Thread()
{
    // A thread still running here would outlive its object; the owners join before.
    if (m_impl->thread.joinable()) {
        // Joining from the thread itself is an error for std::thread, so the object detaches
        // instead.
        if (IsCurrentThread())
            m_impl->thread.detach();
        else
            m_impl->thread.join();
    }
}

void Thread::Start()
{
    std::lock_guard lock(m_impl->lock);
    if (m_impl->thread.joinable()) {
        if (m_running.load())
            return;
        // A finished but unjoined thread is joined before the handle is reused; a running one
        // makes Start a no-op.
        m_impl->thread.join();
    }
    // Set before the thread exists, so IsRunning and Wait see it running at once.
    m_running.store(true);
    // Linux allows 16 bytes including the terminator, hence 15 characters.
    const QByteArray name = m_name.toLatin1().left(15);
    m_impl->thread = std::thread([this] {
        // Until this runs, m_id holds a default id, which matches no running thread.
        m_id.store(std::this_thread::get_id());
        std::ostringstream id;
        id << std::hex << std::this_thread::get_id();
        logMessage(0, 2, QStringLiteral("Thread::ThreadIMPL::run() - START ") + QString::fromStdString(id.str()));
        run();
        logMessage(0, 2, QStringLiteral("Thread::ThreadIMPL::run() - FINISH ") + QString::fromStdString(id.str()));
        m_running.store(false);
    });
    // Named before Start returns, so the name shows at once.
    if (!name.isEmpty())
        pthread_setname_np(m_impl->thread.native_handle(), name.constData());
}

// The lock is held for the whole wait, so Start blocks meanwhile. With a limit, m_running is
// polled every millisecond: Wait(50) on a thread busy for 200 ms returns false after about 50 ms
// and leaves it joinable.
bool Thread::Wait(unsigned long milliseconds)
{
    std::lock_guard lock(m_impl->lock);
    if (!m_impl->thread.joinable())
        return true;
    if (IsCurrentThread())
        return false; // a thread cannot wait for itself
    if (milliseconds != static_cast<unsigned long>(-1)) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (m_running.load()) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    m_impl->thread.join();
    return true;
}

bool Thread::IsCurrentThread() const
{
    return m_id.load() == std::this_thread::get_id();
}

void Thread::Sleep(unsigned long milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---------------------------------------------------------------------------------------------

WorkingThread::WorkingThread() = default;

WorkingThread::~WorkingThread()
{
    // Stop and Wait come before the managers are released, so run never uses a destroyed manager.
    Stop();
    Wait();
    m_managers.clear();
}

void WorkingThread::AddManager(WorkingThreadChildManager* manager)
{
    // m_managers is not locked, so adding must happen before Start.
    m_managers.emplace_back(manager);
}

void WorkingThread::Start()
{
    // Cleared so a stopped worker can be started again.
    m_stop.store(false);
    Thread::Start();
}

void WorkingThread::Stop()
{
    {
        // Setting the flag under m_waitLock keeps a waiter between its predicate check and its
        // wait from missing the notify.
        std::lock_guard lock(m_waitLock);
        m_stop.store(true);
    }
    m_waitCondition.notify_all();
    // Wake ends a manager's own wait, which the condition variable cannot reach.
    for (const auto& manager : m_managers)
        manager->Wake();
}

void WorkingThread::SetReportCallback(ReportCallback callback)
{
    std::lock_guard lock(m_reportLock);
    m_report = std::move(callback);
}

int WorkingThread::Report(int level, int category, const QString& text)
{
    ReportCallback callback;
    {
        std::lock_guard lock(m_reportLock);
        callback = m_report;
    }
    // Returns 0 when no callback is set.
    return callback ? callback(level, category, text) : 0;
}

void WorkingThread::Turn(bool tick)
{
    MutexLocker lock(&m_mutex);
    // One try covers all managers, so a throw skips the remaining managers for this turn; the tick
    // is still counted.
    try {
        for (const auto& manager : m_managers) {
            if (tick)
                manager->DoCycle();
            else
                manager->DoEvents();
        }
    } catch (const std::exception& error) {
        Report(1, 4, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        Report(1, 4, QStringLiteral("Unknown error in <WorkingThread::run>"));
    }
    if (tick)
        m_cycles.fetch_add(1);
}

void WorkingThread::WaitForActivity(int timeoutMs)
{
    if (timeoutMs < 0)
        timeoutMs = 0;
    // The first manager able to wait does all the waiting; the ones after it are not asked.
    for (const auto& manager : m_managers) {
        if (manager->WaitForActivity(timeoutMs))
            return;
    }
    std::unique_lock lock(m_waitLock);
    // Waits until the timeout or Stop; returns at once when Stop was already called.
    m_waitCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_stop.load(); });
}

void WorkingThread::ThreadStart()
{
    MutexLocker lock(&m_mutex);
    for (const auto& manager : m_managers)
        manager->OnThreadStart();
}

void WorkingThread::ThreadStop()
{
    MutexLocker lock(&m_mutex);
    for (const auto& manager : m_managers)
        manager->OnThreadStop();
}

void WorkingThread::run()
{
    using Clock = std::chrono::steady_clock;
    ThreadStart();
    // Starting at now makes the first turn a tick.
    auto nextTick = Clock::now();
    while (!m_stop.load()) {
        const bool tick = Clock::now() >= nextTick;
        Turn(tick);
        if (tick)
            nextTick = Clock::now() + std::chrono::milliseconds(kCycleMs);
        if (m_stop.load())
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now()).count();
        // An early wake leads to Turn(false), DoEvents only, then a wait for the remaining time.
        if (left > 0)
            WaitForActivity(static_cast<int>(left));
    }
    ThreadStop();
}

} // namespace Communication
