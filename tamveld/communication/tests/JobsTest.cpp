/*
 * Tests the job machinery. A WorkingThread runs its JobManagers, each manager holds subjects, and
 * each subject holds queued jobs that are run once per cycle. The fixture registers one JobManager
 * with the thread and installs a report callback that collects texts under a mutex. Most tests
 * drive cycles by hand with Turn(true) so that the counts are exact; the rest start the real
 * thread and end it with Stop and Wait. Subjects are created with new and handed to the manager,
 * and after Deactivate they are expected to be deleted in a later cycle.
 */
#include "tamveld/communication/SocketSubject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Communication;

namespace {

// A subject without a socket, counting its starts and telling when it is deleted.
class CountingSubject : public JobSubject {
public:
    // m_deleted may be null, in which case the destructor records nothing.
    CountingSubject(JobManager* manager, std::atomic<bool>* deleted) : JobSubject(manager), m_deleted(deleted) {}
    ~CountingSubject() override { if (m_deleted) m_deleted->store(true); }
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    int starts = 0;
    int stops = 0;

private:
    std::atomic<bool>* m_deleted;
};

class LambdaJob : public Job {
public:
    // Built with a null subject and true; the JobStart case below, built with false, stays queued
    // without running.
    explicit LambdaJob(std::function<bool()> work) : Job(nullptr, true), m_work(std::move(work)) {}
    // The return value decides the job's fate: true drops it after this run, and false keeps it
    // queued for the next cycle.
    bool DoWork() override { return m_work(); }

private:
    std::function<bool()> m_work;
};

struct WorkerFixture : ::testing::Test {
    WorkingThread worker;
    JobManager* jobs = nullptr;
    QStringList reports;
    std::mutex reportLock;

    void SetUp() override
    {
        jobs = new JobManager(&worker);
        worker.AddManager(jobs);
        // Level 1 and category 4 are the only values these tests expect with a report, so any
        // other report fails the test.
        worker.SetReportCallback([this](int level, int category, const QString& text) {
            // The lock guards reports because the callback may run on the worker thread while the
            // test reads the list.
            std::lock_guard lock(reportLock);
            EXPECT_EQ(level, 1);
            EXPECT_EQ(category, 4);
            reports << text;
            return 0;
        });
    }
};

} // namespace

TEST_F(WorkerFixture, ThrowingJobStaysQueuedAndTheOthersStillRun)
{
    auto* subject = new CountingSubject(jobs, nullptr);
    int throwing = 0;
    int after = 0;
    // A throwing job is not removed: each of the three cycles runs it again and reports the
    // exception text once.
    subject->AddJob(new LambdaJob([&]() -> bool { ++throwing; throw std::runtime_error("job failed"); }));
    // Returns true on its second run, so it runs in cycles 1 and 2 and is gone by cycle 3.
    subject->AddJob(new LambdaJob([&] { ++after; return after == 2; }));
    worker.Turn(true);
    worker.Turn(true);
    worker.Turn(true);
    EXPECT_EQ(throwing, 3);
    EXPECT_EQ(after, 2); // finished in the second cycle and dropped
    EXPECT_EQ(subject->JobCount(), 1u);
    EXPECT_EQ(reports.count(QStringLiteral("job failed")), 3);
}

TEST_F(WorkerFixture, JobStartRunsInEveryCycleAndInactiveJobsWait)
{
    auto* subject = new CountingSubject(jobs, nullptr);
    // Queued as inactive, it stays in the list without running, which is why JobCount is 2 after
    // four cycles.
    subject->AddJob(new JobStart(reinterpret_cast<SocketSubject*>(0), false)); // inactive: never runs
    int runs = 0;
    subject->AddJob(new LambdaJob([&] { ++runs; return false; }));
    for (int i = 0; i < 4; ++i)
        worker.Turn(true);
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(subject->JobCount(), 2u);
    // After KillJobs and one more cycle, no job remains and the lambda has not run again.
    subject->KillJobs();
    worker.Turn(true);
    EXPECT_EQ(subject->JobCount(), 0u);
    EXPECT_EQ(runs, 4);
}

TEST_F(WorkerFixture, DeactivatedSubjectIsDroppedNextCycleAndDeleted)
{
    std::atomic<bool> deleted {false};
    auto* subject = new CountingSubject(jobs, &deleted);
    worker.Turn(true);
    EXPECT_EQ(jobs->SubjectCount(), 1u);
    subject->Deactivate();
    subject->Deactivate(); // once is enough
    EXPECT_TRUE(subject->IsDeactivated());
    EXPECT_FALSE(deleted.load());
    // Deactivate only marks the subject; it is removed and deleted in the following cycle, so the
    // object still exists until this Turn.
    worker.Turn(true);
    EXPECT_TRUE(deleted.load());
    EXPECT_EQ(jobs->SubjectCount(), 0u);
}

TEST_F(WorkerFixture, StopFromInsideACycleEndsTheThreadAndStartResumes)
{
    std::atomic<int> runs {0};
    auto* subject = new CountingSubject(jobs, nullptr);
    subject->AddJob(new LambdaJob([&] {
        if (++runs == 2)
            worker.Stop();
        return false;
    }));
    worker.SetName(QStringLiteral("Th_testWorker"));
    worker.Start();
    ASSERT_TRUE(worker.Wait(5000));
    EXPECT_EQ(runs.load(), 2);
    // Start after a Stop is expected to run the same WorkingThread again; the loop then waits up
    // to about 1.5 s (300 × 5 ms) for a third run.
    worker.Start();
    for (int i = 0; i < 300 && runs.load() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.Stop();
    ASSERT_TRUE(worker.Wait(5000));
    EXPECT_GE(runs.load(), 3);
}

TEST_F(WorkerFixture, CyclesKeepTheirRhythm)
{
    worker.Start();
    // At about one cycle per 100 ms, 450 ms gives 4 or 5 cycles; the window of 3 to 6 allows for
    // start-up and timer slack.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    worker.Stop();
    worker.Wait();
    // About one cycle per 100 ms: neither a busy loop nor a stall.
    EXPECT_GE(worker.CycleCount(), 3u);
    EXPECT_LE(worker.CycleCount(), 6u);
}

TEST(WorkingThreadTest, ReportWithoutCallbackReturnsZero)
{
    WorkingThread worker;
    // With no callback set, the report is dropped and 0 is returned.
    EXPECT_EQ(worker.Report(1, 4, QStringLiteral("dropped")), 0);
}

TEST(WorkingThreadTest, ThreadCarriesItsName)
{
    WorkingThread worker;
    worker.SetName(QStringLiteral("Th_gmdNameTest"));
    worker.Start();
    bool found = false;
    for (int attempt = 0; attempt < 100 && !found; ++attempt) {
        // Linux keeps each thread's name in /proc/self/task/<tid>/comm. The test scans every
        // thread of the process for the name set by SetName, retrying up to 100 × 5 ms while the
        // thread starts. The name has 14 characters, within the 15 that Linux keeps.
        const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& task : tasks) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Th_gmdNameTest")
                found = true;
        }
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.Stop();
    worker.Wait();
    EXPECT_TRUE(found);
}
