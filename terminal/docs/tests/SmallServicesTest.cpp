// Module information and the small services of the core, at the bus.
#include "DocsFixture.h"
#include "TestCore.h"
#include "common_data/platform/Links.h"

#include <QFileInfo>

namespace {

using SmallServices = CoreTest;

TEST_F(SmallServices, AnswerTable)
{
    // These setters fix what the table below expects for the time offset and branch flag.
    core->SetLocalUtcOffset(-18000);
    core->SetBranchFlag(true);
    struct Case {
        int id;
        bool nullFirst;
        int result;
        int32_t value; // written into the int the first parameter points to
    };
    const Case cases[] = {
        {MSG_GET_MODULE_COUNT, false, 0, 1},      // no module loaded: the core itself
        {MSG_GET_MODULE_COUNT, true, 1, -1},
        {MSG_GET_SERVER_TIME_OFFSET, false, 0, -18000},
        {MSG_GET_SERVER_TIME_OFFSET, true, 1, -1},
        {MSG_GET_BRANCH_FLAG, false, 0, 1},
        {MSG_GET_BRANCH_FLAG, true, 1, -1},
        {MSG_IS_TRANSPORT_CONFIG_MISSING, false, 0, 1},
        {MSG_IS_TRANSPORT_CONFIG_MISSING, true, 1, -1},
        {MSG_GET_UNDO_LIMIT, false, 0, 127},
        {MSG_GET_UNDO_LIMIT, true, 0, -1},
        {MSG_UNDO_GET_COUNT, false, 0, 0},
        {MSG_RESERVED_ACCEPTED, false, 0, -1},
        {MSG_RESERVED_REFUSED_A, false, 1, -1},
        {MSG_RESERVED_REFUSED_B, false, 1, -1},
        {MSG_RESERVED_REFUSED_C, false, 1, -1},
        {MSG_RESERVED_REFUSED_D, false, 1, -1},
        {MSG_RESERVED_REFUSED_E, false, 1, -1},
        {MSG_GET_CURRENT_DIR, true, 1, -1},
        {MSG_GET_MODULE_INFOS, true, 1, -1},
        {MSG_TEXT_TO_NUMBERS, true, 1, -1},
        {MSG_CREATE_XP_STYLE, true, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.nullFirst ? " null" : ""));
        int32_t value = -1;
        const intptr_t first = c.nullFirst ? 0 : reinterpret_cast<intptr_t>(&value);
        // IDs from MSG_RESERVED_ACCEPTED to MSG_RESERVED_REFUSED_E get the pointer in both
        // parameters. This relies on those IDs following one another.
        if (c.id >= MSG_RESERVED_ACCEPTED && c.id <= MSG_RESERVED_REFUSED_E)
            EXPECT_EQ(Send(c.id, first, first), c.result);
        else
            EXPECT_EQ(Send(c.id, first), c.result);
        // A value left at -1 means the service wrote nothing.
        EXPECT_EQ(value, c.value);
    }
    // The transport probe keeps its first answer.
    QFile(core->GetFolder(2) + QStringLiteral("/transport.cfg")).open(QIODevice::WriteOnly);
    int32_t missing = -1;
    Send(MSG_IS_TRANSPORT_CONFIG_MISSING, &missing);
    EXPECT_EQ(missing, 1);
}

TEST_F(SmallServices, CurrentDirIsTheUserFolderCutToTheBuffer)
{
    char buffer[1024];
    // Filling with 'x' means the comparison only passes if the service writes a terminator.
    std::memset(buffer, 'x', sizeof(buffer));
    ASSERT_EQ(Send(MSG_GET_CURRENT_DIR, buffer), 0);
    // The text equals core->GetFolder(152).
    EXPECT_EQ(QString::fromLocal8Bit(buffer), core->GetFolder(152));
}

TEST_F(SmallServices, ModuleInformationHasTheCoreFirstAndStaysInTheBuffer)
{
    ASSERT_EQ(core->Modules().LoadModule(QStringLiteral(QUILL_DOCS_FIXTURE_DIR "/libDocsOwner.so"), nullptr), MODULE_LOADED);
    int32_t count = 0;
    ASSERT_EQ(Send(MSG_GET_MODULE_COUNT, &count), 0);
    // With one module loaded, the count is 2: the core plus the module.
    ASSERT_EQ(count, 2);
    std::vector<ModuleInfo> infos(3);
    // The 0x11 fill shows any slot the service writes past the given count.
    std::memset(static_cast<void*>(infos.data()), 0x11, infos.size() * sizeof(ModuleInfo));
    // The capacity given is the count (2), so the third slot must stay untouched.
    ModuleInfoBuffer buffer {infos.data(), count};
    ASSERT_EQ(Send(MSG_GET_MODULE_INFOS, &buffer), 0);
    EXPECT_STREQ(infos[0].m_code, "DiZo.Core");
    EXPECT_STREQ(infos[0].m_description, "Core");
    EXPECT_EQ(+infos[0].m_versionMajor, 2);
    EXPECT_EQ(+infos[0].m_versionMinor, 5);
    EXPECT_EQ(+infos[0].m_versionRevision, 5);
    EXPECT_EQ(+infos[0].m_interfaceVersion, 2);
    EXPECT_EQ(+infos[0].m_build, 103);
    EXPECT_STREQ(infos[1].m_code, "Test.DocsOwner");
    EXPECT_EQ(infos[2].m_code[0], 0x11); // one slot more than modules, no further

    // A buffer sized before a module was loaded is not overrun.
    std::vector<ModuleInfo> one(1);
    ModuleInfoBuffer small {one.data(), 1};
    // Capacity 1 with two modules answers 0, so the answer is cut to the buffer. Capacity 0 is
    // refused with 1.
    ASSERT_EQ(Send(MSG_GET_MODULE_INFOS, &small), 0);
    ModuleInfoBuffer empty {one.data(), 0};
    EXPECT_EQ(Send(MSG_GET_MODULE_INFOS, &empty), 1);

    // 3187: the version of a module file from its information block.
    const QString path = QStringLiteral(QUILL_DOCS_FIXTURE_DIR "/libDocsOwner.so");
    // The request is a pointer to a word holding the address of the path's UTF-16 text.
    intptr_t word = reinterpret_cast<intptr_t>(path.utf16());
    FileVersionNumbers numbers {-1, -1, -1, -1};
    EXPECT_EQ(Send(MSG_TEXT_TO_NUMBERS, &word, reinterpret_cast<intptr_t>(&numbers)), 0);
    EXPECT_EQ(+numbers.major, 2);
    EXPECT_EQ(+numbers.middle, 5);
    EXPECT_EQ(+numbers.minor, 5);
    EXPECT_EQ(+numbers.build, 7);
    const QString missing = Path("nothing.so");
    word = reinterpret_cast<intptr_t>(missing.utf16());
    // A missing module file answers 1.
    EXPECT_EQ(Send(MSG_TEXT_TO_NUMBERS, &word, reinterpret_cast<intptr_t>(&numbers)), 1);
    // Unloading leaves the core alone for later tests.
    core->UnloadModules();
}

TEST_F(SmallServices, UserDirsEqualToTheCurrentFoldersComeBackEmpty)
{
    auto current = std::make_unique<UserDirsRecord>();
    auto first = std::make_unique<UserDirsRecord>();
    std::memset(current.get(), 0, sizeof(UserDirsRecord));
    // The zeroed current record is filled with the folders in use, for example desktops from
    // core->GetFolder(5).
    ASSERT_EQ(Send(MSG_SET_USER_DIRS, first.get(), reinterpret_cast<intptr_t>(current.get())), 0);
    EXPECT_EQ(QString::fromUtf16(current->desktops), core->GetFolder(5));
    std::memcpy(first.get(), current.get(), sizeof(UserDirsRecord));
    copyQStringToUtf16Bounded(first->temp2, 1024, QStringLiteral("/elsewhere"));
    // The second call sends the current folders back with only temp2 changed. Fields equal to the
    // folders in use come back empty; the changed field is kept.
    ASSERT_EQ(Send(MSG_SET_USER_DIRS, first.get(), reinterpret_cast<intptr_t>(current.get())), 0);
    for (const char16_t* field : {first->desktops, first->language, first->strategy, first->templates, first->data, first->temp})
        EXPECT_EQ(field[0], 0);
    EXPECT_EQ(QString::fromUtf16(first->temp2), QStringLiteral("/elsewhere"));
}

TEST_F(SmallServices, HelpOpensOnlyPagesInsideTheHelpFolder)
{
    const QString help = core->GetFolder(9);
    ASSERT_TRUE(QDir().mkpath(help + QStringLiteral("/sub")));
    QFile(help + QStringLiteral("/sub/page.htm")).open(QIODevice::WriteOnly);
    std::vector<QUrl> opened;
    // The opener is replaced by a recorder that returns true, so nothing is launched. The old one
    // is restored at the end.
    const LinkOpener previous = setLinkOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const QUrl index = QUrl::fromLocalFile(help + QStringLiteral("/index.htm"));
    struct Case {
        const char16_t* topic;
        QUrl expected; // empty: nothing opens
    };
    // A null, empty or unknown topic opens the index; x.htm has no file in the help folder. An
    // existing page inside the folder opens itself. Paths that leave the folder, absolute or file
    // paths, and script links open nothing. Web and mail links are passed through as given.
    const Case cases[] = {
        {nullptr, index},
        {u"", index},
        {u"x.htm", index},
        {u"sub/page.htm", QUrl::fromLocalFile(help + QStringLiteral("/sub/page.htm"))},
        {u"../../etc/passwd", QUrl()},
        {u"sub\\..\\..\\secret", QUrl()},
        {u"/etc/passwd", QUrl()},
        {u"file:///etc/passwd", QUrl()},
        {u"javascript:alert(1)", QUrl()},
        {u"https://example.com/help.htm", QUrl(QStringLiteral("https://example.com/help.htm"))},
        {u"mailto:help@example.com", QUrl(QStringLiteral("mailto:help@example.com"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic ? QString::fromUtf16(c.topic).toStdString() : std::string("null"));
        opened.clear();
        // The answer is 0 even when nothing opens, so only the recorded list tells the cases
        // apart.
        EXPECT_EQ(Send(MSG_OPEN_HELP, reinterpret_cast<intptr_t>(c.topic)), 0);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.expected);
        }
    }
    setLinkOpener(previous);
}

} // namespace
