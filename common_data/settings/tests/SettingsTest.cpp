/*
 * Tests the settings classes from start to finish. A CSettingsIO owns an XML document that it
 * opens from a file or parses from a string. CSettings handles taken from that document (the root,
 * its children, copies of either) read and write attributes as typed values. Each test exercises
 * one path and checks the result both in memory and on disk: opening or creating files, finding or
 * creating children, converting typed values to text and back, saving directly or on destruction,
 * and refusing broken or hostile XML. File tests use a fixture that supplies a fresh temporary
 * folder, and the other tests work on documents held in memory.
 */
#include "common_data/settings/Settings.h"
#include "common_data/settings/SettingsXml.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

using Common::CSettings;
using Common::CSettingsIO;
using namespace settings_test;

// Static storage means this object is built before main runs the tests and destroyed after them,
// so it brackets every document created below.
static Common::XercesInit xercesInit;

namespace {

// Each test gets its own temporary folder, which is removed with the fixture, so file tests never
// see each other's files.
class SettingsFiles : public ::testing::Test {
protected:
    // The name may contain subfolders that do not exist yet, for example "a/b/settings.xml".
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// These are the exact bytes that a new document with root "File" saves to: the declaration, the
// empty root and a final newline. Both explicit saves and the file that CreateMissing writes are
// compared against them.
const QByteArray kEmptyFileDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<File/>\n";

} // namespace

// A document built with DoNotCreate still holds the empty root named in its constructor, and
// SaveAs writes that root out in full.
TEST_F(SettingsFiles, NewDocumentSavesDeclarationAndEmptyRoot)
{
    CSettingsIO doc(CSettings::DoNotCreate, "File");
    ASSERT_TRUE(doc.SaveAs(path("new.xml")));
    EXPECT_EQ(readAll(path("new.xml")), kEmptyFileDocument);
}

// The folders a and b do not exist yet. CreateMissing makes both of them and writes the empty
// document at once.
TEST_F(SettingsFiles, OpenMissingFileUnderCreateMissingCreatesFolderAndFile)
{
    const QString file = path("a/b/settings.xml");
    {
        CSettingsIO doc(CSettings::CreateMissing, "File");
        EXPECT_TRUE(doc.Open(file));
        EXPECT_FALSE(doc.IsNull());
        EXPECT_EQ(doc.Name(), "File");
        // Writing the new file counts as a save, so the document is not modified right after Open.
        EXPECT_FALSE(doc.IsModified());
    }
    EXPECT_EQ(readAll(file), kEmptyFileDocument);
}

// Under DoNotCreate, Open succeeds on a missing file but works in memory only. Neither the file
// nor its folder appears until Save, which then creates both.
TEST_F(SettingsFiles, OpenMissingFileWithoutCreateKeepsMemoryDocumentUntilSave)
{
    const QString file = path("sub/settings.xml");
    CSettingsIO doc(CSettings::DoNotCreate, "File");
    EXPECT_TRUE(doc.Open(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(path("sub")));
    EXPECT_TRUE(doc.SetValue("Key", 5));
    ASSERT_TRUE(doc.Save());
    // Reading the value back through a second document shows that Save wrote it to the file and
    // did not only keep it in memory.
    CSettingsIO back(CSettings::DoNotCreate);
    ASSERT_TRUE(back.Open(file));
    EXPECT_EQ(back.GetValue<int>("Key"), 5);
}

// Lookups replace each space in a name with an underscore, so "Address VaZ1" finds Address_VaZ1
// and "New Group" creates New_Group.
TEST_F(SettingsFiles, ChildLookupEncodesSpacesAndCreatesOnlyUnderCreateMissing)
{
    writeAll(path("s.xml"), "<File><Address_VaZ1 Port=\"1\"/></File>");
    {
        CSettingsIO doc(CSettings::CreateMissing);
        ASSERT_TRUE(doc.Open(path("s.xml")));
        CSettings found = doc.GetChild("Address VaZ1");
        EXPECT_EQ(found.GetAttribute("Port"), "1");
        // Finding an existing child leaves the document unmodified; only the child created below
        // sets the modified flag.
        EXPECT_FALSE(doc.IsModified());
        CSettings made = doc.GetChild("New Group");
        EXPECT_FALSE(made.IsNull());
        EXPECT_EQ(made.Name(), "New_Group");
        EXPECT_TRUE(doc.IsModified());
    }
    CSettingsIO reread(CSettings::DoNotCreate);
    ASSERT_TRUE(reread.Open(path("s.xml")));
    EXPECT_FALSE(reread.GetChild("New_Group").IsNull());
    EXPECT_TRUE(reread.GetChild("Missing").IsNull());
    // UseDocumentMode takes this document's DoNotCreate mode, so the missing child stays null and
    // nothing is added.
    EXPECT_TRUE(reread.GetChild("Missing", false, CSettings::UseDocumentMode).IsNull());
    EXPECT_FALSE(reread.IsModified());
}

// A recursive lookup walks depth first, so the T inside A/B comes before the later direct child T.
// A plain lookup sees only direct children and therefore finds "late".
TEST(Settings, RecursiveLookupFindsFirstInDocumentOrderAndNeverCreates)
{
    CSettingsIO doc(CSettings::CreateMissing);
    ASSERT_TRUE(doc.ParseString("<File><A><B><T n=\"deep\"/></B></A><T n=\"late\"/></File>"));
    EXPECT_EQ(doc.GetChild("T", true).GetAttribute("n"), "deep");
    EXPECT_EQ(doc.GetChild("T").GetAttribute("n"), "late");
    EXPECT_EQ(doc.GetChildByAttribute("T", "n", "late", true).GetAttribute("n"), "late");
    // A recursive lookup ignores even an explicit CreateMissing: the result is null and the
    // document stays unmodified.
    EXPECT_TRUE(doc.GetChild("Nowhere", true, CSettings::CreateMissing).IsNull());
    EXPECT_FALSE(doc.IsModified());

    // A non-recursive lookup by attribute creates both Item and its attribute under CreateMissing.
    // The attribute name gets underscores, while the value keeps its spaces.
    CSettings item = doc.GetChildByAttribute("Item", "login name", "ann smith");
    EXPECT_EQ(item.GetAttribute("login_name"), "ann smith");
    EXPECT_TRUE(doc.IsModified());
}

TEST(Settings, TypedReadsFollowTheFileFormat)
{
    CSettingsIO doc(CSettings::DoNotCreate);
    ASSERT_TRUE(doc.ParseString(
        "<File t=\"true\" one=\"1\" zero=\"0\" empty=\"\" f=\"false\" other=\"yes\" n=\"-42\" bad=\"12ab\"/>"));
    struct BoolCase { const char* key; bool expected; };
    // For bool, "true" and "1" read as true, while "0", "false" and the empty string read as
    // false. Any other text, such as "yes", reads as true, and a missing attribute gives the
    // default, false.
    for (const BoolCase& c : {BoolCase{"t", true}, {"one", true}, {"zero", false}, {"empty", false}, {"f", false},
                              {"other", true}, {"missing", false}})
        EXPECT_EQ(doc.GetValue<bool>(c.key), c.expected) << c.key;
    EXPECT_TRUE(doc.GetValue<bool>("missing", true));
    EXPECT_EQ(doc.GetValue<int>("n"), -42);
    // An attribute that is present but does not parse as a number reads as 0. The default 7
    // applies only when the key is absent.
    EXPECT_EQ(doc.GetValue<int>("bad", 7), 0);
    EXPECT_EQ(doc.GetValue<int>("missing", 7), 7);
    EXPECT_EQ(doc.GetValue<QString>("missing"), QString());
    // A string literal passed as the default gives a string result without the type being named.
    EXPECT_EQ(doc.GetValue("missing", "dflt"), "dflt");
}

// Every value is turned into attribute text, saved to a string and parsed back, so its text form
// must survive XML escaping.
TEST(Settings, TypedValuesRoundTripThroughText)
{
    CSettingsIO doc(CSettings::DoNotCreate);
    EXPECT_TRUE(doc.SetValue("b", true));
    EXPECT_TRUE(doc.SetValue("i", -17));
    // This value is 2^53 + 1, which a double cannot hold exactly. Getting it back unchanged shows
    // that 64-bit integers are not carried through floating point.
    EXPECT_TRUE(doc.SetValue("big", qint64(9007199254740993LL)));
    // 0.1 has no exact binary form, so equality after the round trip requires the written text to
    // keep full precision.
    EXPECT_TRUE(doc.SetValue("d", 0.1));
    EXPECT_TRUE(doc.SetValue("c", QChar(0x20AC)));
    // These bytes are not valid UTF-8 and must still come back byte for byte.
    EXPECT_TRUE(doc.SetValue("bytes", QByteArray("\xE9t\xE9", 3)));
    EXPECT_TRUE(doc.SetValue("latin", "caf\xE9"));
    EXPECT_TRUE(doc.SetValue("size", QSize(3, 4)));
    EXPECT_TRUE(doc.SetValue("list", QStringList{"a", "b"}));

    EXPECT_EQ(doc.GetAttribute("b"), "true");
    EXPECT_EQ(doc.GetAttribute("i"), "-17");
    // The const char* overload reads its bytes as Latin-1, so byte E9 becomes the single character
    // whose UTF-8 form is C3 A9.
    EXPECT_EQ(doc.GetAttribute("latin"), QString::fromUtf8("caf\xC3\xA9"));
    // a type without a text form is kept as hex of its data stream
    EXPECT_EQ(doc.GetAttribute("size"), "0000000300000004");

    QString text;
    // SaveToString gives compact text without a declaration, which ParseString reads back below.
    ASSERT_TRUE(doc.SaveToString(text));
    CSettingsIO back(CSettings::DoNotCreate);
    ASSERT_TRUE(back.ParseString(text));
    EXPECT_TRUE(back.GetValue<bool>("b"));
    EXPECT_EQ(back.GetValue<int>("i"), -17);
    EXPECT_EQ(back.GetValue<qint64>("big"), 9007199254740993LL);
    EXPECT_EQ(back.GetValue<double>("d"), 0.1);
    EXPECT_EQ(back.GetValue<QChar>("c"), QChar(0x20AC));
    EXPECT_EQ(back.GetValue<QByteArray>("bytes"), QByteArray("\xE9t\xE9", 3));
    EXPECT_EQ(back.GetValue<QSize>("size"), QSize(3, 4));
    EXPECT_EQ(back.GetValue<QStringList>("list"), (QStringList{"a", "b"}));
    EXPECT_EQ(back.GetValue<double>("missing", 2.5), 2.5);
}

// The default is returned in every mode but is written only under CreateMissing. Once a value is
// stored, later calls return it and ignore any new default.
TEST(Settings, GetValueOrCreateWritesDefaultOnlyUnderCreateMissing)
{
    CSettingsIO doc(CSettings::DoNotCreate);
    EXPECT_EQ(doc.GetValueOrCreate("x", 3), 3);
    EXPECT_FALSE(doc.HasAttribute("x"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetValueOrCreate("x", 3, CSettings::CreateMissing), 3);
    EXPECT_EQ(doc.GetAttribute("x"), "3");
    EXPECT_TRUE(doc.IsModified());
    // "3" is already stored, so the default 9 is ignored.
    EXPECT_EQ(doc.GetValueOrCreate("x", 9, CSettings::CreateMissing), 3);
    EXPECT_EQ(doc.GetValueOrCreate("name", "Ann", CSettings::CreateMissing), "Ann");
    EXPECT_EQ(doc.GetAttribute("name"), "Ann");
}

// A SetValue on a child that was found leaves the file unchanged when the document is destroyed.
// Creating B through a lookup makes the destructor save the whole document.
TEST_F(SettingsFiles, DestructionSavesOnlyAfterALookupCreatedSomething)
{
    const QByteArray original = "<File><A v=\"1\"/></File>";
    writeAll(path("s.xml"), original);
    {
        CSettingsIO doc(CSettings::CreateMissing);
        ASSERT_TRUE(doc.Open(path("s.xml")));
        doc.GetChild("A").SetValue("v", 2);
    }
    EXPECT_EQ(readAll(path("s.xml")), original);
    {
        CSettingsIO doc(CSettings::CreateMissing);
        ASSERT_TRUE(doc.Open(path("s.xml")));
        // The result is discarded on purpose: the lookup alone creates B and triggers the save.
        doc.GetChild("B");
    }
    CSettingsIO back(CSettings::DoNotCreate);
    ASSERT_TRUE(back.Open(path("s.xml")));
    EXPECT_FALSE(back.GetChild("B").IsNull());
}

// Each input must fail to open: an unclosed element, an empty file, three bytes with no element, a
// duplicated attribute and plain text. Even under CreateMissing nothing may rewrite the file.
TEST_F(SettingsFiles, MalformedFileStaysByteIdentical)
{
    for (const QByteArray& broken : {QByteArray("<File><A v=\"1\"></File>"), QByteArray(""), QByteArray("\xEF\xBB\xBF"),
                                     QByteArray("<File a=\"1\" a=\"2\"/>"), QByteArray("just text")}) {
        writeAll(path("bad.xml"), broken);
        {
            CSettingsIO doc(CSettings::CreateMissing);
            EXPECT_FALSE(doc.Open(path("bad.xml")));
            // A failed Open leaves a null document. Lookups then give null, GetValueOrCreate
            // returns its default without writing, and both SetValue and Save fail.
            EXPECT_TRUE(doc.IsNull());
            EXPECT_TRUE(doc.GetChild("X").IsNull());
            EXPECT_EQ(doc.GetValueOrCreate("k", 4), 4);
            EXPECT_FALSE(doc.SetValue("k", 5));
            EXPECT_FALSE(doc.Save());
        }
        // This check runs after the document's destructor, so a save on destruction would also
        // show up here.
        EXPECT_EQ(readAll(path("bad.xml")), broken) << broken.constData();
    }
}

// SaveAs must leave existing files intact when it cannot write.
TEST_F(SettingsFiles, FailedSaveReturnsFalseAndKeepsTheOldFile)
{
    const QByteArray original = "<File><Keep me=\"yes\"/></File>";
    writeAll(path("blocker"), original);
    CSettingsIO doc(CSettings::DoNotCreate);
    doc.SetValue("a", 1);
    // the target's folder is a regular file
    EXPECT_FALSE(doc.SaveAs(path("blocker/settings.xml")));
    // The file that stands in the way of the target folder keeps its contents.
    EXPECT_EQ(readAll(path("blocker")), original);

    // the write itself fails half-way: the existing file is untouched
    writeAll(path("s.xml"), original);
    // A value of 4096 characters makes the saved file larger than the 1024-byte limit below, so
    // the write fails part way through.
    CSettingsIO big(CSettings::DoNotCreate);
    big.SetValue("data", QString(4096, QLatin1Char('x')));
    {
        // The limit is lifted when this scope ends, before the checks run.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(big.SaveAs(path("s.xml")));
    }
    EXPECT_EQ(readAll(path("s.xml")), original);
    // Only blocker and s.xml remain, so the failed save left no partial or temporary file in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// Iteration yields elements only; the text node and the comment between them are skipped.
TEST(Settings, IterationVisitsEveryChildInDocumentOrder)
{
    CSettingsIO doc(CSettings::DoNotCreate);
    ASSERT_TRUE(doc.ParseString("<File><a/>text<b/><!-- c --><a x=\"1\"/></File>"));
    QStringList names;
    // The loop stops at End or at a null element, whichever comes first.
    for (auto it = doc.Begin(); it != doc.End() && !it->IsNull(); ++it)
        names << it->Name();
    EXPECT_EQ(names, (QStringList{"a", "b", "a"}));
    // Iterating a default-constructed, null handle gives a null element straight away.
    EXPECT_TRUE(CSettings().Begin()->IsNull());
}

// A CSettings is a handle, so copies and assignments refer to the same element and a change made
// through one shows through all.
TEST(Settings, HandlesShareTheElement)
{
    CSettingsIO doc(CSettings::DoNotCreate);
    CSettings a = doc.AddChild("A");
    CSettings b = a;
    b.SetAttribute("k", "v");
    EXPECT_EQ(a.GetAttribute("k"), "v");
    CSettings c;
    EXPECT_TRUE(c.IsNull());
    c = b;
    EXPECT_EQ(c.GetAttribute("k"), "v");
    // A child's parent is the root, named "File", and the root's own parent is null.
    EXPECT_EQ(c.Parent().Name(), "File");
    EXPECT_TRUE(doc.Parent().IsNull());
}

// Invalid XML names and values holding control characters are refused without changing the
// document.
TEST(SettingsXml, ElementOperationsRefuseWhatXmlCannotHold)
{
    CSettingsIO doc(CSettings::DoNotCreate);
    CSettings root = doc;
    EXPECT_TRUE(root.AddChild("1bad").IsNull());
    EXPECT_FALSE(root.SetAttribute("a<b", "x"));
    EXPECT_FALSE(root.SetAttribute("ok", QString("bell\x07")));
    // Leading, trailing and doubled spaces in a value come back unchanged.
    EXPECT_TRUE(root.SetAttribute("spaced", "  two  spaces "));
    EXPECT_EQ(root.GetAttribute("spaced"), "  two  spaces ");
    // Only "spaced" was stored; the refused attributes left nothing behind.
    EXPECT_EQ(root.AttributeCount(), 1);
    // An index that is negative or past the end gives an empty string.
    EXPECT_EQ(root.AttributeValueAt(-1), "");
    EXPECT_EQ(root.AttributeValueAt(1), "");
    EXPECT_TRUE(root.FirstChild().IsNull());

    root.AddChild("R").SetAttribute("n", "1");
    root.AddChild("R").SetAttribute("n", "2");
    // RemoveChild removes only the first matching child, so the R with n=2 remains.
    EXPECT_TRUE(root.RemoveChild("R"));
    EXPECT_EQ(root.GetChild("R").GetAttribute("n"), "2");
    EXPECT_TRUE(root.RemoveChild("R"));
    // With no R left, the removal reports false.
    EXPECT_FALSE(root.RemoveChild("R"));
    EXPECT_TRUE(root.RemoveAttribute("spaced"));
    // Removing an attribute that is already gone still reports true, unlike RemoveChild.
    EXPECT_TRUE(root.RemoveAttribute("spaced"));
    EXPECT_EQ(root.AttributeCount(), 0);
}

// These calls use the private implementation directly. Each navigation call returns a new object,
// which the test owns through a unique_ptr.
TEST(SettingsXml, SiblingSearches)
{
    Common::Private::CSettingsIOXml doc;
    ASSERT_TRUE(doc.ParseString("<File><i n=\"1\"/><j/><i n=\"2\"/><i n=\"3\"/></File>"));
    std::unique_ptr<Common::Private::CSettingsImpl> root(doc.Root());
    // The count covers all four elements below the root, whatever their names.
    EXPECT_EQ(root->DescendantCount(), 4);
    std::unique_ptr<Common::Private::CSettingsImpl> first(root->FirstChild());
    // The search skips the i with n=2 and stops at n=3.
    std::unique_ptr<Common::Private::CSettingsImpl> third(first->NextSiblingByAttribute("i", "n", "3"));
    EXPECT_EQ(third->GetAttribute("n"), "3");
    EXPECT_EQ(std::unique_ptr<Common::Private::CSettingsImpl>(third->PrevSibling("i"))->GetAttribute("n"), "2");
    EXPECT_EQ(std::unique_ptr<Common::Private::CSettingsImpl>(third->PrevSiblingByAttribute("i", "n", "1"))->GetAttribute("n"), "1");
    // Next moves to the following sibling whatever its name, while NextSibling("i") skips j.
    EXPECT_EQ(std::unique_ptr<Common::Private::CSettingsImpl>(first->Next())->Name(), "j");
    EXPECT_EQ(std::unique_ptr<Common::Private::CSettingsImpl>(first->NextSibling("i"))->GetAttribute("n"), "2");
    // Prev returns an object rather than a null pointer, and that object reports IsNull.
    EXPECT_TRUE(std::unique_ptr<Common::Private::CSettingsImpl>(first->Prev())->IsNull());
}

// The document declares an external entity that points at a local file. The saved text must never
// contain that file's contents. The results of Open and SaveToString are not checked, so refusing
// the whole document also passes.
TEST(SettingsXml, ParserLoadsNoExternalEntities)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("secret.txt"), "TOPSECRET");
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE File [<!ENTITY x SYSTEM \"file://%1\">]>"
                                       "<File><A>&x;</A></File>")
                            .arg(dir.filePath("secret.txt"));
    writeAll(dir.filePath("doc.xml"), xml.toUtf8());
    CSettingsIO doc(CSettings::DoNotCreate);
    doc.Open(dir.filePath("doc.xml"));
    QString text;
    doc.SaveToString(text);
    EXPECT_FALSE(text.contains("TOPSECRET"));
}

// ParseString works on text that is already decoded, so the declared encoding is ignored and the
// character outside Latin-1 survives. SaveToString writes no declaration and adds no whitespace.
TEST(Settings, StringParseIgnoresDeclaredEncodingAndSavesCompact)
{
    CSettingsIO doc(CSettings::DoNotCreate);
    ASSERT_TRUE(doc.ParseString(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><File n=\"\xE2\x82\xAC\"><c/></File>")));
    EXPECT_EQ(doc.GetAttribute("n"), QString(QChar(0x20AC)));
    QString out;
    ASSERT_TRUE(doc.SaveToString(out));
    EXPECT_EQ(out, QString::fromUtf8("<File n=\"\xE2\x82\xAC\"><c/></File>"));
    // A failed parse discards the earlier document and leaves it null, and saving a null document
    // fails.
    EXPECT_FALSE(doc.ParseString("<File>"));
    EXPECT_TRUE(doc.IsNull());
    EXPECT_FALSE(doc.SaveToString(out));
}

// Qt's list readers reserve as many elements as the stream's count says before reading any: a
// damaged count in a file must give the default, not a request for gigabytes.
TEST(Settings, DamagedListCountsReadAsTheDefault)
{
    // Each attribute holds the hex of a data stream whose count is damaged or whose data is cut
    // short.
    CSettingsIO doc(CSettings::DoNotCreate);
    const QString variantOfList = QStringLiteral("0000000b00") + QStringLiteral("aaaaaaaa");    // QStringList in a variant
    const QString nested = QStringLiteral("0000000900") + QStringLiteral("00000001") +          // variant list of one
                           QStringLiteral("0000000b00") + QStringLiteral("7fffffff");           // string list
    // Twenty hex characters read as an empty list, not as the supplied default {"x"}.
    ASSERT_TRUE(doc.SetAttribute("list", QString(20, QLatin1Char('a'))));
    ASSERT_TRUE(doc.SetAttribute("variant", variantOfList));
    ASSERT_TRUE(doc.SetAttribute("nested", nested));
    ASSERT_TRUE(doc.SetAttribute("map", QStringLiteral("0000000800") + QStringLiteral("00000001") +
                                            QStringLiteral("00000002") + QStringLiteral("0061") + nested));
    ASSERT_TRUE(doc.SetAttribute("truncated", QStringLiteral("0000000900") + QStringLiteral("00000001") +
                                             QStringLiteral("0000000900") + QStringLiteral("00000001")));
    EXPECT_EQ(doc.GetValue<QStringList>("list", QStringList{"x"}), QStringList());
    EXPECT_EQ(doc.GetValue<QList<QStringList>>("list"), QList<QStringList>());
    // For QVariant reads, an invalid variant marks the failure.
    EXPECT_FALSE(doc.GetValue<QVariant>("variant").isValid());
    EXPECT_FALSE(doc.GetValue<QVariant>("nested").isValid());
    EXPECT_FALSE(doc.GetValue<QVariant>("map").isValid());
    EXPECT_FALSE(doc.GetValue<QVariant>("truncated").isValid());

    // well-formed values still read, nested ones too
    const QVariantMap map{{"a", QStringList{"x", "y"}}, {"b", QVariantList{1, QSize(2, 3), QString("z")}}};
    // A map that holds a string list, a variant list and a size still round-trips, so the count
    // checks refuse only damaged data.
    ASSERT_TRUE(doc.SetValue("good", QVariant(map)));
    ASSERT_TRUE(doc.SetValue("lists", QList<QStringList>{{"a"}, {"b", "c"}}));
    EXPECT_EQ(doc.GetValue<QVariant>("good"), QVariant(map));
    EXPECT_EQ(doc.GetValue<QList<QStringList>>("lists"), (QList<QStringList>{{"a"}, {"b", "c"}}));
}

// The recursive lookup walks without recursion: a tree built in memory may be nested however deep.
TEST(SettingsXml, RecursiveLookupSurvivesDeepTrees)
{
    // The loop builds 200000 nested elements in memory, far deeper than the parser accepts in the
    // next test.
    CSettingsIO doc(CSettings::DoNotCreate);
    CSettings node = doc;
    for (int i = 0; i < 200000; ++i)
        node = node.AddChild("a");
    node.AddChild("b").SetAttribute("n", "deep");
    doc.AddChild("c");
    // The recursive lookup reaches the bottom of the deep branch.
    EXPECT_EQ(doc.GetChild("b", true).GetAttribute("n"), "deep");
    EXPECT_EQ(doc.GetChildByAttribute("b", "n", "deep", true).Name(), "b");
    // c is a direct child added after the deep branch, so a depth-first walk reaches it only after
    // the whole branch.
    EXPECT_EQ(doc.GetChild("c", true).Name(), "c"); // after the whole deep branch, in document order
    EXPECT_TRUE(doc.GetChild("missing", true).IsNull());
    // A plain lookup sees only direct children, and c is not one of a's children.
    EXPECT_TRUE(doc.GetChild("a").GetChild("c").IsNull()); // a plain lookup stays among the children
}

// The reader slows down with the square of the nesting and the writer recurses: a document nested
// deeper than any settings file is refused quickly, like any other unreadable document.
TEST(SettingsXml, DocumentsNestedTooDeepAreRefused)
{
    // Builds a File root containing the given number of nested a elements around a single b.
    const auto nestedDocument = [](int depth) {
        return QStringLiteral("<File>") + QStringLiteral("<a>").repeated(depth) + QStringLiteral("<b n=\"1\"/>") +
               QStringLiteral("</a>").repeated(depth) + QStringLiteral("</File>");
    };
    CSettingsIO doc(CSettings::DoNotCreate);
    // 200 levels parse and 300 are refused, so the limit lies between the two.
    ASSERT_TRUE(doc.ParseString(nestedDocument(200)));
    EXPECT_EQ(doc.GetChild("b", true).GetAttribute("n"), "1");
    EXPECT_FALSE(doc.ParseString(nestedDocument(300)));
    EXPECT_TRUE(doc.IsNull());
    // ParseBytes takes raw bytes. A document nested 200000 deep must be refused quickly, and the
    // document is then left null.
    EXPECT_FALSE(doc.ParseBytes(nestedDocument(200000).toUtf8())); // once took minutes
    EXPECT_TRUE(doc.IsNull());
}
