// The proxy credentials at the end of the program: a keyring write that has not ended (its prompt
// stands unanswered) leaves a mark in "properties.rdd", never the password; the next start says so
// once. The files go through the core's document service.
#include "CoreDocuments.h"
#include "FakeBus.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/window/AfterFirstPaint.h"
#include "brisolt/window/MainWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QQmlContext>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace {

// A keyring whose writes wait for an answer the test gives (a prompt nobody answers, unless told).
class WaitingCredentialStore : public main::CredentialStore {
public:
    struct State {
        std::vector<std::function<void(bool)>> writes;
        // Given to every waiting write while the program waits to end; none: they stay waiting.
        std::optional<bool> answerAtExit;
    };
    explicit WaitingCredentialStore(State& state) : m_state(state) {}
    void Load(std::function<void(bool, const QString&, const QString&)> done) override { done(false, {}, {}); }
    void Store(const QString&, const QString&, std::function<void(bool)> done = {}) override
    {
        m_state.writes.push_back(std::move(done));
    }
    bool WaitForPending(int) override
    {
        if (m_state.answerAtExit)
            Answer(m_state, *m_state.answerAtExit);
        return m_state.writes.empty();
    }
    static void Answer(State& state, bool stored)
    {
        std::vector<std::function<void(bool)>> writes;
        writes.swap(state.writes);
        for (auto& done : writes)
            if (done)
                done(stored);
    }

private:
    State& m_state;
};

class ProxyCredentialsExitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(tmp.isValid());
    }
    void TearDown() override { Gui::setModalHook({}); }

    QString PropertiesFile() const { return tmp.filePath(QStringLiteral("properties.rdd")); }
    // The file with its white space simplified.
    QByteArray ReadFile() const
    {
        QFile file(PropertiesFile());
        // One space between the attributes, however the document is laid out.
        return file.open(QIODevice::ReadOnly) ? file.readAll().simplified() : QByteArray();
    }

    // One run up to the stage asked for; the module stops at the end of the scope of the run.
    struct Run {
        Run(const QTemporaryDir& tmp, WaitingCredentialStore::State& keyring, testsupport::Stage until)
        {
            startOk = startCoreDocuments(tmp, core, services, bus);
            bus.folders[150] = tmp.path();
            // The main window's section of the file is the module's own (3589 comes back to it).
            bus.components[MAIN_WINDOW_NAME] = kMainWindow;
            bus.others = [this](intptr_t target, int id, intptr_t first, intptr_t second) {
                return target == kMainWindow ? module.ReceiveMessage(0, id, first, second) : -1;
            };
            testsupport::startModule(bus, module, testsupport::Stage::Attached);
            module.SetCredentialStore(std::make_unique<WaitingCredentialStore>(keyring));
            window = testsupport::startModule(bus, module, until, testsupport::Stage::Attached);
        }
        ~Run()
        {
            module.ReceiveMessage(0, MSG_STOP, 0, 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        static constexpr intptr_t kMainWindow = 0x6000;
        std::unique_ptr<CCore> core;
        std::shared_ptr<CoreDocumentServices> services;
        FakeBus bus;
        Brisolt module;
        Gui::MainWindow* window = nullptr;
        bool startOk = false;
    };

    // The messages shown over the window of a start, up to its first picture (and the work that
    // waits for it).
    QStringList NoticesOfTheNextStart()
    {
        QStringList told;
        Gui::setModalHook([&told](Gui::QmlFormDialog& dialog) {
            auto* form = dynamic_cast<Gui::FormMessage*>(dialog.Form());
            told << (form ? form->RootContext()->contextProperty(QStringLiteral("message")).toString() : QStringLiteral("?"));
            dialog.reject();
        });
        WaitingCredentialStore::State keyring;
        Run run(tmp, keyring, testsupport::Stage::WindowOpen);
        EXPECT_TRUE(run.startOk);
        EXPECT_NE(run.window, nullptr);
        if (!run.window)
            return told;
        // The start's own work after the first picture runs before this, registered later.
        bool painted = false;
        Gui::afterFirstPaint(run.window, [&painted] { painted = true; });
        run.window->show();
        const QDeadlineTimer deadline(30000);
        while (!painted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(painted);
        Gui::setModalHook({});
        return told;
    }

    QTemporaryDir tmp;
};

const char* const kMarked = "group=\"5\" id=\"10\" type=\"bool\" value=\"true\"";
const char* const kPassword = "pr0xy-s3cret";

TEST_F(ProxyCredentialsExitTest, WriteStillPendingAtExitIsMarkedAndSaidOnce)
{
    struct Case {
        const char* what;
        std::optional<bool> answerBeforeExit; // none: still waiting when the program ends
        std::optional<bool> answerAtExit;
        bool marked;
    };
    const Case cases[] = {
        {"the prompt stands unanswered", std::nullopt, std::nullopt, true},
        // No keyring answers late: the credentials served the run, as they do without a keyring.
        {"refused while the program waits to end", std::nullopt, false, false},
        {"taken while the program waits to end", std::nullopt, true, false},
        {"taken before the end", true, std::nullopt, false},
        // No keyring: the credentials were for the run only, which the end does not change.
        {"refused during the run", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        QFile::remove(PropertiesFile());
        {
            WaitingCredentialStore::State keyring;
            keyring.answerAtExit = c.answerAtExit;
            Run run(tmp, keyring, testsupport::Stage::Started);
            ASSERT_TRUE(run.startOk);
            main::MainModuleProperties* properties = run.module.Host().GetMainModuleProperties();
            ASSERT_NE(properties, nullptr);
            properties->SetString(main::PROXY_GROUP, main::PROXY_USER, QStringLiteral("alice"));
            properties->SetString(main::PROXY_GROUP, main::PROXY_PASSWORD, QLatin1String(kPassword));
            run.module.ReceiveMessage(0, brisolt::MSG_SAVE_ALL_PROPERTIES, 0, 0);
            ASSERT_EQ(keyring.writes.size(), size_t(1)) << c.what;
            if (c.answerBeforeExit)
                WaitingCredentialStore::Answer(keyring, *c.answerBeforeExit);
        }
        const QByteArray file = ReadFile();
        EXPECT_EQ(file.contains(kMarked), c.marked) << c.what << "\n" << file.constData();
        EXPECT_FALSE(file.contains(kPassword)) << c.what;
        EXPECT_FALSE(file.contains(QByteArray(kPassword).toBase64())) << c.what;
        EXPECT_FALSE(file.contains("alice")) << c.what;

        const QStringList told = NoticesOfTheNextStart();
        const QStringList expected = c.marked ? QStringList {QStringLiteral(
            "The proxy password was not saved: the program was closed while the desktop keyring was still asking "
            "about it. Enter it again in Settings, Proxy.")} : QStringList {};
        EXPECT_EQ(told, expected) << c.what;
        EXPECT_FALSE(ReadFile().contains(kMarked)) << c.what;
        // Said once.
        EXPECT_EQ(NoticesOfTheNextStart(), QStringList {}) << c.what;
    }
}

TEST_F(ProxyCredentialsExitTest, LaterStoreTakenClearsTheMark)
{
    WaitingCredentialStore::State keyring;
    Run run(tmp, keyring, testsupport::Stage::Started);
    ASSERT_TRUE(run.startOk);
    main::MainModuleProperties* properties = run.module.Host().GetMainModuleProperties();
    ASSERT_NE(properties, nullptr);
    // A mark the start could not take (its file was not written then) is still in the settings.
    properties->Container().SetValue<bool>(main::PROXY_GROUP, main::PROXY_PASSWORD_NOT_SAVED, true);
    properties->SetString(main::PROXY_GROUP, main::PROXY_PASSWORD, QLatin1String(kPassword));
    run.module.ReceiveMessage(0, brisolt::MSG_SAVE_ALL_PROPERTIES, 0, 0);
    EXPECT_TRUE(ReadFile().contains(kMarked));
    WaitingCredentialStore::Answer(keyring, true);
    EXPECT_FALSE(properties->Container().GetValue<bool>(main::PROXY_GROUP, main::PROXY_PASSWORD_NOT_SAVED, true));
    EXPECT_FALSE(ReadFile().contains(kMarked)) << ReadFile().constData();
}

} // namespace
