// The default configuration built from the module files of the program folder.
#include "terminal/core/ConfigList.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

void copyFixture(const char* fixture, const QString& folder, const QString& name)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_FIXTURE_DIR "/lib%1.so").arg(QLatin1String(fixture)), folder + QLatin1Char('/') + name));
}

TEST(DefaultConfiguration, TakesTheCheckedModuleFilesOfTheProgramFolder)
{
    QTemporaryDir program;
    copyFixture("FixtureA", program.path(), QStringLiteral("libzeta.so"));
    copyFixture("FixtureB", program.path(), QStringLiteral("libBrisolt.so")); // an allowlisted name
    copyFixture("FixtureVersion7", program.path(), QStringLiteral("libversion7.so"));
    copyFixture("FixtureNoReceive", program.path(), QStringLiteral("libnoreceive.so"));
    copyFixture("FixtureA", program.path(), QStringLiteral("TestBrisolt.dll"));
    copyFixture("FixtureA", program.path(), QStringLiteral("libalpha.so"));
    QFile text(program.path() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));

    CConfigList list([&](int id) { return id == 50 ? program.path() + QStringLiteral("/Config") : program.path(); });
    CListConfigItem* active = list.SelectActive();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->Name(), QStringLiteral("QuillmarTerminal"));
    EXPECT_EQ(active->Title(), QStringLiteral("Velmora"));
    EXPECT_EQ(active->FilePath(), program.path() + QStringLiteral("/Config/QuillmarTerminal.xml"));
    EXPECT_EQ(active->Major(), 2);
    EXPECT_EQ(list.DefaultName(), QStringLiteral("QuillmarTerminal"));
    // The catalogue rows, then the allowed files, then the others in name order; refused files
    // are left out.
    QStringList names;
    int firstModule = -1;
    for (int i = 0; i < active->Count(); ++i) {
        if (active->At(i)->Type() != CONFIG_ITEM_MODULE)
            continue;
        if (firstModule < 0)
            firstModule = i;
        names << active->At(i)->FileName();
    }
    EXPECT_EQ(names, (QStringList {QStringLiteral("libBrisolt.so"), QStringLiteral("libalpha.so"), QStringLiteral("libzeta.so")}));
    ASSERT_GE(firstModule, 0);
    for (int i = firstModule; i < active->Count(); ++i)
        EXPECT_EQ(active->At(i)->Type(), CONFIG_ITEM_MODULE);
    const CConfigItem* first = active->At(firstModule);
    EXPECT_EQ(first->Type(), CONFIG_ITEM_MODULE);
    EXPECT_EQ(first->Digest().size(), 32);
    EXPECT_STREQ(first->Info().m_code, "Test.FixtureB");
    // The checked library travels with the entry to the loader.
    ModuleList modules;
    EXPECT_EQ(modules.LoadModule(first->ModulePath(), active->At(firstModule)), MODULE_LOADED);
}

TEST(DefaultConfiguration, AnEmptyProgramFolderGivesAConfigurationWithoutModules)
{
    QTemporaryDir program;
    CConfigList list([&](int) { return program.path(); });
    CListConfigItem* active = list.SelectActive();
    ASSERT_TRUE(active);
    for (int i = 0; i < active->Count(); ++i)
        EXPECT_NE(active->At(i)->Type(), CONFIG_ITEM_MODULE) << active->At(i)->FileName().toStdString();
}

} // namespace
