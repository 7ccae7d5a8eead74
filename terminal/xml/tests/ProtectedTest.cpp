/*
 * Tests the encrypted form of a Document and the FileKeyList that stores one 8-byte key per
 * protected file. The Protected fixture builds a small tree, keeps its plain serialized text as
 * the expectation, and saves it with SaveProtected. The test bodies then reopen, damage or resave
 * that file using the key SaveProtected left in the fixture's buffer. An XmlKeyRecord carries the
 * address and length of such a buffer, so the Document and the list read and write keys in place.
 * FileKeyList calls answer 0 for success and 1 when nothing was done or found.
 */
#include "terminal/xml/Document.h"
#include "terminal/xml/FileKeyList.h"

#include "common_data/crypto/DesEncode.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>

using namespace xml;

namespace {

using Key = std::array<uint8_t, 8>;

// The record points at the array rather than copying it, so the array must outlive the record, and
// anything the callee writes lands in the array.
XmlKeyRecord record(Key& key)
{
    return XmlKeyRecord{reinterpret_cast<intptr_t>(key.data()), 8};
}

QByteArray treeText(Document& doc)
{
    doc.SerializeToMemory();
    return doc.MemoryBuffer();
}

class Protected : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir.filePath("secret.xml");
        Document doc(file, 1);
        Node* root = doc.FindChild(nullptr, "Accounts", 0);
        Node* account = doc.FindChild(root, "Account", 1);
        doc.SetAttribute(account, "login", "demo user");
        doc.SetAttribute(account, "password", "p&ss<word>!");
        doc.FindChild(root, "EUR/USD", 1);
        // This text is taken before the save, so it is the plain serialized form.
        expected = treeText(doc);
        // The document is marked modified because a protected save of an unchanged document writes
        // nothing, as UnchangedDocumentIsNotSavedAndKeepsTheKeyBuffer shows.
        doc.SetModified();
        auto rec = record(key);
        // After this call, key holds the key the file was saved with, and every test body opens
        // the file with it.
        ASSERT_TRUE(doc.SaveProtected(&rec)) << doc.LastError().toStdString();
    }

    QTemporaryDir dir;
    QString file;
    Key key{};
    QByteArray expected;
};

} // namespace

TEST_F(Protected, FileHoldsOnlyTheProtectedForm)
{
    const QByteArray bytes = readBytes(file);
    // The file starts like a plain one, with the declaration and processing instruction. It then
    // holds an EncryptedData element with the cipher, method and key check, but no plain text such
    // as the login.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?quillmar subst=\"1.0\"?>\n\n"
                                 "<EncryptedData>\n  <CipherData\n    CipherValue=\""));
    EXPECT_TRUE(bytes.contains("<EncryptionMethod\n    Algorithm=\"1.0\">"));
    EXPECT_TRUE(bytes.contains("<KeyData\n    KeyValue=\""));
    EXPECT_FALSE(bytes.contains("demo"));
    int answer = -1;
    // ProbeProtected answers 0 when it could check the file, and puts 1 in answer for a protected
    // one.
    EXPECT_EQ(FileKeyList::ProbeProtected(file, &answer), 0);
    EXPECT_EQ(answer, 1);
}

TEST_F(Protected, ReopensWithTheRightKeyToTheSameTree)
{
    Document doc(file);
    auto rec = record(key);
    ASSERT_TRUE(doc.OpenProtected(&rec)) << doc.LastError().toStdString();
    EXPECT_FALSE(doc.IsModified());
    // The decrypted tree must serialize to the same text as before saving, including the special
    // characters in the password.
    EXPECT_EQ(treeText(doc), expected);
    EXPECT_EQ(doc.Root()->FindChild("Account")->FindAttribute("password")->value, "p&ss<word>!");
    const QByteArray before = readBytes(file);
    doc.DetachRoot();
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(Protected, WrongKeyOrDamagedFormFailsCleanly)
{
    Key wrong = key;
    // Flipping a single bit of one key byte is enough for the open to be refused, and a refused
    // open leaves no root.
    wrong[3] ^= 0x10;
    {
        Document doc(file);
        auto rec = record(wrong);
        EXPECT_FALSE(doc.OpenProtected(&rec));
        EXPECT_EQ(doc.Root(), nullptr);
    }
    const QByteArray original = readBytes(file);
    // 13 is the length of CipherValue=", so at points at the first character of the cipher.
    const int at = original.indexOf("CipherValue=\"") + 13;
    // Each damaged form must be refused: a cipher 5 digits short, a cipher with 8 extra digits,
    // the 32 characters of the key check in upper case, and an algorithm other than 1.0. The key
    // check is therefore compared letter for letter, while the cipher digits below are read in
    // either case.
    const struct {
        const char* what;
        QByteArray text;
    } damaged[] = {
        {"cut cipher", QByteArray(original).remove(at, 5)},
        {"cipher of a different length", QByteArray(original).insert(at, "00000000")},
        {"upper-case key check", QByteArray(original).replace(original.indexOf("KeyValue=\"") + 10, 32,
                                                              original.mid(original.indexOf("KeyValue=\"") + 10, 32).toUpper())},
        {"other algorithm", QByteArray(original).replace("Algorithm=\"1.0\"", "Algorithm=\"2.0\"")},
    };
    for (const auto& d : damaged) {
        writeBytes(file, d.text);
        Document doc(file);
        auto rec = record(key);
        EXPECT_FALSE(doc.OpenProtected(&rec)) << d.what;
        EXPECT_EQ(doc.Root(), nullptr) << d.what;
    }
    // Upper-case cipher digits still decrypt.
    writeBytes(file, QByteArray(original).replace(at, 64, original.mid(at, 64).toUpper()));
    Document doc(file);
    auto rec = record(key);
    EXPECT_TRUE(doc.OpenProtected(&rec));
    doc.DetachRoot();
}

TEST_F(Protected, EverySaveMakesANewKey)
{
    Document doc(file);
    auto rec = record(key);
    ASSERT_TRUE(doc.OpenProtected(&rec));
    const Key first = key;
    const QByteArray firstFile = readBytes(file);
    doc.SetModified();
    ASSERT_TRUE(doc.SaveProtected(&rec));
    // rec still points at key, so comparing key with its copy shows that SaveProtected replaced
    // the buffer's contents.
    EXPECT_NE(key, first);
    EXPECT_NE(readBytes(file), firstFile);

    Document reopened(file);
    Key old = first;
    auto oldRec = record(old);
    EXPECT_FALSE(reopened.OpenProtected(&oldRec));
}

// With no changes, SaveProtected reports success without writing the file or touching the key
// buffer. A null record is refused even then.
TEST_F(Protected, UnchangedDocumentIsNotSavedAndKeepsTheKeyBuffer)
{
    Document doc(file);
    auto rec = record(key);
    ASSERT_TRUE(doc.OpenProtected(&rec));
    const Key before = key;
    const QByteArray bytes = readBytes(file);
    EXPECT_TRUE(doc.SaveProtected(&rec));
    EXPECT_EQ(key, before);
    EXPECT_EQ(readBytes(file), bytes);
    EXPECT_FALSE(doc.SaveProtected(nullptr));
    doc.DetachRoot();
}

TEST_F(Protected, PlainDocumentIsNotAProtectedOne)
{
    const QString plain = dir.filePath("plain.xml");
    {
        Document doc(plain, 1);
        doc.FindChild(nullptr, "Root", 0);
        doc.SetModified();
    }
    // The plain file's bytes are kept to show that the failed protected open below does not
    // rewrite it.
    const QByteArray bytes = readBytes(plain);
    int answer = -1;
    EXPECT_EQ(FileKeyList::ProbeProtected(plain, &answer), 0);
    EXPECT_EQ(answer, 0);
    // A file that does not exist is also a successful probe, with answer 0 rather than an error.
    EXPECT_EQ(FileKeyList::ProbeProtected(dir.filePath("missing.xml"), &answer), 0);
    EXPECT_EQ(answer, 0);
    Document doc(plain);
    auto rec = record(key);
    EXPECT_FALSE(doc.OpenProtected(&rec));
    EXPECT_EQ(readBytes(plain), bytes);
}

namespace {

// Each test gets an empty config folder and a FileKeyList over it. The file at ListPath does not
// exist until a CreateKey succeeds or a test writes it.
class KeyList : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.filePath("config");
        QDir().mkpath(folder);
        list = std::make_unique<FileKeyList>(folder);
    }
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<FileKeyList> list;
};

} // namespace

TEST_F(KeyList, StoresCopiesAndGivesBackTheKey)
{
    const QString source = dir.filePath("tmp.xml"), target = dir.filePath("Profile.xml");
    writeBytes(source, "protected text");
    Key key{1, 2, 3, 4, 5, 6, 7, 8};
    auto rec = record(key);
    ASSERT_EQ(list->CreateKey(source, target, &rec), 0);
    EXPECT_EQ(readBytes(target), QByteArray("protected text"));

    const QByteArray stored = readBytes(list->ListPath());
    EXPECT_TRUE(stored.contains("<FileList>"));
    // The entry name is keyListFileName(target) with spaces written as the double-escaped
    // "&nbsp;". The key's bytes never appear as plain hex.
    EXPECT_TRUE(stored.contains(("Name=\"" + keyListFileName(target) + "\"").toUtf8().replace(" ", "&amp;nbsp;")));
    EXPECT_FALSE(stored.contains("0102030405060708"));

    Key out{};
    auto outRec = record(out);
    ASSERT_EQ(list->GetKey(target, &outRec), 0);
    EXPECT_EQ(out, key);

    // A second key for the same file replaces the first.
    Key second{9, 9, 9, 9, 9, 9, 9, 9};
    auto secondRec = record(second);
    // The source here does not exist, yet the call succeeds and only replaces the stored key.
    ASSERT_EQ(list->CreateKey(dir.filePath("none.xml"), target, &secondRec), 0);
    EXPECT_EQ(readBytes(list->ListPath()).count("<FileEntry"), 1);
    ASSERT_EQ(list->GetKey(target, &outRec), 0);
    EXPECT_EQ(out, second);
}

// Doc.xml matches neither entry, so a lookup never falls back to a match that ignores case.
TEST_F(KeyList, NamesDifferingInCaseHaveTheirOwnKeys)
{
    Key a{1, 1, 1, 1, 1, 1, 1, 1}, b{2, 2, 2, 2, 2, 2, 2, 2};
    auto ra = record(a), rb = record(b);
    ASSERT_EQ(list->CreateKey(QString(), dir.filePath("doc.xml"), &ra), 0);
    ASSERT_EQ(list->CreateKey(QString(), dir.filePath("DOC.xml"), &rb), 0);
    Key out{};
    auto ro = record(out);
    ASSERT_EQ(list->GetKey(dir.filePath("doc.xml"), &ro), 0);
    EXPECT_EQ(out, a);
    ASSERT_EQ(list->GetKey(dir.filePath("DOC.xml"), &ro), 0);
    EXPECT_EQ(out, b);
    EXPECT_EQ(list->GetKey(dir.filePath("Doc.xml"), &ro), 1);
}

// A 7-byte record is refused by both calls, and a source equal to the target is refused before
// anything is copied. None of the refused calls creates the list file.
TEST_F(KeyList, RefusesBadLengthsAndCopyingAFileOntoItself)
{
    const QString target = dir.filePath("Profile.xml");
    writeBytes(target, "content");
    Key key{1, 2, 3, 4, 5, 6, 7, 8};
    XmlKeyRecord seven{reinterpret_cast<intptr_t>(key.data()), 7};
    EXPECT_EQ(list->CreateKey(target, dir.filePath("other.xml"), &seven), 1);
    EXPECT_EQ(list->GetKey(target, &seven), 1);
    EXPECT_FALSE(QFileInfo::exists(list->ListPath()));

    auto rec = record(key);
    EXPECT_EQ(list->CreateKey(target, target, &rec), 1);
    EXPECT_EQ(readBytes(target), QByteArray("content"));
    EXPECT_FALSE(QFileInfo::exists(list->ListPath()));
}

TEST_F(KeyList, RemovingDropsTheEntryAndTheFile)
{
    const QString a = dir.filePath("a.xml"), b = dir.filePath("b.xml");
    writeBytes(a, "a");
    writeBytes(b, "b");
    Key ka{1, 1, 1, 1, 1, 1, 1, 1}, kb{2, 2, 2, 2, 2, 2, 2, 2};
    auto ra = record(ka), rb = record(kb);
    ASSERT_EQ(list->CreateKey(QString(), a, &ra), 0);
    ASSERT_EQ(list->CreateKey(QString(), b, &rb), 0);

    EXPECT_EQ(list->RemoveKey(a), 0);
    EXPECT_FALSE(QFileInfo::exists(a));
    Key out{};
    auto ro = record(out);
    EXPECT_EQ(list->GetKey(a, &ro), 1);
    ASSERT_EQ(list->GetKey(b, &ro), 0);
    EXPECT_EQ(out, kb);
    // No entry and no file: the list stays as it was, the answer says nothing was deleted.
    EXPECT_EQ(list->RemoveKey(dir.filePath("never.xml")), 1);
    ASSERT_EQ(list->GetKey(b, &ro), 0);
}

// A list file that cannot be parsed makes both calls fail, and CreateKey does not overwrite it
// with a fresh list.
TEST_F(KeyList, UnreadableListIsNotReplaced)
{
    writeBytes(list->ListPath(), "<FileList><FileEntry Name=");
    Key key{1, 2, 3, 4, 5, 6, 7, 8};
    auto rec = record(key);
    EXPECT_EQ(list->CreateKey(QString(), dir.filePath("x.xml"), &rec), 1);
    EXPECT_EQ(list->GetKey(dir.filePath("x.xml"), &rec), 1);
    EXPECT_EQ(readBytes(list->ListPath()), QByteArray("<FileList><FileEntry Name="));
}

TEST(MachineKey, IsStable)
{
    uint8_t a[8], b[8];
    buildMachineKey(a, 8);
    buildMachineKey(b, 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(a), 8), QByteArray(reinterpret_cast<char*>(b), 8));
}

// Files that hold keys or protected content are readable by their owner only, and so are the
// folders they are written into, whatever the umask.
TEST(OwnerOnlyFiles, KeyListProtectedDocumentAndTheirFoldersAreClosedToOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Under umask 022, new files would get 0644 and folders 0755, and both folders start at 0755.
    // The 0600 and 0700 checked below therefore come from the writers tightening modes, including
    // on folders that already existed.
    const mode_t oldMask = ::umask(022);
    const QString keys = dir.filePath("config");
    const QString documents = dir.filePath("documents");
    ASSERT_TRUE(QDir().mkpath(keys));
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_EQ(::chmod(QFile::encodeName(keys).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(documents).constData(), 0755), 0);

    Key key {};
    XmlKeyRecord keyRecord = record(key);
    // The new subfolder does not exist yet, so SaveProtected must create it and give it 0700.
    const QString secret = documents + "/new/secret.xml";
    {
        Document doc(secret, 1);
        doc.FindChild(nullptr, "Accounts", 0);
        doc.SetModified();
        EXPECT_TRUE(doc.SaveProtected(&keyRecord)) << doc.LastError().toStdString();
        doc.DetachRoot();
    }
    writeBytes(dir.filePath("plain.xml"), "<Plain/>");
    FileKeyList list(keys);
    EXPECT_EQ(list.CreateKey(dir.filePath("plain.xml"), documents + "/copy.xml", &keyRecord), 0);
    ::umask(oldMask);

    auto mode = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    const std::vector<std::pair<QString, mode_t>> expected = {
        {keys + "/.xfiles", 0600}, {keys, 0700},
        {secret, 0600},            {documents + "/new", 0700},
        {documents + "/copy.xml", 0600}, {documents, 0700},
    };
    for (const auto& [path, wanted] : expected)
        EXPECT_EQ(mode(path), wanted) << path.toStdString();
    // The formats stay: the list is a readable document and the copy holds the source's bytes.
    EXPECT_EQ(readBytes(documents + "/copy.xml"), QByteArray("<Plain/>"));
    Key back {};
    XmlKeyRecord backRecord = record(back);
    EXPECT_EQ(list.GetKey(documents + "/copy.xml", &backRecord), 0);
    EXPECT_EQ(back, key);
}
