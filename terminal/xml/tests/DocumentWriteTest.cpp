/*
 * Checks how a Document and writeDocumentFile put a tree on disk. It covers the exact byte layout
 * and escaping, the use and removal of the backup named by backupNameFor, and skipping a write
 * when the file already holds the same bytes. It also checks that failed saves keep the old file
 * whole, and that the setters and the writer both refuse names no reader accepts. A decoded name
 * that cannot be written keeps its read form, so that a reopened file can be saved again.
 */
#include "terminal/xml/Document.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace xml;

namespace {

class DocumentWrite : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(DocumentWrite, SmallDocumentHasExactBytes)
{
    const QString file = path("MainCfg.mxm");
    {
        // Attribute b is set before a and child Item is created before Empty, yet the expected
        // text has both pairs in name order.
        Document doc(file, 1);
        Node* root = doc.FindChild(nullptr, "Root", 0);
        doc.SetAttribute(root, "b", "two words");
        doc.SetAttribute(root, "a", "1");
        Node* item = doc.FindChild(root, "Item", 1);
        doc.SetAttribute(item, "x", "<&>");
        doc.FindChild(item, "Leaf", 1);
        doc.FindChild(root, "Empty", 1);
        doc.SetModified();
        ASSERT_TRUE(doc.Save());
        EXPECT_FALSE(doc.IsModified());
    }
    // A space in a value is written as &amp;nbsp;, and <&> as character references. An element
    // without children still gets separate start and end lines.
    EXPECT_EQ(readBytes(file).toStdString(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                          "<?quillmar subst=\"1.0\"?>\n"
                                          "<Root\n"
                                          "  a=\"1\"\n"
                                          "  b=\"two&amp;nbsp;words\">\n"
                                          "  <Empty>\n"
                                          "  </Empty>\n"
                                          "  <Item\n"
                                          "    x=\"&lt;&amp;&gt;\">\n"
                                          "    <Leaf>\n"
                                          "    </Leaf>\n"
                                          "  </Item>\n"
                                          "</Root>\n"));
}

// A backup left from earlier must be gone after the save, leaving only the document.
TEST_F(DocumentWrite, SavingReplacesTheFileAndRemovesTheBackup)
{
    const QString file = path("MainCfg.mxm");
    writeBytes(file, "old content");
    writeBytes(path("MainCfg.bak"), "stale backup");
    {
        Document doc(file, 1);
        doc.FindChild(nullptr, "Root", 0);
        doc.SetModified();
        ASSERT_TRUE(doc.Save()) << doc.LastError().toStdString();
    }
    EXPECT_TRUE(readBytes(file).startsWith("<?xml"));
    EXPECT_EQ(otherFiles(dir.path(), {"MainCfg.mxm"}), QStringList());
}

TEST_F(DocumentWrite, FileNamedLikeItsBackupIsSavedWithoutOne)
{
    // backupNameFor maps state.bak to itself, so this save must work without any backup file and
    // leave a single file.
    const QString file = path("state.bak");
    writeBytes(file, "old");
    Document doc(file, 1);
    doc.FindChild(nullptr, "Root", 0);
    doc.SetModified();
    ASSERT_TRUE(doc.Save());
    EXPECT_TRUE(readBytes(file).startsWith("<?xml"));
    EXPECT_EQ(otherFiles(dir.path(), {"state.bak"}), QStringList());
}

TEST(BackupName, ReplacesTheLastThreeCharacters)
{
    EXPECT_EQ(backupNameFor("MainCfg.mxm"), "MainCfg.bak");
    EXPECT_EQ(backupNameFor("state.rdd"), "state.bak");
    // Three characters are cut from the end and "bak" is added. "config" becomes "con" plus "bak",
    // and a name shorter than three characters, such as "ab", just gets "bak" appended.
    EXPECT_EQ(backupNameFor("config"), "conbak");
    EXPECT_EQ(backupNameFor("ab"), "abbak");
    EXPECT_EQ(backupNameFor(".xfiles"), ".xfibak");
}

// The backup slot is taken by a folder that cannot be removed: the save must fail and keep the
// old file whole under its own name.
// A save of the bytes the file already holds leaves the file itself alone (the same inode: nothing
// was written and renamed over it), yet drops a stale backup; other bytes, or an owner-only save
// over a file others may read, still write.
TEST_F(DocumentWrite, UnchangedBytesAreNotWrittenAgain)
{
    // Gives the file's inode number, or 0 when stat fails. A changed inode shows the file was
    // replaced.
    auto inode = [](const QString& file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const QString file = path("MainCfg.mxm");
    const QByteArray bytes("<?xml version=\"1.0\"?>\n<Root/>\n");
    ASSERT_TRUE(writeDocumentFile(file, bytes, true, Common::FileAccess::Default, nullptr));
    const ino_t first = inode(file);
    writeBytes(path("MainCfg.bak"), "stale backup");
    // Writing the same bytes again must keep the inode, but it still removes the stale backup.
    ASSERT_TRUE(writeDocumentFile(file, bytes, true, Common::FileAccess::Default, nullptr));
    EXPECT_EQ(inode(file), first);
    EXPECT_FALSE(QFile::exists(path("MainCfg.bak")));

    struct Case {
        const char* what;
        QByteArray bytes;
        Common::FileAccess access;
        QFileDevice::Permissions before;
    };
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther;
    // The second case has the same length, so only a comparison of the contents can tell it from
    // the file on disk. The third writes identical bytes and must still rewrite, so that group and
    // other lose read access.
    for (const Case& c : {Case {"other bytes", bytes + "<!-- more -->\n", Common::FileAccess::Default, shared},
                          Case {"same length, other bytes", QByteArray(bytes).replace("Root", "Tree"), Common::FileAccess::Default, shared},
                          Case {"owner-only over a shared file", bytes, Common::FileAccess::OwnerOnly, shared}}) {
        // Each case starts from the original bytes with the given permissions.
        writeBytes(file, bytes);
        ASSERT_TRUE(QFile::setPermissions(file, c.before));
        const ino_t before = inode(file);
        ASSERT_TRUE(writeDocumentFile(file, c.bytes, true, c.access, nullptr)) << c.what;
        EXPECT_NE(inode(file), before) << c.what;
        EXPECT_EQ(readBytes(file), c.bytes) << c.what;
        if (c.access == Common::FileAccess::OwnerOnly) {
            EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions())
                << c.what;
        }
    }
}

TEST_F(DocumentWrite, FailedSaveKeepsTheOldFile)
{
    const QString file = path("MainCfg.mxm");
    writeBytes(file, "precious");
    // A folder with content sits where the backup has to go and cannot be removed, so the save
    // must fail.
    ASSERT_TRUE(QDir(dir.path()).mkpath("MainCfg.bak/inside"));
    {
        Document doc(file, 1);
        doc.FindChild(nullptr, "Root", 0);
        doc.SetModified();
        EXPECT_FALSE(doc.Save());
        EXPECT_FALSE(doc.LastError().isEmpty());
        // A failed save leaves the document marked modified.
        EXPECT_TRUE(doc.IsModified());
        doc.DetachRoot();
    }
    EXPECT_EQ(readBytes(file), QByteArray("precious"));
    EXPECT_EQ(otherFiles(dir.path(), {"MainCfg.mxm"}), QStringList());
}

TEST_F(DocumentWrite, SaveIntoAFolderThatCannotExistFails)
{
    writeBytes(path("plain"), "a file, not a folder");
    // The parent path is a regular file, so the folder cannot be created. That file must keep its
    // bytes.
    Document doc(path("plain") + "/doc.xml", 1);
    doc.FindChild(nullptr, "Root", 0);
    doc.SetModified();
    EXPECT_FALSE(doc.Save());
    doc.DetachRoot();
    EXPECT_EQ(readBytes(path("plain")), QByteArray("a file, not a folder"));
}

TEST_F(DocumentWrite, NothingIsWrittenWithoutChangesRootOrPath)
{
    const QString file = path("x.xml");
    {
        // The root exists but nothing was marked modified, so closing writes nothing.
        Document doc(file, 1);
        doc.FindChild(nullptr, "Root", 0); // not modified
    }
    {
        // The document is marked modified but has no root, so again nothing is written.
        Document doc(file, 1);
        doc.SetModified(); // no root
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    // A document without a path has nowhere to write, and its Save still reports success.
    Document memory(QString(), 1);
    memory.FindChild(nullptr, "Root", 0);
    memory.SetModified();
    EXPECT_TRUE(memory.Save());
}

TEST_F(DocumentWrite, ControlCharactersAreWrittenAsSpaces)
{
    const QString file = path("ctl.xml");
    {
        Document doc(file, 1);
        Node* root = doc.FindChild(nullptr, "Root", 0);
        doc.SetAttribute(root, "v", QString("a") + QChar(1) + "b");
        doc.SetModified();
        ASSERT_TRUE(doc.Save());
    }
    Document doc(file);
    ASSERT_NE(doc.Root(), nullptr);
    // Because the byte was written as a space, the file reads back without a repair and is not
    // marked modified.
    EXPECT_FALSE(doc.IsModified()); // readable as written, no repair needed
    EXPECT_EQ(doc.Root()->FindAttribute("v")->value, "a b");
}

TEST_F(DocumentWrite, MultiplicationSignNamesSurviveSaving)
{
    const QString file = path("signs.xml");
    {
        Document doc(file, 1);
        Node* root = doc.FindChild(nullptr, "Root", 0);
        // × is accepted by the setter, since its encoded form is a writable name.
        doc.SetAttribute(doc.FindChild(root, QString::fromUtf8("a×b"), 0), "v", "1");
        doc.SetModified();
        ASSERT_TRUE(doc.Save());
    }
    Document doc(file);
    ASSERT_NE(doc.Root(), nullptr);
    // The reader keeps names in V2's encoded form, so the lookup encodes the name the same way.
    Node* child = doc.Root()->FindChild(doc.DocumentProtector()->EncodeName(QString::fromUtf8("a×b")));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->FindAttribute("v")->value, "1");
}

// The writer is the last guard: a name that reached the tree without the setters' check (set on
// the node directly) fails the save instead of being written, and the old file stays.
TEST_F(DocumentWrite, WriterRefusesNamesNoReaderAccepts)
{
    const QString file = path("guard.xml");
    writeBytes(file, "precious");
    // The three names are one with a leading digit, one with a control character, and an empty
    // one.
    for (const QString& name : {QStringLiteral("1Item"), QStringLiteral("It\x01" "em"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        Document doc(file, 1);
        Node* root = doc.FindChild(nullptr, "Root", 0);
        // SetName goes past the setters' checks, so only the writer can catch these names.
        doc.FindChild(root, "Child", 1)->SetName(name);
        doc.SetModified();
        EXPECT_FALSE(doc.Save());
        EXPECT_FALSE(doc.LastError().isEmpty());
        EXPECT_EQ(doc.SerializeToMemory(), 4) << "the memory form must be the rootless one";
        doc.DetachRoot();
        EXPECT_EQ(readBytes(file), QByteArray("precious"));
    }
    Document doc(file, 1);
    Node* root = doc.FindChild(nullptr, "Root", 0);
    // The setters check names themselves. An attribute name with a space is refused, and FindChild
    // gives null for 1Item without adding a child.
    EXPECT_FALSE(doc.SetAttribute(root, "two words", "v"));
    EXPECT_EQ(root->AttributeCount(), 0);
    EXPECT_EQ(doc.FindChild(root, "1Item", 0), nullptr);
    EXPECT_EQ(root->ChildCount(), 0);
    doc.DetachRoot();
}

// A name whose codes decode to a character no name may hold keeps the form it was read in, so
// that the document can be saved again.
TEST_F(DocumentWrite, DecodedNamesThatCouldNotBeWrittenKeepTheirReadForm)
{
    const QString file = path("codes.xml");
    // The instruction has no subst="1.0", so names are read with V1. A_10_B decodes to a name the
    // writer cannot take back, and the read form is kept instead.
    writeBytes(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?quillmar?>\n<Root>\n  <A_10_B\n    x=\"1\">\n  </A_10_B>\n</Root>\n");
    {
        Document doc(file);
        ASSERT_NE(doc.Root(), nullptr);
        ASSERT_NE(doc.Root()->FindChild("A_10_B"), nullptr);
        doc.SetModified();
        ASSERT_TRUE(doc.Save()) << doc.LastError().toStdString();
    }
    Document again(file);
    ASSERT_NE(again.Root(), nullptr);
    // After saving and reading again, the child is still found under its read form.
    EXPECT_NE(again.Root()->FindChild("A_10_B"), nullptr);
    again.DetachRoot();
}
