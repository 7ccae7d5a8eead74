// The trader-level change over the level-poll stand-in: the check poll, the confirmation, the
// delay poll and 3571, with the forms answered as a user would; the level menu and the level
// forms themselves.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LevelForms.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/toolbar/MainWindowActionHandler.h"
#include "brisolt/window/LevelChange.h"
#include "brisolt/window/LevelCheckers.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/Levels/LevelChange.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <chrono>
#include <cstring>
#include <utility>

#include <dlfcn.h>

namespace {

// The handle pollCore writes into the responder's component registration; nothing else in this
// file reads it.
constexpr intptr_t kPollIdentity = 0x99;

// The responder's side of the fake core: its registrations, listeners and events.
struct PollCore {
    // One registration for the delay-change event. target and value are copied from the
    // EventListenerRecord, and when the event fires they become the delivered event's identity and
    // module.
    struct Listener {
        intptr_t target;
        intptr_t value;
    };
    // Only listeners for levels::DELAY_CHANGE_LEVEL_EVENT are kept, in registration order.
    // LoadResponder empties this list, so each responder copy starts with none.
    std::vector<Listener> listeners;
    // The loaded copy's ReceiveMessage, found by dlsym. It stays null until LoadResponder runs, so
    // any bus handler that forwards to the responder must check it first.
    ReceiveMessageFn receive = nullptr;
};
// pollCore is handed to the responder as a plain function pointer, so it reaches the fixture's
// PollCore through this global. SetUp sets it and TearDown clears it.
PollCore* s_pollCore = nullptr;

// The core callback the responder calls. It answers component registration and records delay-event
// listeners. Every other message id is accepted with 0 and otherwise ignored.
int pollCore(intptr_t, int id, intptr_t first, intptr_t)
{
    // Outside a test, between TearDown and the next SetUp, any call fails with -1 instead of
    // touching a dead fixture.
    if (!s_pollCore)
        return -1;
    if (id == MSG_REGISTER_COMPONENT) {
        // The registration record arrives through the first argument, and the handle is written
        // back into it.
        reinterpret_cast<ComponentRegistration*>(first)->handle = kPollIdentity;
    } else if (id == MSG_REGISTER_EVENT_LISTENER) {
        auto* record = reinterpret_cast<EventListenerRecord*>(first);
        // Listeners for other event names are acknowledged but not stored, so the count and list
        // handlers in SetUp report only delay-event listeners.
        if (std::strcmp(record->name, levels::DELAY_CHANGE_LEVEL_EVENT) == 0)
            s_pollCore->listeners.push_back({record->target, record->value});
    }
    return 0;
}

// What the user saw: "error:<message>", "lazy:<message>", "down:<level>", "alpha", "message".
struct Shown {
    // Each form's tag, in the order the modal hook met them. Cases compare this list whole, so
    // both an extra form and a missing one fail.
    QStringList forms;
    // The texts of the plain messages.
    QStringList messages;
    // What a screen reader reads of each form's dialog: "<title>|<description>".
    QStringList read;
};

// Runs the real Brisolt module on a FakeBus whose handlers emulate the dealing module and the
// core. Relayed messages reach both the module and a separately loaded level-poll responder. Each
// modal form is answered by Answer according to the flags below.
class LevelChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QApplication must exist before the main window and the QML forms are built.
        ensureApplication();
        ASSERT_TRUE(dir.isValid());
        // pollCore is not called before LoadResponder hands it to a responder, but the pointer
        // must already be set by then.
        s_pollCore = &poll;
        bus.dealingFound = true;
        // The dealing handler for 16049 writes 1 into the byte the second argument points to while
        // restricted is set, and 0 otherwise.
        bus.dealing[16049] = [this](intptr_t, intptr_t answer) {
            *reinterpret_cast<uint8_t*>(answer) = restricted ? 1 : 0;
            return 0;
        };
        // The dealing handler for 16057 receives a record holding a 4-byte level followed by an
        // answer byte. query[4] is that answer byte, and it is set from allowed.
        bus.dealing[16057] = [this](intptr_t, intptr_t second) {
            auto* query = reinterpret_cast<uint8_t*>(second);
            // {int level; byte answer}
            query[4] = allowed ? 1 : 0;
            return 0;
        };
        // Every module-wide relay passes through here. A MSG_LEVEL_CHANGED is recorded first. The
        // responder then sees the relay before the module does.
        bus.core[MSG_SEND_TO_ALL_MODULES] = [this](intptr_t first, intptr_t) {
            auto* relay = reinterpret_cast<const RelayRecord*>(first);
            if (relay->id == MSG_LEVEL_CHANGED)
                changes.push_back(QByteArray(reinterpret_cast<const char*>(relay->first), 8));
            // After a case unloads the responder and before the next load, receive is null and the
            // relay goes only to the module.
            if (poll.receive)
                poll.receive(0, relay->id, relay->first, relay->second);
            module.ReceiveMessage(0, relay->id, relay->first, relay->second);
            return 0;
        };
        bus.core[MSG_GET_EVENT_LISTENER_COUNT] = [this](intptr_t first, intptr_t) {
            auto* record = reinterpret_cast<EventCountRecord*>(first);
            // Only the delay-change event has listeners here. With two registrations the count is
            // 2, and any other event name reads 0.
            record->count = std::strcmp(record->name, levels::DELAY_CHANGE_LEVEL_EVENT) == 0 ? int32_t(poll.listeners.size()) : 0;
            return 0;
        };
        bus.core[MSG_GET_EVENT_LISTENERS] = [this](intptr_t first, intptr_t) {
            auto* record = reinterpret_cast<EventListRecord*>(first);
            // The caller's count is the capacity of pairs. With capacity 1 and two listeners, one
            // pair is written and count comes back as 1.
            const int count = std::min(int(record->count), int(poll.listeners.size()));
            for (int i = 0; i < count; ++i)
                record->pairs[i] = {poll.listeners[size_t(i)].target, poll.listeners[size_t(i)].value};
            record->count = count;
            return 0;
        };
        bus.core[MSG_GET_EVENT_HANDLE] = [](intptr_t first, intptr_t) {
            // A fixed event handle. Nothing in this file compares it.
            reinterpret_cast<EventHandleRecord*>(first)->handle = 0x3574;
            return 0;
        };
        // A fired delay event is fanned out to each stored listener, the way the core would
        // deliver it.
        bus.core[MSG_FIRE_EVENT] = [this](intptr_t, intptr_t second) {
            auto* event = reinterpret_cast<const FXEvent*>(second);
            if (std::strcmp(event->name, levels::DELAY_CHANGE_LEVEL_EVENT) != 0)
                return 0;
            // firings counts fire calls, not deliveries. Two listeners give one firing, as the
            // table's "all listeners agree" case expects.
            ++firings;
            // The loop runs over a copy, so a listener registered during delivery, which calls
            // push_back on the live vector, cannot invalidate the iteration.
            for (const PollCore::Listener& listener : std::vector<PollCore::Listener>(poll.listeners)) {
                FXEvent delivered = *event;
                // Each listener gets its own copy of the event, addressed with the target and
                // value it registered.
                delivered.identity = listener.target;
                delivered.module = listener.value;
                poll.receive(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&delivered), 0);
            }
            return 0;
        };
        // startModule starts the module against the bus and returns its main window. Every test
        // goes through that window.
        window = testsupport::startModule(bus, module);
        ASSERT_NE(window, nullptr);
        // From here on, every modal form opened through the GUI's hook is answered synchronously
        // by Answer instead of waiting for a user.
        Gui::setModalHook([this](Gui::QmlFormDialog& dialog) { Answer(dialog); });
    }
    void TearDown() override
    {
        // The hook is removed before the module stops, so anything shown while stopping is not
        // answered through a fixture being torn down.
        Gui::setModalHook({});
        // The module is stopped while the responder is still loaded, because stopping can relay
        // messages that reach poll.receive.
        module.ReceiveMessage(0, MSG_STOP, 0, 0);
        if (library)
            dlclose(library);
        // Any later pollCore call then returns -1.
        s_pollCore = nullptr;
        // The variables are cleared so the next test starts from its own LoadResponder.
        qunsetenv("QUILL_STANDIN_LEVEL_POLL");
        qunsetenv("QUILL_STANDIN_LEVEL_POLL_LOG");
    }

    // A fresh copy of the responder reading this file.
    void LoadResponder(const QByteArray& json)
    {
        // The previous copy is closed first. Its listeners and receive pointer belong to it and
        // are discarded just below.
        if (library) {
            dlclose(library);
            library = nullptr;
        }
        poll.listeners.clear();
        poll.receive = nullptr;
        // loads numbers the files of this load, for example poll2.json, poll2.log and
        // libStandInLevelPoll2.so on the second call within one test.
        ++loads;
        QFile file(dir.filePath(QStringLiteral("poll%1.json").arg(loads)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        // The file paths are exported before the library is opened and started, so the new copy
        // uses this case's answers and log.
        qputenv("QUILL_STANDIN_LEVEL_POLL", file.fileName().toLocal8Bit());
        logPath = dir.filePath(QStringLiteral("poll%1.log").arg(loads));
        qputenv("QUILL_STANDIN_LEVEL_POLL_LOG", logPath.toLocal8Bit());
        // The library is copied under a new name for each load. dlopen of a path that is already
        // loaded returns the existing handle with its old state, while a new file gives a fresh
        // copy.
        const QString copy = dir.filePath(QStringLiteral("libStandInLevelPoll%1.so").arg(loads));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInLevelPoll.so"), copy));
        // RTLD_NOW makes unresolved symbols fail here rather than later. RTLD_LOCAL keeps this
        // copy's symbols out of the global scope, so the dlsym calls below find this copy's entry
        // points.
        library = dlopen(copy.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto initialize = reinterpret_cast<InitializeFn>(dlsym(library, "Initialize"));
        poll.receive = reinterpret_cast<ReceiveMessageFn>(dlsym(library, "ReceiveMessage"));
        ASSERT_TRUE(initialize && poll.receive);
        // The responder gets pollCore as the function it calls back. Registration then start
        // follows the order a module load takes, so listeners register during these two calls.
        initialize(&pollCore, 0x10, 0x20);
        poll.receive(0, MSG_REGISTER_COMPONENTS, 0, 0);
        poll.receive(0, MSG_START, 0, 0);
    }
    // The responder's log lines, such as "3570 <from> <to>" for the check poll and "3571 <new>
    // <old>" for the applied change. The list is empty while no log exists.
    QStringList PollLog() const
    {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Records what a screen reader would read, then identifies the form by its type, records its
    // tag and answers it the way the case asks.
    void Answer(Gui::QmlFormDialog& dialog)
    {
        QObject* form = dialog.Form();
        shown.read << dialog.windowTitle() + QLatin1Char('|') + dialog.accessibleDescription();
        // The form's "message" context property, or an empty string for a form that is not a
        // BaseQmlForm.
        auto message = [form] {
            auto* base = dynamic_cast<Gui::BaseQmlForm*>(form);
            return base ? base->RootContext()->contextProperty(QStringLiteral("message")).toString() : QString();
        };
        if (auto* error = dynamic_cast<Gui::FormLevelErrorDialog*>(form)) {
            shown.forms << QStringLiteral("error:") + message();
            error->CloseForm();
        } else if (auto* lazy = dynamic_cast<Gui::FormLevelLazyErrorDialog*>(form)) {
            shown.forms << QStringLiteral("lazy:") + message();
            lazy->CloseForm();
        } else if (auto* down = dynamic_cast<Gui::FormConfirmToLevelDown*>(form)) {
            shown.forms << QStringLiteral("down:") + message();
            // acceptConfirmation decides between going ahead with the switch and closing the form,
            // which keeps the current level.
            acceptConfirmation ? down->ContinueSwitch() : down->Close();
        } else if (auto* alpha = dynamic_cast<Gui::FormConfirmLevel5Alpha*>(form)) {
            shown.forms << QStringLiteral("alpha");
            acceptConfirmation ? alpha->ContinueSwitch() : alpha->Close();
        } else if (auto* note = dynamic_cast<Gui::FormMessage*>(form)) {
            shown.forms << QStringLiteral("message");
            shown.messages << message();
            note->CloseForm();
        } else {
            shown.forms << QStringLiteral("?");
            // An unexpected form is tagged "?" and rejected, so the modal call still returns and
            // the case fails on its form list instead of hanging.
            dialog.reject();
        }
    }

    // The 3571 records as bytes: {new, old}.
    static QByteArray Changed(int32_t newLevel, int32_t oldLevel)
    {
        // The bytes are copied in native order. On a little-endian machine, Changed(4, 2) gives 04
        // 00 00 00 02 00 00 00.
        QByteArray bytes(8, '\0');
        std::memcpy(bytes.data(), &newLevel, 4);
        std::memcpy(bytes.data() + 4, &oldLevel, 4);
        return bytes;
    }
    int Level() const { return module.GetLevelsManager()->GetLevel(); }
    void WaitFor(int ms)
    {
        // The wait is followed by running pending deleteLater deletions, so pollers dropped during
        // the wait are already gone when the test looks at QPointers or Poller().
        QTest::qWait(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waits until the condition holds (or the loaded machine's generous bound passes).
    template<typename Condition>
    void WaitUntil(Condition condition, int boundMs = 10000)
    {
        (void)QTest::qWaitFor(condition, boundMs);
        // qWaitFor's result is ignored. A timeout shows up in the expectations that follow rather
        // than here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Holds each load's JSON, log and library copy, and is removed with the fixture.
    QTemporaryDir dir;
    PollCore poll;
    FakeBus bus;
    // Declared after bus and poll, so by language rules it is destroyed before them.
    Brisolt module;
    Gui::MainWindow* window = nullptr;
    void* library = nullptr;
    int loads = 0;
    QString logPath;
    // restricted and allowed are what the 16049 and 16057 dealing handlers report. Each case
    // resets them.
    bool restricted = false;
    bool allowed = true;
    bool acceptConfirmation = true;
    int firings = 0;
    Shown shown;
    // Each MSG_LEVEL_CHANGED payload relayed during the current case, in order.
    std::vector<QByteArray> changes;
};

// The confirmation text expected for a change down to a level. It names the level twice, which the
// form test below counts.
QString downMessage(int level)
{
    return QStringLiteral("Some of the market prices analysis means are not supported at level %1. Switching to level %1 "
                          "you will lose your formations.")
        .arg(level);
}

// Each row loads its own responder, which gives listener keys plus check and delay answers per
// level. The row then starts a change and checks the forms shown, the delay polls fired and
// whether the level changed. For example, "refusals" gets three status-2 texts, and the error form
// joins all three, the repeated "A" included.
TEST_F(LevelChangeTest, ResponderTable)
{
    struct Case {
        const char* what;
        QByteArray json;
        int from, to;
        bool force = false;
        bool restricted = false;
        bool allowed = true;
        bool accept = true;
        int waitMs = 0;
        QStringList forms;
        int firings = 0; // delay polls fired
        bool applied = false;
    };
    const QByteArray refuse3 = R"({"listeners": [11], "levels": {"3": {"check": [
        {"status": 2, "text": "A"}, {"status": 2, "text": "B"}, {"status": 2, "text": "A"}]}}})";
    const Case cases[] = {
        {"refusals", refuse3, 1, 3, false, false, true, true, 0, {"error:A<br><br>B<br><br>A"}, 0, false},
        {"one refusal", R"({"listeners": [11], "levels": {"2": {"check": [{"status": 2, "text": "Close your charts first"}]}}})",
         1, 2, false, false, true, true, 0, {"error:Close your charts first"}, 0, false},
        {"forced despite refusals", refuse3, 1, 3, true, false, true, true, 0, {"error:A<br><br>B<br><br>A"}, 0, true},
        {"4 and 5: confirm, then wait", R"({"listeners": [11], "levels": {"2": {"check": [{"status": 4}, {"status": 5}],
            "delay": [{"status": 1}]}}})", 3, 2, false, false, true, true, 0, {"down:" + downMessage(2)}, 1, true},
        {"confirmation rejected", R"({"listeners": [11], "levels": {"2": {"check": [{"status": 4}]}}})",
         3, 2, false, false, true, false, 0, {"down:" + downMessage(2)}, 0, false},
        {"5 to 3 with only 5 asks", R"({"listeners": [11], "levels": {"3": {"check": [{"status": 5}]}}})",
         5, 3, false, false, true, true, 0, {"down:" + downMessage(3)}, 1, true},
        {"5 to 4 with only 5 does not ask", R"({"listeners": [11], "levels": {"4": {"check": [{"status": 5}]}}})",
         5, 4, false, false, true, true, 0, {}, 1, true},
        {"6 while not restricted", R"({"listeners": [11], "levels": {"2": {"check": [{"status": 6}]}}})",
         1, 2, false, false, true, true, 0, {}, 0, true},
        {"6 while restricted", R"({"listeners": [11], "levels": {"2": {"check": [{"status": 6}]}}})",
         1, 2, false, true, true, true, 0, {}, 0, false},
        {"restricted, level not allowed", R"({"listeners": [11], "levels": {}})", 1, 2, false, true, false, true, 0, {}, 0, false},
        {"all listeners agree", R"({"listeners": [11, 12], "levels": {"4": {"check": [{"status": 5}], "delay": [{"status": 1}]}}})",
         2, 4, false, false, true, true, 0, {}, 1, true},
        {"a later 2", R"({"listeners": [11, 12], "levels": {"4": {"check": [{"status": 5}], "delay": [
            {"status": 1, "key": 11}, {"status": 2, "text": "Wait for the report", "key": 12, "afterMs": 40}]}}})",
         2, 4, false, false, true, true, 150, {"lazy:Wait for the report"}, 1, false},
        {"6 drops silently", R"({"listeners": [11], "levels": {"4": {"check": [{"status": 5}], "delay": [{"status": 6}]}}})",
         2, 4, false, false, true, true, 0, {}, 1, false},
        {"no listener", R"({"listeners": [], "levels": {"4": {"check": [{"status": 5}]}}})", 2, 4, false, false, true, true, 0, {}, 0, true},
        {"two listeners, one key", R"({"listeners": [7, 7], "levels": {"4": {"check": [{"status": 5}], "delay": [
            {"status": 1, "afterMs": 30}]}}})", 2, 4, false, false, true, true, 120, {}, 1, true},
    };
    // The same fixture runs every row, so each row resets the level, the flags, the recorded
    // forms, changes and firings before starting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadResponder(c.json);
        // The level is set directly, without a change procedure, to give the case its starting
        // point.
        module.GetLevelsManager()->SetLevel(c.from);
        restricted = c.restricted;
        allowed = c.allowed;
        acceptConfirmation = c.accept;
        shown = {};
        changes.clear();
        firings = 0;
        window->GetLevelChange().Change(c.to, c.force);
        // Two registrations with the same key 7 must make a single poller entry while the change
        // waits.
        if (std::string(c.what) == "two listeners, one key") {
            ASSERT_NE(window->GetLevelChange().Poller(), nullptr);
            EXPECT_EQ(window->GetLevelChange().Poller()->EntryCount(), 1);
        }
        // Rows whose delayed answers arrive after afterMs wait long enough for them.
        if (c.waitMs)
            WaitFor(c.waitMs);
        // An applied change may arrive only after the delay poll, so the test waits for the
        // relayed MSG_LEVEL_CHANGED before checking.
        if (c.applied)
            WaitUntil([&] { return !changes.empty(); });
        EXPECT_EQ(shown.forms, c.forms);
        EXPECT_EQ(firings, c.firings);
        if (c.applied) {
            EXPECT_EQ(changes, std::vector<QByteArray>({Changed(c.to, c.from)}));
            EXPECT_EQ(Level(), c.to);
            EXPECT_TRUE(PollLog().contains(QStringLiteral("3571 %1 %2").arg(c.to).arg(c.from)));
        } else {
            EXPECT_TRUE(changes.empty());
            EXPECT_EQ(Level(), c.from);
        }
        // The check poll reached the responder unless the dealing module barred the level.
        EXPECT_EQ(PollLog().value(0), c.allowed ? QStringLiteral("3570 %1 %2").arg(c.from).arg(c.to) : QString());
        // Drop and the event flush clear whatever this row left waiting before the next row loads
        // another responder.
        window->GetLevelChange().Drop();
        WaitFor(0);
    }
}

TEST_F(LevelChangeTest, LaterAnswerAfterAnotherChangeReachesNobody)
{
    // Level 4's agreement comes after 40 ms and level 3's after 80 ms, so without replacement the
    // first answer would arrive first.
    LoadResponder(R"({"listeners": [11], "levels": {"4": {"check": [{"status": 5}], "delay": [{"status": 1, "afterMs": 40}]},
        "3": {"check": [{"status": 5}], "delay": [{"status": 1, "afterMs": 80}]}}})");
    module.GetLevelsManager()->SetLevel(2);
    window->ChangeLevel(4);
    // A QPointer, so the test can see the first poller deleted rather than hold a dangling
    // pointer.
    QPointer<Levels::ProcessChecker> first = window->GetLevelChange().Poller();
    ASSERT_TRUE(first);
    // A second change replaces the first before it was answered: only the second applies.
    window->ChangeLevel(3);
    // The wait ends once a change went out and no poller remains, meaning the second change
    // finished.
    WaitUntil([&] { return !changes.empty() && window->GetLevelChange().Poller() == nullptr; });
    // Time for a late answer of the first change to arrive, were it still heard.
    WaitFor(200);
    EXPECT_TRUE(first.isNull());
    // Only "3 from 2" is relayed. The first change's answer produces no relay.
    EXPECT_EQ(changes, std::vector<QByteArray>({Changed(3, 2)}));
    EXPECT_EQ(window->GetLevelChange().Poller(), nullptr);
}

// The level button as a screen reader reads it: (description, tooltip).
std::pair<QString, QString> levelButtonTexts(QToolButton* button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    return {accessible ? accessible->text(QAccessible::Description) : QString(), button->toolTip()};
}

TEST_F(LevelChangeTest, AChangeThatWaitsShowsOnTheLevelButtonAndIsDroppedWhenNobodyAnswers)
{
    // The default wait is 30 seconds. The test shortens it to 200 ms below.
    EXPECT_EQ(Gui::LevelChange::kAnswerTimeout, std::chrono::seconds(30));
    MainGui::MainToolBar* bar = window->GetMainTabPage()->EnsureToolBar();
    ASSERT_NE(bar, nullptr);
    QToolButton* button = bar->LevelButton();
    const QString idleTip = QStringLiteral("Switch levels");
    const QString waiting = QStringLiteral("Changing to level 4: waiting for the other modules");

    // Listener 12 agrees at once, listener 11 never answers.
    LoadResponder(R"({"listeners": [11, 12], "levels": {"4": {"check": [{"status": 5}],
        "delay": [{"status": 1, "key": 12}]}}})");
    module.GetLevelsManager()->SetLevel(2);
    EXPECT_EQ(levelButtonTexts(button), std::make_pair(QStringLiteral("2"), idleTip));
    window->GetLevelChange().SetAnswerTimeout(std::chrono::milliseconds(200));
    window->ChangeLevel(4);
    ASSERT_NE(window->GetLevelChange().Poller(), nullptr);
    EXPECT_EQ(firings, 1);
    // While waiting, the description gains ". " plus the waiting text, and the tooltip gains the
    // text in parentheses.
    EXPECT_EQ(levelButtonTexts(button),
              std::make_pair(QStringLiteral("2. ") + waiting, idleTip + QStringLiteral(" (") + waiting + QStringLiteral(")")));
    EXPECT_TRUE(shown.forms.isEmpty());

    // The bound is generous for a loaded machine. The time-out itself is 200 ms.
    WaitUntil([&] { return !shown.forms.isEmpty(); }, 30000);
    EXPECT_EQ(shown.forms, QStringList {QStringLiteral("message")});
    ASSERT_EQ(shown.messages.size(), 1);
    EXPECT_TRUE(shown.messages[0].startsWith(QStringLiteral("The change to level 4 was cancelled"))) << shown.messages[0].toStdString();
    EXPECT_TRUE(shown.messages[0].endsWith(QStringLiteral("The level stays 2."))) << shown.messages[0].toStdString();
    // A screen reader reads the form's title and its text, not only its Close button.
    ASSERT_EQ(shown.read.size(), 1);
    // The dialog's title and its accessible description, which is the message.
    EXPECT_EQ(shown.read[0], QStringLiteral("Warning|") + shown.messages[0]);
    EXPECT_EQ(window->GetLevelChange().Poller(), nullptr);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(Level(), 2);
    // After the time-out, both texts are back to their idle form.
    EXPECT_EQ(levelButtonTexts(button), std::make_pair(QStringLiteral("2"), idleTip));
}

TEST_F(LevelChangeTest, TheLevelButtonStopsWaitingOnceEveryModuleAnswered)
{
    MainGui::MainToolBar* bar = window->GetMainTabPage()->EnsureToolBar();
    ASSERT_NE(bar, nullptr);
    QToolButton* button = bar->LevelButton();
    const QString idleTip = QStringLiteral("Switch levels");
    struct Case {
        const char* what;
        QByteArray json;
        int level;
        QStringList forms;
    };
    const Case cases[] = {
        {"a later agreement applies the level",
         R"({"listeners": [11], "levels": {"4": {"check": [{"status": 5}], "delay": [{"status": 1, "afterMs": 40}]}}})", 4, {}},
        {"a later refusal keeps it",
         R"({"listeners": [11], "levels": {"4": {"check": [{"status": 5}], "delay": [{"status": 2, "text": "No", "afterMs": 40}]}}})",
         2, {"lazy:No"}},
        {"a later cancel keeps it silently",
         R"({"listeners": [11], "levels": {"4": {"check": [{"status": 5}], "delay": [{"status": 6, "afterMs": 40}]}}})", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadResponder(c.json);
        module.GetLevelsManager()->SetLevel(2);
        shown = {};
        firings = 0;
        window->ChangeLevel(4);
        // PendingLevel is the level being waited for, and 0 once nothing waits.
        EXPECT_EQ(bar->PendingLevel(), 4);
        WaitUntil([&] { return bar->PendingLevel() == 0; }, 30000);
        // When a form is expected the condition holds at once. Otherwise the test waits for the
        // level to reach the case's value.
        WaitUntil([&] { return !c.forms.isEmpty() || Level() == c.level; }, 30000);
        EXPECT_EQ(shown.forms, c.forms);
        EXPECT_EQ(Level(), c.level);
        EXPECT_EQ(levelButtonTexts(button), std::make_pair(QString::number(c.level), idleTip));
        window->GetLevelChange().Drop();
        WaitFor(0);
    }
}

// A change still waiting when the session ends goes with it: neither its time-out's message nor a
// late agreement reaches the login form, and no level change goes out while nobody is logged in.
TEST_F(LevelChangeTest, ALogoutDropsAWaitingChangeAndItsTimeOut)
{
    struct Case {
        const char* what;
        QByteArray json;
    };
    const Case cases[] = {
        // Listener 12 agrees at once, listener 11 never answers.
        {"a module that never answers",
         R"({"listeners": [11, 12], "levels": {"3": {"check": [{"status": 5}], "delay": [{"status": 1, "key": 12}]}}})"},
        {"a module that agrees later",
         R"({"listeners": [11], "levels": {"3": {"check": [{"status": 5}], "delay": [{"status": 1, "afterMs": 150}]}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadResponder(c.json);
        module.GetLevelsManager()->SetLevel(2);
        window->GetLevelChange().SetAnswerTimeout(std::chrono::milliseconds(200));
        shown = {};
        changes.clear();
        firings = 0;
        window->ChangeLevel(3);
        ASSERT_NE(window->GetLevelChange().Poller(), nullptr);
        EXPECT_EQ(firings, 1);

        // "DealingEvent" 16003: the dealing component ended the session.
        FXEvent logout {};
        // The reset event is addressed the way the core would address it: to the module's identity
        // and its accounts listener object.
        logout.identity = module.GetIdentity();
        logout.code = brisolt::EVT_ACCOUNT_RESET;
        logout.module = module.AccountsListenerObject();
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&logout), 0);
        // The waiting change is gone as soon as the notification returns, before any timer could
        // fire.
        EXPECT_EQ(window->GetLevelChange().Poller(), nullptr);

        // Well past the time-out and the late agreement.
        WaitFor(1500);
        EXPECT_TRUE(shown.forms.isEmpty()) << shown.forms.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(changes.empty());
        // This line would be the responder's record of applying 3 from 2.
        EXPECT_FALSE(PollLog().contains(QStringLiteral("3571 3 2")));
        EXPECT_EQ(Level(), 2);
    }
}

// ---- the level menu and its entry -------------------------------------------------------------

TEST_F(LevelChangeTest, MenuHighlightsTheCurrentLevelAndShowsFiveRows)
{
    // A responder with no listeners, since these tests only look at the menu.
    LoadResponder(R"({"listeners": []})");
    MainGui::MainToolBar* bar = window->GetMainTabPage()->EnsureToolBar();
    ASSERT_NE(bar, nullptr);
    module.GetLevelsManager()->SetLevel(3);
    QMenu* menu = bar->LevelMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(bar->LevelButton()->menu(), menu);
    menu->popup(QPoint(10, 10));
    // When the menu opens, its active row is the current level.
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->data().toInt(), 3);
    ASSERT_EQ(menu->actions().size(), 5);
    for (int row = 0; row < 5; ++row) {
        auto* action = qobject_cast<QWidgetAction*>(menu->actions().at(row));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->data().toInt(), row + 1);
        QWidget* item = action->defaultWidget();
        // Each row's widget is 37 pixels high.
        EXPECT_EQ(menu->actionGeometry(action).height(), 37) << row;
        EXPECT_EQ(item->findChild<QLabel*>("levelNumber")->text(), QString::number(row + 1));
        EXPECT_EQ(item->findChild<QLabel*>("levelLabel")->text(), "Level");
    }
    const QString five = qobject_cast<QWidgetAction*>(menu->actions().at(4))->defaultWidget()->findChild<QLabel*>("levelHint")->toolTip();
    // Level 5's hint tooltip has two parts separated by a single <br/>.
    EXPECT_EQ(five.split(QStringLiteral("<br/>")).size(), 2);
    menu->hide();
    // The highlight follows the level each time.
    module.GetLevelsManager()->SetLevel(1);
    menu->popup(QPoint(10, 10));
    EXPECT_EQ(menu->activeAction()->data().toInt(), 1);
    menu->hide();
}

// A screen reader reads each row as a menu item "N Level" with what the level brings, as plain
// text, as its description; the highlighted row reads focused and its press action chooses it.
TEST_F(LevelChangeTest, MenuRowsReadWhatTheirLevelBrings)
{
    LoadResponder(R"({"listeners": []})");
    MainGui::MainToolBar* bar = window->GetMainTabPage()->EnsureToolBar();
    module.GetLevelsManager()->SetLevel(2);
    QMenu* menu = bar->LevelMenu();
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(10, 10));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 5);
    const QString descriptions[] = {
        "Level 1 contains the bare essentials introducing you to trading forex.",
        "Level 2 will introduce you to line studies, additional timeframes, and a news feed.",
        "Level 3 will present you with additional chart types and analytical tools.",
        "Level 4 will enable all advanced functionalities, including indicators and further time intervals.",
        "You get the opportunity to use customizable multicomponent interface.\n5th level is working in the test mode."};
    for (int row = 0; row < 5; ++row) {
        QAccessibleInterface* item = list->child(row);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_EQ(item->role(), QAccessible::MenuItem) << row;
        EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("%1 Level").arg(row + 1)) << row;
        EXPECT_EQ(item->text(QAccessible::Description), descriptions[row]) << row;
        // Level 2 is set, so only row index 1 reads as focused.
        EXPECT_EQ(item->state().focused, row == 1) << row;
        EXPECT_EQ(item->parent(), list) << row;
        EXPECT_EQ(list->indexOfChild(item), row) << row;
        // The accessible rectangle is the action's geometry moved into global coordinates.
        EXPECT_EQ(item->rect(), menu->actionGeometry(menu->actions().at(row)).translated(menu->mapToGlobal(QPoint(0, 0))));
    }
    // Pressed, the row is chosen from the menu as a click chooses it.
    QSignalSpy chosen(menu, &QMenu::triggered);
    ASSERT_NE(list->child(2)->actionInterface(), nullptr);
    // Pressing through the accessible action must emit QMenu::triggered once, with that row's
    // action.
    list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].value<QAction*>(), menu->actions().at(2));
    menu->hide();
}

TEST_F(LevelChangeTest, MenuChoicesThroughTheActionHandler)
{
    LoadResponder(R"({"listeners": []})");
    MainGui::MainToolBar* bar = window->GetMainTabPage()->EnsureToolBar();
    QMenu* menu = bar->LevelMenu();
    // Choosing emits the button's triggered signal with the row's action, as a click on the menu
    // row does.
    auto choose = [&](int level) { emit bar->LevelButton()->triggered(menu->actions().at(level - 1)); };
    struct Case {
        bool gameMode;
        int from, chosen;
        bool accept;
        QStringList forms;
        int after;
    };
    const Case cases[] = {
        {true, 2, 2, true, {"message"}, 2},  // game mode: the current level too
        {true, 2, 4, true, {"message"}, 2},
        {true, 2, 5, true, {"message"}, 2},
        {false, 2, 2, true, {}, 2},          // the current level does nothing
        {false, 2, 5, false, {"alpha"}, 2},  // level 5 rejected: nothing changes
        {false, 2, 5, true, {"alpha"}, 5},
        {false, 2, 3, true, {}, 3},
    };
    for (const Case& c : cases) {
        // The cases use 1001 while gameMode is set and 1002 otherwise.
        module.OnGameModeEvent(c.gameMode ? 1001 : 1002);
        module.GetLevelsManager()->SetLevel(c.from);
        acceptConfirmation = c.accept;
        shown = {};
        // The log length before the choice shows whether the choice started a poll.
        const QStringList logBefore = PollLog();
        choose(c.chosen);
        EXPECT_EQ(shown.forms, c.forms) << c.gameMode << " " << c.chosen;
        EXPECT_EQ(Level(), c.after) << c.gameMode << " " << c.chosen;
        // Nothing is polled unless a change was started.
        EXPECT_EQ(PollLog().size() > logBefore.size(), c.after != c.from) << c.chosen;
    }
    // Game mode is left off at the end of the test.
    module.OnGameModeEvent(1002);
}

TEST_F(LevelChangeTest, RequestMessageAndLoginEnterTheProcedure)
{
    LoadResponder(R"({"listeners": [11], "levels": {"4": {"check": [{"status": 2, "text": "No"}]}}})");
    module.GetLevelsManager()->SetLevel(1);
    // The requested level travels in the first argument. Level 4 is refused by its check, so an
    // error form appears and the level stays 1.
    EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_REQUEST_LEVEL, 4, 0), 0);
    EXPECT_EQ(shown.forms, QStringList({"error:No"}));
    EXPECT_EQ(Level(), 1);
    // Level 3 has no entry in the JSON, and the change to it is applied.
    EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_REQUEST_LEVEL, 3, 0), 0);
    EXPECT_EQ(Level(), 3);
}

// ---- the forms --------------------------------------------------------------------------------

TEST_F(LevelChangeTest, LevelDownFormNamesTheLevelAndAnswersToKeys)
{
    // The hook is cleared so building the probe answers nothing. Each case below installs its own
    // hook.
    Gui::setModalHook({});
    Gui::FormConfirmToLevelDown probe(module.Host(), 2);
    QQmlContext* context = probe.RootContext();
    EXPECT_EQ(context->contextProperty("approveText").toString(), "Delete formations and switch to level 2");
    const QString message = context->contextProperty("message").toString();
    // downMessage names the level twice, so "level 2" occurs twice.
    EXPECT_EQ(message.count(QStringLiteral("level 2")), 2) << message.toStdString();
    EXPECT_EQ(context->contextProperty("cancelText").toString(), "Cancel");
    EXPECT_EQ(context->contextProperty("warning").toString(), "Warning");
    ASSERT_NE(probe.rootObject(), nullptr) << "the form's QML loads";

    struct Case {
        std::function<Gui::BaseQmlForm*()> make;
        Qt::Key key;
        int result;
    };
    // execFormDialog returns 1 when a confirmation goes ahead and 0 when it is cancelled. The
    // error dialog returns 0 for both keys.
    const Case cases[] = {
        {[this] { return new Gui::FormConfirmToLevelDown(module.Host(), 2); }, Qt::Key_Return, 1},
        {[this] { return new Gui::FormConfirmToLevelDown(module.Host(), 2); }, Qt::Key_Enter, 1},
        {[this] { return new Gui::FormConfirmToLevelDown(module.Host(), 2); }, Qt::Key_Escape, 0},
        {[this] { return new Gui::FormConfirmLevel5Alpha(module.Host()); }, Qt::Key_Return, 1},
        {[this] { return new Gui::FormConfirmLevel5Alpha(module.Host()); }, Qt::Key_Escape, 0},
        {[] { return new Gui::FormLevelErrorDialog(nullptr); }, Qt::Key_Return, 0},
        {[] { return new Gui::FormLevelErrorDialog(nullptr); }, Qt::Key_Escape, 0},
    };
    for (const Case& c : cases) {
        bool answered = false;
        bool fellBack = false;
        Gui::setModalHook([&](Gui::QmlFormDialog& dialog) {
            // The guard lets the fallback timer see whether the dialog still exists when it fires.
            QPointer<Gui::QmlFormDialog> guard(&dialog);
            // Should the key not end the form, the test still does.
            QTimer::singleShot(3000, [guard, &fellBack] {
                if (guard) {
                    fellBack = true;
                    guard->done(-1);
                }
            });
            // Focus is moved down to the QML root item so the key press reaches the form's key
            // handling.
            dialog.activateWindow();
            dialog.Form()->setFocus();
            if (QQuickItem* root = dialog.Form()->rootObject())
                root->forceActiveFocus();
            QTest::keyClick(dialog.Form(), c.key);
            answered = true;
        });
        Gui::QmlFormDialog dialog(window, c.make());
        // c.key is printed on failure to tell the rows apart.
        EXPECT_EQ(Gui::execFormDialog(dialog), c.result) << c.key;
        EXPECT_TRUE(answered);
        EXPECT_FALSE(fellBack) << c.key;
    }
    Gui::setModalHook({});
}

TEST_F(LevelChangeTest, ErrorMessagesJoinWithoutATrailingBreak)
{
    // Empty input gives an empty string, one message comes back unchanged, and separators go only
    // between messages, with duplicates kept.
    const std::pair<QStringList, QString> cases[] = {
        {{}, ""},
        {{"A"}, "A"},
        {{"A", "B", "A"}, "A<br><br>B<br><br>A"},
    };
    for (const auto& [messages, joined] : cases)
        EXPECT_EQ(Gui::BaseLevelErrorForm::JoinMessages(messages), joined);
}

} // namespace
