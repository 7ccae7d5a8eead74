// Actions left to the event loop belong to their owner: run once when it is alive, dropped with
// their function object when it goes first, with or without a delay.
#include "common_data/RunLater.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

// An application for the test's own span, unless one runs already.
std::unique_ptr<QCoreApplication> app()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "run_later_test";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Turns the event loop until done() holds or a generous time has passed.
template <class Done>
bool processUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace

TEST(RunLater, RunsOnceForALiveOwnerWithAndWithoutADelay)
{
    const auto application = app();
    for (const int msec : {0, 20}) {
        SCOPED_TRACE(msec);
        QObject owner;
        int runs = 0;
        Common::runLater(&owner, msec, [&runs] { ++runs; });
        EXPECT_EQ(runs, 0) << "ran at once instead of from the event loop";
        ASSERT_TRUE(processUntil([&] { return runs > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(owner.children().isEmpty()) << "the timer stays with its owner after it fired";
    }
}

// What the function object holds (and the code that frees it) must be gone once the owner is:
// the owner is a module's object, and the module's code may be unloaded right after.
TEST(RunLater, AnOwnerThatGoesFirstTakesTheActionAndItsFunctionObjectWithIt)
{
    const auto application = app();
    for (const int msec : {0, 20}) {
        SCOPED_TRACE(msec);
        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> watch = held;
        {
            QObject owner;
            Common::runLater(&owner, msec, [held] { ++*held; });
            held.reset();
            EXPECT_FALSE(watch.expired());
        }
        EXPECT_TRUE(watch.expired()) << "the function object outlived its owner";
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}
