/*
 * Checks how a Document reads files and memory buffers, and what it then leaves on disk.
 * Current-format files must not be rewritten after an unchanged read, old-format files are
 * rewritten in the current format, and broken files keep their bytes until a save sets them aside
 * as damaged copies. Control characters are repaired, external DTDs and entities are never loaded,
 * and documents past the nesting limit are refused. Each fixture test works in its own temporary
 * directory, and otherFiles checks that no backup or temporary file is left next to the document.
 */
#include "terminal/xml/Document.h"

#include "TestFiles.h"

#include <QThread>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace xml;

namespace {

// These are the exact bytes the writer produces, so an unchanged read and close can be compared
// byte for byte. The attribute's &amp;nbsp; reads back as a space.
const QByteArray kCurrent = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<?quillmar subst=\"1.0\"?>\n"
                            "<Root\n"
                            "  a=\"x&amp;nbsp;y\">\n"
                            "  <My_32_Name\n"
                            "    b=\"2\">\n"
                            "  </My_32_Name>\n"
                            "</Root>\n";

class DocumentRead : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(DocumentRead, CurrentFormatIsReadWithV2AndNotRewrittenWhenUnchanged)
{
    const QString file = path("state.xml");
    // The modification time is moved an hour back, so that even a rewrite with identical bytes
    // would show up as a new time. The file is opened only because setFileTime needs an open
    // handle.
    writeBytes(file, kCurrent);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QDateTime before = modificationTime(file);
    {
        Document doc(file);
        ASSERT_NE(doc.Root(), nullptr);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.Root()->Name(), "Root");
        EXPECT_EQ(doc.Root()->FindAttribute("a")->value, "x y");
        Node* child = doc.Root()->FindChild("My_32_Name"); // kept encoded under V2
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->FindAttribute("b")->value, "2");
        // The document's lookup takes the decoded name "My Name" and still finds the child whose
        // name was kept encoded.
        EXPECT_EQ(doc.FindChild(doc.Root(), "My Name", 0), child);
    }
    // These checks run after the document has been destroyed, so they cover what closing does.
    EXPECT_EQ(readBytes(file), kCurrent);
    EXPECT_EQ(modificationTime(file), before);
    EXPECT_EQ(otherFiles(dir.path(), {"state.xml"}), QStringList());
}

TEST_F(DocumentRead, OldFormatIsReadAndRewrittenInTheCurrentFormat)
{
    const QString file = path("old.mxm");
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    for (int i = 0; i < 9; ++i)
        text += "<!-- filler -->\n";
    // The instruction follows nine comment lines. The file is therefore treated as old format: it
    // is read by the Qt handler and counts as modified.
    text += "<?quillmar subst=\"1.0\"?>\n"; // line 11 does not count
    text += "<Root name=\"a&amp;nbsp;b\"><EUR_47_USD v=\"1\">text</EUR_47_USD></Root>\n";
    writeBytes(file, text);
    {
        Document doc(file);
        ASSERT_NE(doc.Root(), nullptr);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.Root()->FindAttribute("name")->value, "a b");
        Node* child = doc.Root()->FindChild("EUR/USD"); // the old reader decodes names
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->FindAttribute("v")->value, "1");
        EXPECT_EQ(child->Text(), ""); // element text is not read
    }
    // After the rewrite, names and values are encoded again: "EUR/USD" goes back to EUR_47_USD and
    // "a b" to a&amp;nbsp;b. The element text is gone, because the old reader never kept it.
    EXPECT_EQ(readBytes(file), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                          "<?quillmar subst=\"1.0\"?>\n"
                                          "<Root\n"
                                          "  name=\"a&amp;nbsp;b\">\n"
                                          "  <EUR_47_USD\n"
                                          "    v=\"1\">\n"
                                          "  </EUR_47_USD>\n"
                                          "</Root>\n"));
    EXPECT_EQ(otherFiles(dir.path(), {"old.mxm"}), QStringList());
}

TEST_F(DocumentRead, BrokenOldFormatFileIsNeverWrittenBack)
{
    // The three inputs are cut off, closed with the wrong tag, and not XML at all. Each one must
    // give no root and no rewrite.
    const QByteArray broken[] = {
        "<Root a=\"1\"><Child b=\"2\"><Deeper>",          // truncated
        "<Root a=\"1\"></Wrong>",                          // mismatched
        QByteArray("\xff\xfe\x00garbage", 10),             // not XML
    };
    for (const QByteArray& text : broken) {
        const QString file = path("broken.cfg");
        writeBytes(file, text);
        {
            Document doc(file);
            EXPECT_EQ(doc.Root(), nullptr);
            EXPECT_FALSE(doc.IsModified());
        }
        EXPECT_EQ(readBytes(file), text);
        // Without a save, no damaged copy is made either.
        EXPECT_EQ(otherFiles(dir.path(), {"broken.cfg"}), QStringList());
    }
}

TEST_F(DocumentRead, UpperCaseInstructionIsCurrentFormatButKeepsV1)
{
    const QString file = path("upper.xml");
    // The target is upper case. The document is taken as current format (not modified, not
    // rewritten), but the handler's case-sensitive match leaves V1 in force, and V1 decodes the
    // root name.
    writeBytes(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?QUILLMAR subst=\"1.0\"?>\n<My_32_Root/>\n");
    Document doc(file);
    ASSERT_NE(doc.Root(), nullptr);
    EXPECT_EQ(doc.Root()->Name(), "My Root");
    EXPECT_FALSE(doc.IsModified());
    doc.DetachRoot();
}

TEST_F(DocumentRead, ControlCharacterIsRepairedAndMarksModified)
{
    const QString file = path("ctl.xml");
    QByteArray text = kCurrent;
    // The literal is split in two so that the hex escape takes only 01 and not the 3 after it.
    text.replace("b=\"2\"", "b=\"2\x01" "3\"");
    writeBytes(file, text);
    {
        Document doc(file);
        ASSERT_NE(doc.Root(), nullptr);
        EXPECT_TRUE(doc.IsModified());
        // The repaired value holds a space where the control byte was.
        EXPECT_EQ(doc.Root()->FindChild("My_32_Name")->FindAttribute("b")->value, "2 3");
        doc.DetachRoot();
    }
    QByteArray repaired = text;
    repaired.replace('\x01', ' ');
    // Only that one byte differs from the original file.
    EXPECT_EQ(readBytes(file), repaired);
    EXPECT_EQ(otherFiles(dir.path(), {"ctl.xml"}), QStringList());
}

TEST_F(DocumentRead, UnrepairableCurrentFormatFileKeepsItsBytes)
{
    const QString file = path("cut.xml");
    // Cutting the last 20 bytes leaves unclosed elements. Replacing control characters cannot help
    // with that, so the reader gives up and keeps the file as it was.
    const QByteArray text = kCurrent.left(kCurrent.size() - 20);
    writeBytes(file, text);
    {
        Document doc(file);
        EXPECT_EQ(doc.Root(), nullptr);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.LastError().isEmpty());
    }
    EXPECT_EQ(readBytes(file), text);
}

TEST_F(DocumentRead, ExternalDtdAndEntitiesAreNeverLoaded)
{
    // The DTD declares a default attribute and an external entity. Neither may reach the tree:
    // loading the DTD would add "leaked" to Root, and the entity would pull in the other file.
    writeBytes(path("evil.dtd"), "<!ATTLIST Root leaked CDATA \"yes\">\n<!ENTITY ext SYSTEM \"secret.txt\">\n");
    writeBytes(path("secret.txt"), "secret");
    const QString file = path("dtd.xml");
    writeBytes(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?quillmar subst=\"1.0\"?>\n"
                     "<!DOCTYPE Root SYSTEM \"evil.dtd\">\n<Root a=\"1\"><Child>&ext;</Child></Root>\n");
    Document doc(file);
    // The document still reads, because the DTD and the entity resolve to empty text.
    ASSERT_NE(doc.Root(), nullptr) << doc.LastError().toStdString();
    EXPECT_EQ(doc.Root()->FindAttribute("leaked"), nullptr);
    EXPECT_EQ(doc.Root()->FindAttribute("a")->value, "1");
    doc.DetachRoot();
}

TEST_F(DocumentRead, MissingFileGivesNoRootAndWritesNothing)
{
    const QString file = path("missing.xml");
    {
        Document doc(file);
        EXPECT_EQ(doc.Root(), nullptr);
        EXPECT_FALSE(doc.IsModified());
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    {
        Document doc(file);
        // With no file, FindChild on a null parent creates the root. Marking the document modified
        // makes the destructor write it with the default UTF-8 declaration.
        Node* root = doc.FindChild(nullptr, "Root", 0);
        doc.SetAttribute(root, "a", "1");
        doc.SetModified();
    }
    EXPECT_EQ(readBytes(file), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?quillmar subst=\"1.0\"?>\n"
                                          "<Root\n  a=\"1\">\n</Root>\n"));
}

TEST(DocumentLookup, ChildLookupAppendsFindsAndReplacesTheRoot)
{
    // A third argument of 1 always appends a new child. With 0 the first child of that name is
    // returned, or created if there is none.
    Document doc(QString(), 1);
    Node* root = doc.FindChild(nullptr, "Root", 0);
    EXPECT_EQ(doc.FindChild(nullptr, "Root", 0), root);
    Node* a = doc.FindChild(root, "Item", 1);
    Node* b = doc.FindChild(root, "Item", 1);
    Node* c = doc.FindChild(root, "Item", 1);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(root->FindChild("Item"), a);
    EXPECT_EQ(root->FindNext(), b);
    EXPECT_EQ(root->FindNext(), c);
    EXPECT_EQ(root->FindNext(), nullptr);
    EXPECT_EQ(doc.FindChild(root, "Item", 0), a);
    EXPECT_EQ(root->ChildCount(), 3);

    // A different name under a null parent replaces the root instead of adding a second one, after
    // which the old name can no longer be found.
    Node* other = doc.FindChild(nullptr, "Other", 0);
    EXPECT_NE(other, root);
    EXPECT_EQ(doc.Root(), other);
    EXPECT_EQ(other->ChildCount(), 0);
    EXPECT_EQ(doc.FindElement(nullptr, "Root"), nullptr);
    EXPECT_FALSE(doc.IsModified()); // creating elements does not mark the document
}

TEST(DocumentLookup, AttributesAreUniqueAndOrdered)
{
    Document doc(QString(), 1);
    Node* root = doc.FindChild(nullptr, "Root", 0);
    // The attributes live on the stack here, not in the document's pools.
    NameValue b("b", "1"), a("a", "2"), again("b", "3");
    EXPECT_TRUE(root->AddAttribute(&b));
    EXPECT_TRUE(root->AddAttribute(&a));
    // A duplicate name is refused and the first value, "1", stays.
    EXPECT_FALSE(root->AddAttribute(&again));
    ASSERT_EQ(root->AttributeCount(), 2);
    // Attributes are kept in name order: "a" comes first although it was added second.
    EXPECT_EQ(root->Attributes()[0]->name, "a");
    EXPECT_EQ(root->FindAttribute("b")->value, "1");
    root->Clear();
    EXPECT_EQ(root->AttributeCount(), 0);
    doc.DetachRoot();
}

TEST(DocumentMemory, SerialisedTextParsesBackToTheSameTree)
{
    Document doc(QString(), 1);
    Node* root = doc.FindChild(nullptr, "Snapshot", 0);
    doc.SetAttribute(root, "title", "two words & more!");
    Node* item = doc.FindChild(root, "EUR/USD", 1);
    doc.SetAttribute(item, "bid", "1.2345");
    item->SetText("not carried over");

    // The memory form is UTF-16 in the machine's byte order and ends in four zero bytes. The
    // returned size counts those bytes and equals the buffer's size.
    const int32_t size = doc.SerializeToMemory();
    const QByteArray& bytes = doc.MemoryBuffer();
    ASSERT_EQ(size, bytes.size());
    const QString start = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), 40);
    EXPECT_EQ(start, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n");
    EXPECT_EQ(bytes.right(4), QByteArray(4, '\0'));

    // The copy buffer is pre-filled with x so that a short copy would spoil the parse that
    // follows.
    QByteArray copy(size, 'x');
    doc.CopySerialized(copy.data());
    Document back(copy.constData(), copy.size());
    ASSERT_NE(back.Root(), nullptr);
    EXPECT_EQ(back.Root()->FindAttribute("title")->value, "two words & more!");
    Node* backItem = back.Root()->FindChild("EUR/USD"); // memory documents are read with V1
    ASSERT_NE(backItem, nullptr);
    EXPECT_EQ(backItem->FindAttribute("bid")->value, "1.2345");
    EXPECT_EQ(backItem->Text(), "");

    Document empty(QString(), 1);
    // A document without a root serialises to 4 bytes.
    EXPECT_EQ(empty.SerializeToMemory(), 4);
    // A null pointer and a buffer with a mismatched end tag both give no root.
    Document none(static_cast<const char*>(nullptr), int64_t(10));
    EXPECT_EQ(none.Root(), nullptr);
    Document garbage(static_cast<const char*>("<a><b></a>"), int64_t(10));
    EXPECT_EQ(garbage.Root(), nullptr);
}

namespace {

// Returns prefix followed by depth nested empty a elements; nested(2) gives <a><a></a></a>.
QByteArray nested(int depth, const QByteArray& prefix = QByteArray())
{
    QByteArray text = prefix;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

} // namespace

// Every reader refuses a document nested deeper than 256 levels as unreadable without running out
// of stack, leaves the file as it was (no repair, no rewrite at close) and says why; 256 levels
// still read.
TEST_F(DocumentRead, DocumentsNestedTooDeepAreUnreadableAndLeftAlone)
{
    const QByteArray current = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?quillmar subst=\"1.0\"?>\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        bool fromMemory;
        bool readable;
    };
    // At 20,000 levels the parse would run out of stack without the limit. 257 levels is the first
    // depth refused, and 256 is the deepest that reads. In the control-character case the depth
    // error comes before the parser reaches the comment, so no repair is tried.
    const std::vector<Case> cases = {
        {"old format, 20,000 levels", nested(20000), false, false},
        {"current format, 20,000 levels", nested(20000, current), false, false},
        {"current format, 20,000 levels, then a control character", nested(20000, current) + "<!--\x01-->", false, false},
        {"memory, 20,000 levels", nested(20000), true, false},
        {"old format, 257 levels", nested(257), false, false},
        {"current format, 257 levels", nested(257, current), false, false},
        {"old format, 256 levels", nested(256), false, true},
        {"current format, 256 levels", nested(256, current), false, true},
        {"memory, 256 levels", nested(256), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fromMemory) {
            Document doc(c.bytes.constData(), c.bytes.size());
            EXPECT_EQ(doc.Root() != nullptr, c.readable);
            if (!c.readable) {
                // The error text must name the limit, so the user is told why the file was
                // refused.
                EXPECT_TRUE(doc.LastError().contains("256")) << doc.LastError().toStdString();
            }
            continue;
        }
        const QString file = path("userDirs.cfg");
        writeBytes(file, c.bytes);
        {
            Document doc(file);
            EXPECT_EQ(doc.Root() != nullptr, c.readable);
            if (!c.readable) {
                EXPECT_FALSE(doc.IsModified());
                EXPECT_TRUE(doc.LastError().contains("256")) << doc.LastError().toStdString();
            }
        } // closing writes nothing back
        if (!c.readable) {
            EXPECT_EQ(readBytes(file), c.bytes);
            EXPECT_EQ(otherFiles(dir.path(), {"userDirs.cfg"}), QStringList());
        }
        // Removing the file lets each case start without one.
        QFile::remove(file);
    }
}

// A file that gives no document is never written over: the first save of the document that took
// its place keeps it, byte for byte, as "<name>.damaged" (or the next free "<name>.damaged.N").
TEST_F(DocumentRead, TheFirstSaveKeepsAnUnreadableFileAsDamaged)
{
    const QByteArray current = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?quillmar subst=\"1.0\"?>\n";
    // The filler is 4096 bytes from a fixed formula, so every run uses the same input.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) % 251);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"current format cut short", kCurrent.left(kCurrent.size() - 20)},
        {"old format cut short", "<GraphModuleDesktop><CQuorvex><ShowMessagePolicy><Policy Account=\"A\" Type="},
        {"binary, its repair unreadable too", garbage},
        {"current format, 20,000 levels", nested(20000, current)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("Quorvex.xml");
        writeBytes(file, c.bytes);
        {
            Document doc(file);
            // Every case must fail to read, including the empty file.
            ASSERT_EQ(doc.Root(), nullptr);
            EXPECT_TRUE(doc.IsDamaged());
            EXPECT_EQ(doc.DamagedCopy(), file + ".damaged");
            EXPECT_FALSE(doc.LastError().isEmpty());
            EXPECT_EQ(readBytes(file), c.bytes); // reading changed nothing
            ASSERT_NE(doc.FindChild(nullptr, "GraphModuleDesktop", 0), nullptr);
            doc.SetModified();
            // Only this first save of the replacement tree moves the unreadable file aside.
            ASSERT_TRUE(doc.Save()) << doc.LastError().toStdString();
            EXPECT_FALSE(doc.IsDamaged());
            // Later saves of the same document write in place.
            doc.SetModified();
            ASSERT_TRUE(doc.Save());
            doc.DetachRoot();
        }
        // The damaged copy holds the original bytes, and the file under its own name holds the new
        // tree.
        EXPECT_EQ(readBytes(file + ".damaged"), c.bytes);
        EXPECT_TRUE(readBytes(file).contains("<GraphModuleDesktop")) << readBytes(file).left(200).toStdString();
        EXPECT_EQ(otherFiles(dir.path(), {"Quorvex.xml", "Quorvex.xml.damaged"}), QStringList());
        QFile::remove(file + ".damaged");
    }

    // A name already taken by an earlier damaged file is left to it.
    const QString file = path("state.rdd");
    // Its damaged copy must take the next free name, which starts at .damaged.2 and not
    // .damaged.1.
    writeBytes(file, "<ModuleState><Grid");
    writeBytes(file + ".damaged", "earlier");
    {
        Document doc(file);
        EXPECT_EQ(doc.DamagedCopy(), file + ".damaged.2");
        doc.FindChild(nullptr, "ModuleState", 0);
        doc.SetModified();
        ASSERT_TRUE(doc.Save());
        doc.DetachRoot();
    }
    EXPECT_EQ(readBytes(file + ".damaged"), "earlier");
    EXPECT_EQ(readBytes(file + ".damaged.2"), "<ModuleState><Grid");

    // Closing without a change keeps the file where it is.
    const QString untouched = path("userdesktop.xml");
    // This document is never marked modified, so closing it must not move the file.
    writeBytes(untouched, "<Desktop");
    {
        Document doc(untouched);
        EXPECT_TRUE(doc.IsDamaged());
    }
    EXPECT_EQ(readBytes(untouched), "<Desktop");
    EXPECT_FALSE(QFileInfo::exists(untouched + ".damaged"));
}

// The new file of a document whose damaged file was set aside is as closed as that file was: an
// account's file kept to its owner (0600) does not come back open to others; a file that was open
// gets what any new file gets.
TEST_F(DocumentRead, TheFileThatReplacesADamagedOneKeepsItsOwnerOnlyAccess)
{
    // umask can only be read by setting it, so the old mask is put straight back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const auto mode = [](const QString& file) {
        struct stat st {};
        // Gives the permission bits, or -1 when the file cannot be examined.
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    struct Case {
        int before;
        int after;
    };
    // 0600 must stay 0600. 0644 must become what a newly created file gets under the current mask;
    // with a mask of 022 that is 0644 again.
    for (const Case& c : {Case {0600, 0600}, Case {0644, int(0666 & ~mask)}}) {
        SCOPED_TRACE(c.before);
        const QString file = path("Quorvex.xml");
        writeBytes(file, "<GraphModuleDesktop><CQuorvex");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(c.before)), 0);
        {
            Document doc(file);
            ASSERT_TRUE(doc.IsDamaged());
            ASSERT_NE(doc.FindChild(nullptr, "GraphModuleDesktop", 0), nullptr);
            doc.SetModified();
            ASSERT_TRUE(doc.Save()) << doc.LastError().toStdString();
            doc.DetachRoot();
        }
        // The damaged copy keeps the mode the original file had.
        EXPECT_EQ(mode(file + ".damaged"), c.before);
        EXPECT_EQ(mode(file), c.after);
        QFile::remove(file);
        QFile::remove(file + ".damaged");
    }
}
