// The default configuration built from the module files of the program folder.
#include "terminal/core/ConfigList.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

// Copies the built fixture library lib<fixture>.so into folder under a new name; for example,
// "FixtureA" copies libFixtureA.so. A failing ASSERT_TRUE in a void helper returns only from the
// helper, so the test is marked failed but the caller goes on.
void copyFixture(const char* fixture, const QString& folder, const QString& name)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_FIXTURE_DIR "/lib%1.so").arg(QLatin1String(fixture)), folder + QLatin1Char('/') + name));
}

// Gives the 32 hex characters of the MD5 of the bytes, the form the entries' Digest is compared
// against.
QString md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// True only when the file opens and every byte is written. For an empty array, write returns 0,
// which equals the size, so an empty file still counts as written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The digest names the file at the entry's path when it is made; the file is hashed when the digest
// is first asked for, and the value is kept from then on. A copy names the same file as its source.
TEST(ConfigItemDigest, IsTheMd5OfTheFileTheEntryNamed)
{
    // Two folders hold a libm.so with different contents, so the digest shows which file was
    // hashed. empty.so gives the digest of zero bytes.
    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a");
    const QString b = dir.path() + QStringLiteral("/b");
    ASSERT_TRUE(QDir().mkpath(a));
    ASSERT_TRUE(QDir().mkpath(b));
    ASSERT_TRUE(writeFile(a + QStringLiteral("/libm.so"), "first module"));
    ASSERT_TRUE(writeFile(b + QStringLiteral("/libm.so"), "second module"));
    ASSERT_TRUE(writeFile(a + QStringLiteral("/empty.so"), ""));

    // One row per situation: name is printed on a mismatch, digest builds the entry and asks for
    // its value, and expected is an empty QString where no existing file is named.
    struct Case {
        const char* name;
        std::function<QString()> digest;
        QString expected;
    };
    // The moved cases show that SetFolder alone does not change the digest, still that of folder
    // a. Only ComputeDigest hashes the file at the current folder, b.
    const std::vector<Case> cases {
        {"file present", [&] { return CConfigItem(QStringLiteral("libm.so"), a, CONFIG_ITEM_MODULE).Digest(); },
         md5Hex("first module")},
        {"empty file", [&] { return CConfigItem(QStringLiteral("empty.so"), a, CONFIG_ITEM_MODULE).Digest(); },
         md5Hex("")},
        {"no such file", [&] { return CConfigItem(QStringLiteral("gone.so"), a, CONFIG_ITEM_MODULE).Digest(); },
         QString()},
        {"no file name", [&] { return CConfigItem(QString(), a, CONFIG_ITEM_MODULE).Digest(); }, QString()},
        {"default entry", [&] { return CConfigItem().Digest(); }, QString()},
        {"moved after it was made",
         [&] {
             // The entry names a/libm.so at construction; the folder changes before anyone has
             // asked for the digest.
             CConfigItem entry(QStringLiteral("libm.so"), a, CONFIG_ITEM_MODULE);
             entry.SetFolder(b);
             return entry.Digest();
         },
         md5Hex("first module")},
        {"moved and taken again",
         [&] {
             CConfigItem entry(QStringLiteral("libm.so"), a, CONFIG_ITEM_MODULE);
             entry.SetFolder(b);
             entry.ComputeDigest();
             return entry.Digest();
         },
         md5Hex("second module")},
        {"copy moved before anyone asked",
         [&] {
             // The copy is made before the source's digest is asked for, yet after moving it still
             // yields the file the source named.
             const CConfigItem source(QStringLiteral("libm.so"), a, CONFIG_ITEM_MODULE);
             CConfigItem copy(source);
             copy.SetFolder(b);
             return copy.Digest();
         },
         md5Hex("first module")},
        {"assigned copy",
         [&] {
             const CConfigItem source(QStringLiteral("libm.so"), b, CONFIG_ITEM_MODULE);
             // The target first names a different file; assignment replaces that with the source's
             // b/libm.so.
             CConfigItem copy(QStringLiteral("empty.so"), a, CONFIG_ITEM_MODULE);
             copy = source;
             return copy.Digest();
         },
         md5Hex("second module")},
    };
    // The lambdas capture a and b by reference, which is valid because every case runs inside this
    // test's scope.
    for (const Case& c : cases)
        EXPECT_EQ(c.digest(), c.expected) << c.name;

    // Once asked for, the digest stays what it was, in the record too.
    CConfigItem entry(QStringLiteral("libm.so"), a, CONFIG_ITEM_MODULE);
    // The first request hashes the file; rewriting it afterwards leaves the kept value unchanged.
    EXPECT_EQ(entry.Digest(), md5Hex("first module"));
    ASSERT_TRUE(writeFile(a + QStringLiteral("/libm.so"), "replaced"));
    EXPECT_EQ(entry.Digest(), md5Hex("first module"));
    // Zero-filled so the digest field ends in a NUL; FillRecord must write the kept value there,
    // and QByteArray reads it up to that NUL.
    ConfigItemRecord record {};
    entry.FillRecord(&record);
    EXPECT_EQ(QByteArray(record.digest), md5Hex("first module").toLatin1());
}

TEST(DefaultConfiguration, TakesTheCheckedModuleFilesOfTheProgramFolder)
{
    // Files that end in .so, in any letter case, are candidates. The .dll, .so.bak and .txt files
    // have other endings, and two fixtures, libversion7.so and libnoreceive.so, end in .so yet are
    // expected to be refused.
    QTemporaryDir program;
    copyFixture("FixtureA", program.path(), QStringLiteral("libzeta.so"));
    copyFixture("FixtureB", program.path(), QStringLiteral("libBrisolt.so")); // an allowlisted name
    copyFixture("FixtureVersion7", program.path(), QStringLiteral("libversion7.so"));
    copyFixture("FixtureNoReceive", program.path(), QStringLiteral("libnoreceive.so"));
    copyFixture("FixtureA", program.path(), QStringLiteral("TestBrisolt.dll"));
    copyFixture("FixtureA", program.path(), QStringLiteral("libalpha.so"));
    copyFixture("FixtureA", program.path(), QStringLiteral("libcaps.SO")); // endings in any letter case
    copyFixture("FixtureA", program.path(), QStringLiteral("libalpha.so.bak"));
    // Opening for writing creates an empty text file that must not appear among the entries.
    QFile text(program.path() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));

    // Identifier 50 maps to a Config subfolder, which is why the active entry's file path lies
    // there. Every other identifier maps to the program folder itself.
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
    // Stays -1 until the first module row is met; ASSERT_GE below fails the test if there is none.
    int firstModule = -1;
    for (int i = 0; i < active->Count(); ++i) {
        if (active->At(i)->Type() != CONFIG_ITEM_MODULE)
            continue;
        if (firstModule < 0)
            firstModule = i;
        names << active->At(i)->FileName();
    }
    // libBrisolt.so leads because its name is allowed, then alpha, caps and zeta follow in name
    // order. libcaps.SO sorts between the others whichever letter case the sort uses.
    EXPECT_EQ(names, (QStringList {QStringLiteral("libBrisolt.so"), QStringLiteral("libalpha.so"), QStringLiteral("libcaps.SO"),
                                   QStringLiteral("libzeta.so")}));
    ASSERT_GE(firstModule, 0);
    // Every row from the first module to the end is a module, so catalogue rows never follow
    // modules.
    for (int i = firstModule; i < active->Count(); ++i)
        EXPECT_EQ(active->At(i)->Type(), CONFIG_ITEM_MODULE);
    const CConfigItem* first = active->At(firstModule);
    EXPECT_EQ(first->Type(), CONFIG_ITEM_MODULE);
    // 32 characters is the hex length of an MD5, so the entry carries a digest of its file.
    EXPECT_EQ(first->Digest().size(), 32);
    // The first module is the libBrisolt.so copy of FixtureB, and its info code comes from that
    // library.
    EXPECT_STREQ(first->Info().m_code, "Test.FixtureB");
    // The checked library travels with the entry to the loader.
    ModuleList modules;
    // The entry itself is passed to the loader together with the path of the checked file.
    EXPECT_EQ(modules.LoadModule(first->ModulePath(), active->At(firstModule)), MODULE_LOADED);
}

TEST(DefaultConfiguration, AnEmptyProgramFolderGivesAConfigurationWithoutModules)
{
    QTemporaryDir program;
    // Every identifier, 50 included, maps to the empty folder, so the configuration file also
    // lands there.
    CConfigList list([&](int) { return program.path(); });
    CListConfigItem* active = list.SelectActive();
    ASSERT_TRUE(active);
    // Catalogue rows may remain; only module rows must be absent.
    for (int i = 0; i < active->Count(); ++i)
        EXPECT_NE(active->At(i)->Type(), CONFIG_ITEM_MODULE) << active->At(i)->FileName().toStdString();
}

} // namespace
