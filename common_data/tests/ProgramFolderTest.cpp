// How the shared program folder reports the end of a run, with a script in the program's place:
// an exit code as it is, a crash as a crash, and a run killed at its deadline as a time-out (with
// a note in the output), whether the test ran the program to its end or started it and waited.
#include "common_data/tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

using testsupport::ProgramFolder;

struct EndCase {
    const char* label;
    const char* script; // stands in for the program
    int deadlineMs;
    int outcome;
    bool timedOut;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.label;
}

class ProgramFolderEnds : public ::testing::TestWithParam<EndCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Write("QuillmarTerminal", QByteArray("#!/bin/sh\necho started\n") + GetParam().script));
        QFile::setPermissions(folder.Path("QuillmarTerminal"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    }

    void ExpectEnd(const ProgramFolder::Result& result) const
    {
        const EndCase& c = GetParam();
        EXPECT_EQ(result.Outcome(), c.outcome) << result.out.toStdString();
        EXPECT_EQ(result.timedOut, c.timedOut);
        EXPECT_TRUE(result.out.startsWith(QLatin1String("started\n"))) << result.out.toStdString();
        EXPECT_EQ(result.out.contains(QLatin1String("still running after")), c.timedOut) << result.out.toStdString();
    }

    ProgramFolder folder;
};

TEST_P(ProgramFolderEnds, RunToItsEnd)
{
    ExpectEnd(folder.Run(folder.Environment(), GetParam().deadlineMs));
}

TEST_P(ProgramFolderEnds, StartedAndWaitedFor)
{
    QProcess* process = folder.Start(folder.Environment());
    ASSERT_NE(process, nullptr);
    ExpectEnd(folder.Finish(GetParam().deadlineMs));
    EXPECT_EQ(process->state(), QProcess::NotRunning);
}

INSTANTIATE_TEST_SUITE_P(
    EachEnd, ProgramFolderEnds,
    ::testing::Values(EndCase {"exitCode", "exit 3\n", 60000, 3, false},
                      EndCase {"crash", "kill -SEGV $$\n", 60000, ProgramFolder::kCrashed, false},
                      EndCase {"killedAtItsDeadline", "exec sleep 600\n", 500, ProgramFolder::kTimedOut, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.label); });

TEST(ProgramFolder, AStartedProgramStillRunningIsEndedWithTheFolder)
{
    qint64 pid = 0;
    {
        ProgramFolder folder;
        ASSERT_TRUE(folder.Write("QuillmarTerminal", "#!/bin/sh\nexec sleep 600\n"));
        QFile::setPermissions(folder.Path("QuillmarTerminal"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        const QProcess* process = folder.Start(folder.Environment());
        ASSERT_NE(process, nullptr);
        pid = process->processId();
        ASSERT_GT(pid, 0);
    }
    // The process is gone (a zombie would still answer signal 0 until reaped; QProcess reaps it).
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
}

} // namespace
