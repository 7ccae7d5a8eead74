// libTamveld.so as the program loads it: three exports, the information block, and game mode
// switched through the bus.
#include "FakeCore.h"
#include "LoopbackPeer.h"
#include "TestApp.h"
#include "ThreadNames.h"

#include "common_data/ModuleInterface.h"
#include "tamveld/communication/FxSocket.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace {

// Polls the predicate every 5 ms for up to 600 turns, about three seconds, then checks once more
// so a condition met during the last sleep still counts. It does not process Qt events while
// waiting.
template <class Predicate>
bool waitFor(Predicate done)
{
    for (int i = 0; i < 600; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace

TEST(TamveldLibraryTest, LoadsRegistersAndRunsTheServerOnGameMode)
{
    ensureApplication();
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here and dlerror's
    // text is printed. RTLD_LOCAL keeps the library's symbols from being used to resolve libraries
    // loaded later.
    void* library = dlopen(QUILL_TAMVELD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto getInfo = reinterpret_cast<GetModuleInfoFn>(dlsym(library, "GetModuleInfo"));
    auto initialize = reinterpret_cast<InitializeFn>(dlsym(library, "Initialize"));
    auto receive = reinterpret_cast<ReceiveMessageFn>(dlsym(library, "ReceiveMessage"));
    ASSERT_TRUE(getInfo && initialize && receive);
    EXPECT_EQ(dlsym(library, "getModuleInstance"), nullptr); // nothing else is exported

    // Zero-initialised, so any field GetModuleInfo does not fill reads as zero.
    ModuleInfo info {};
    ASSERT_EQ(getInfo(&info), 0);
    EXPECT_STREQ(info.m_code, "DiZo.GameDealing module");
    EXPECT_EQ(int32_t {info.m_interfaceVersion}, 2);
    EXPECT_EQ(int32_t {info.m_build}, 65);

    FakeCore core;
    // Initialize receives only the static FakeCore::Callback and the handles, so Current is set
    // first. It is cleared only after MSG_STOP.
    FakeCore::Current() = &core;
    core.receive = receive;
    ASSERT_EQ(initialize(&FakeCore::Callback, core.coreHandle, core.moduleRef), 0);
    // Components are registered before the start message. The assertions below read what the
    // module reported to the fake during these two calls.
    receive(0, MSG_REGISTER_COMPONENTS, 0, 0);
    receive(0, MSG_START, 0, 0);
    EXPECT_EQ(core.registeredName, QStringLiteral("GameDealing"));
    EXPECT_EQ(core.textKeys.size(), 25); // DDM001 to DDM025
    ASSERT_EQ(core.listenedEvent, QStringLiteral("Quillmar Game Mode"));

    // Listening on port 0 lets the system pick a free port. The probe closes at the end of the
    // block, which leaves that port for the module's server.
    int port;
    {
        Communication::CFxSocket probe(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
        probe.Listen(0, 1);
        port = probe.GetLocalPort();
    }
    Tamveld::ServerAddressRecord record;
    // memset zeroes the whole record, padding and every field but dealingPort included.
    std::memset(&record, 0, sizeof(record));
    record.dealingPort = port;
    // The listener value and target are the ones the module registered, so the event is addressed
    // to this module.
    ASSERT_EQ(core.FireGameMode(Tamveld::GAME_MODE_ON, &record, core.listenerValue, core.listenerTarget), 0);
    LoopbackPeer peer;
    // Each attempt uses a fresh peer, because the server may start listening after FireGameMode
    // has returned.
    EXPECT_TRUE(waitFor([&] { LoopbackPeer probe; return probe.Connect(port); }));
    EXPECT_TRUE(processThreadNames().contains(QStringLiteral("Th_gmdQuery1")));
    EXPECT_TRUE(processThreadNames().contains(QStringLiteral("Th_gmdOut")));
    EXPECT_TRUE(processThreadNames().contains(QStringLiteral("Th_gmdOp")));

    // The output thread and the listener must already be gone when this call returns, because both
    // are checked at once with no wait.
    ASSERT_EQ(core.FireGameMode(Tamveld::GAME_MODE_OFF, nullptr, core.listenerValue, core.listenerTarget), 0);
    EXPECT_FALSE(processThreadNames().contains(QStringLiteral("Th_gmdOut")));
    LoopbackPeer late;
    EXPECT_FALSE(late.Connect(port));

    receive(0, MSG_STOP, 0, 0);
    FakeCore::Current() = nullptr;
    dlclose(library);
    // takeWarnings returns the Qt warnings from the whole test. Any warning left fails the test,
    // and each is printed on its own line.
    const QStringList warnings = takeWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}
