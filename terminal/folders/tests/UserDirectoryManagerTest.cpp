/*
 * Tests the user folder setup against a shipped tree under a temporary prefix and a temporary home
 * folder. SetUp lays out shipped desktops and etc folders with files that should and should not be
 * copied. The tests run a manager from createUserDirectoryManager or built directly, then check
 * what lands under the home's .Velmora folder. They also check that a prepared folder is not
 * prepared again and that user edits survive.
 */
#include "terminal/folders/UserDirectoryManager.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using namespace Core;

namespace {

class UserDirectoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        prefix = dir.path() + "/opt";
        base = dir.path() + "/home";
        QDir().mkpath(base);
        desktops = prefix + "/share/apps/Velmora/desktops";
        settings = prefix + "/share/apps/Velmora/etc";
        // Top-level desk files, one of them hidden, plus one in a subfolder that the copy skips.
        writeTestFile(desktops + "/trading.dsk", "desk");
        writeTestFile(desktops + "/.hidden.dsk", "hidden");
        writeTestFile(desktops + "/sub/nested.dsk", "nested");
        // The first eight names are copied. e.txt, noext, uppercase F.XML and other.cfg stay
        // behind, so extensions match case-sensitively and only the four named cfg files qualify.
        for (const char* name : {"a.rdd", "b.rsd", "c.mxm", "d.xml", "localize.cfg", "transport.cfg", "download.cfg",
                                 "kestrin.cfg", "e.txt", "noext", "F.XML", "other.cfg"})
            writeTestFile(settings + "/" + name, name);
    }

    QTemporaryDir dir;
    QString prefix, base, desktops, settings;
};

TEST_F(UserDirectoryManagerTest, FirstStartCopiesTheShippedFilesOnce)
{
    auto manager = createUserDirectoryManager(prefix, base);
    // On this platform the factory gives the Unix manager.
    ASSERT_TRUE(dynamic_cast<CUnixUserDirectoryManager*>(manager.get()));
    EXPECT_TRUE(manager->Run());
    const QString hidden = base + "/.Velmora";
    EXPECT_EQ(manager->HiddenSettingsFolder(), hidden + "/etc");
    EXPECT_EQ(readTestFile(hidden + "/desktops/trading.dsk"), "desk");
    EXPECT_EQ(readTestFile(hidden + "/desktops/.hidden.dsk"), "hidden");
    EXPECT_FALSE(QFileInfo::exists(hidden + "/desktops/sub"));
    for (const char* name : {"a.rdd", "b.rsd", "c.mxm", "d.xml", "localize.cfg", "transport.cfg", "download.cfg", "kestrin.cfg"})
        EXPECT_EQ(readTestFile(hidden + "/etc/" + name), name);
    for (const char* name : {"e.txt", "noext", "F.XML", "other.cfg"})
        EXPECT_FALSE(QFileInfo::exists(hidden + "/etc/" + name)) << name;

    // A second start with a new manager finds the folder prepared and returns false.
    EXPECT_FALSE(createUserDirectoryManager(prefix, base)->Run());
}

TEST_F(UserDirectoryManagerTest, AUserEditedCopySurvivesLaterStarts)
{
    QFile::remove(settings + "/transport.cfg"); // never prepared: every start runs again
    CUnixUserDirectoryManager manager(prefix, base);
    EXPECT_TRUE(manager.Run());
    writeTestFile(base + "/.Velmora/etc/d.xml", "mine");
    writeTestFile(base + "/.Velmora/desktops/trading.dsk", "my desk");
    QFile::remove(base + "/.Velmora/etc/a.rdd");
    // The second run copies only what is missing: edited files stay, and the removed a.rdd comes
    // back.
    EXPECT_TRUE(manager.Run());
    EXPECT_EQ(readTestFile(base + "/.Velmora/etc/d.xml"), "mine");
    EXPECT_EQ(readTestFile(base + "/.Velmora/desktops/trading.dsk"), "my desk");
    EXPECT_EQ(readTestFile(base + "/.Velmora/etc/a.rdd"), "a.rdd");
}

TEST_F(UserDirectoryManagerTest, CopyFileCopiesWholeFilesOrNothing)
{
    // A varying byte pattern, so a copy cut short or out of order would not compare equal.
    QByteArray big(250000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    writeTestFile(dir.path() + "/big.bin", big);
    EXPECT_TRUE(CUnixUserDirectoryManager::CopyFile(dir.path() + "/big.bin", dir.path() + "/copy.bin"));
    EXPECT_EQ(readTestFile(dir.path() + "/copy.bin"), big);

    writeTestFile(dir.path() + "/empty.bin", QByteArray());
    EXPECT_TRUE(CUnixUserDirectoryManager::CopyFile(dir.path() + "/empty.bin", dir.path() + "/copy.bin"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/copy.bin"));
    EXPECT_EQ(QFileInfo(dir.path() + "/copy.bin").size(), 0);

    writeTestFile(dir.path() + "/keep.bin", "keep");
    // A missing source or a destination in a missing folder returns false, and the existing
    // keep.bin is untouched.
    EXPECT_FALSE(CUnixUserDirectoryManager::CopyFile(dir.path() + "/missing.bin", dir.path() + "/keep.bin"));
    EXPECT_FALSE(CUnixUserDirectoryManager::CopyFile(dir.path() + "/big.bin", dir.path() + "/no/such/folder/x.bin"));
    EXPECT_EQ(readTestFile(dir.path() + "/keep.bin"), "keep");
}

TEST_F(UserDirectoryManagerTest, OtherSystemsChangeNothing)
{
    CWindowsUserDirectoryManager windows(prefix, base);
    CMacUserDirectoryManager mac(prefix, base);
    // Both return false and create no .Velmora folder.
    EXPECT_FALSE(windows.Run());
    EXPECT_FALSE(mac.Run());
    EXPECT_FALSE(QFileInfo::exists(base + "/.Velmora"));
}

} // namespace
