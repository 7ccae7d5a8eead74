// libQuorvex.so in the real core: its folder 161 below a temporary HOME, the dealing stand-in for
// logins, and FixtureA listening to "Message state changed" so that the tests see every notice.
#pragma once

#include "StoreSupport.h"

#include "terminal/docs/tests/TestCore.h"
#include "common_data/WrapperMessages.h"
#include "quorvex/QuorvexMessages.h"
#include "stand_ins/StandInMessages.h"
#include "common_data/tests/support/TestFiles.h"

#include <QDirIterator>

#include <vector>

// What FixtureA was told, copied during the delivery.
inline std::vector<Announcement>& heardNotices()
{
    static std::vector<Announcement> notices;
    return notices;
}

// How often FixtureA heard "New message event" 3012 (when a test makes it listen).
inline int& heardNewMessages()
{
    static int count = 0;
    return count;
}

inline void recordFixtureMessage(const char*, intptr_t, int id, intptr_t first, intptr_t second)
{
    if (id != MSG_EVENT_NOTIFY || !first)
        return;
    const auto* event = reinterpret_cast<const FXEvent*>(first);
    if (std::strcmp(event->name, NEW_MESSAGE_EVENT_NAME) == 0 && event->code == 3012)
        ++heardNewMessages();
    if (std::strcmp(event->name, MESSAGE_STATE_EVENT_NAME) != 0 || !event->data)
        return;
    const auto* notice = reinterpret_cast<const MessageStateNotice*>(event->data);
    Announcement a {event->code, notice->kind, {}, notice->showPopup};
    if (notice->kind == 0 && notice->items)
        a.ids.push_back(reinterpret_cast<const MsgStoreMessage*>(notice->items)->id);
    else if (notice->items)
        a.ids.assign(reinterpret_cast<const int32_t*>(notice->items),
                     reinterpret_cast<const int32_t*>(notice->items) + notice->count);
    heardNotices().push_back(a);
}

class QuorvexCoreTest : public CoreTest {
public:
    void SetUp() override
    {
        // The module's shared code registers Qt types that point into the library; once it is
        // unloaded they dangle, so a process loads it once. ctest runs every case in a process of
        // its own; a direct run of several cases runs the first and skips the others.
        static int loads = 0;
        if (loads++ > 0)
            GTEST_SKIP() << "libQuorvex.so is loaded once per process: run this case alone (ctest does)";
        // HOME is the temporary folder that also holds the core's folders.
        ASSERT_TRUE(tmp.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", tmp.path().toUtf8());
        CoreTest::SetUp();
        heardNotices().clear();
        heardNewMessages() = 0;
        for (const char* path : {QUILL_DEALING_LIBRARY, QUILL_QUORVEX_LIBRARY, QUILL_FIXTURE_A_LIBRARY})
            ASSERT_EQ(core->Modules().LoadModule(QString::fromUtf8(path), nullptr), MODULE_LOADED) << path;
        for (const char* path : extraModules)
            ASSERT_EQ(core->Modules().LoadModule(QString::fromUtf8(path), nullptr), MODULE_LOADED) << path;
        core->InitializeModules(coreModuleCallback);
        core->RegisterModuleComponents(0, nullptr);
        core->StartModules(0, nullptr);
        dealing = Find(bus::DEALING_INTERFACE, QUILLMAR_PROVIDER, bus::DEALING_NAME);
        store = Find(Msg::STORE_INTERFACE, Msg::STORE_PROVIDER, Msg::STORE_NAME);
        listener = Find("TESTCOMP", QUILLMAR_PROVIDER, "FixtureA");
        ASSERT_NE(dealing, 0);
        ASSERT_NE(store, 0);
        ASSERT_NE(listener, 0);
        for (int i = 0; i < core->Modules().Count(); ++i)
            core->Modules().At(i)->ReceiveMessage(0, 9001 /* FIXTURE_SET_RECORDER */,
                                                  reinterpret_cast<intptr_t>(&recordFixtureMessage), 0);
        EventListenerRecord record {};
        copyCString(record.name, sizeof(record.name), MESSAGE_STATE_EVENT_NAME);
        record.target = listener;
        record.value = 1;
        record.mask = -1;
        ASSERT_EQ(Send(MSG_REGISTER_EVENT_LISTENER, &record), 0);
        base = core->GetFolder(Quorvex::FOLDER_ACCOUNTS);
        ASSERT_TRUE(base.startsWith(tmp.path() + QLatin1Char('/'))) << base.toStdString();
    }

    void TearDown() override
    {
        if (!core)
            return;
        Stop();
        core->UnloadModules();
        CoreTest::TearDown();
        qputenv("HOME", oldHome);
    }

    void Stop()
    {
        if (stopped)
            return;
        stopped = true;
        core->StopModules();
    }

    intptr_t Find(const char* interfaceName, const char* provider, const char* name)
    {
        intptr_t handle = 0;
        ComponentQuery query {};
        copyCString(query.id.interfaceName, sizeof(query.id.interfaceName), interfaceName);
        copyCString(query.id.provider, sizeof(query.id.provider), provider);
        copyCString(query.id.name, sizeof(query.id.name), name);
        query.count = 1;
        query.handles = &handle;
        Send(MSG_FIND_COMPONENTS, &query);
        return handle;
    }

    int To(intptr_t target, int id, intptr_t first = 0, intptr_t second = 0)
    {
        return coreModuleCallback(target, id, first, second);
    }
    template <class T>
    int ToStore(int id, T* first, intptr_t second = 0)
    {
        return To(store, id, reinterpret_cast<intptr_t>(first), second);
    }

    int LogIn(const char* account) { return To(dealing, STANDIN_DEALING_LOG_IN, reinterpret_cast<intptr_t>(account)); }
    int LogOut() { return To(dealing, STANDIN_DEALING_LOG_IN, 0); }

    // Fires "New message event" 3012 with the record, as the provider or a client does.
    void Offer(MsgStoreMessage& record) { OfferPayload(reinterpret_cast<intptr_t>(&record), int32_t(sizeof(record))); }
    // The same event with any payload and payload size.
    void OfferPayload(intptr_t data, int32_t size)
    {
        EventHandleRecord handle {};
        copyCString(handle.name, sizeof(handle.name), NEW_MESSAGE_EVENT_NAME);
        Send(MSG_GET_EVENT_HANDLE, &handle);
        FXEvent event {};
        event.eventHandle = handle.handle;
        copyCString(event.name, sizeof(event.name), NEW_MESSAGE_EVENT_NAME);
        event.code = Quorvex::EVT_NEW_MESSAGE;
        event.dataSize = size;
        event.data = data;
        Send(MSG_FIRE_EVENT, handle.handle, reinterpret_cast<intptr_t>(&event));
    }

    QString At(const QString& relative) const { return base + QLatin1Char('/') + relative; }

    // Every file below the temporary folders, relative to the temporary root.
    QStringList FilesBelow(const QString& root) const
    {
        QStringList files;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // xmllint's answer to an XPath expression on the file.
    static QString XPath(const QString& file, const QString& expression) { return testsupport::xpath(file, expression); }

    // Further modules a fixture loads beside the three.
    std::vector<const char*> extraModules;
    QByteArray oldHome;
    QString base;
    intptr_t dealing = 0;
    intptr_t store = 0;
    intptr_t listener = 0;
    bool stopped = false;
};
