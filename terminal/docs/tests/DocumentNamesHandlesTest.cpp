// Names, handles and failures of the document service at the bus: names a file could not carry
// are refused where they are set, names travel as UTF-8, stale handles stay unknown, and a failed
// save at close reaches the core log.
#include "TestCore.h"

#include "common_data/workdata/XMLWorkData.h"

#include <QFileInfo>

namespace {

using DocumentNames = CoreTest;
using DocumentHandles = CoreTest;

// std::map keeps its keys in QString order, so the names come out sorted.
std::vector<std::string> entryNames(const std::map<QString, CXMLWorkData::Entry>& map)
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : map)
        names.push_back(name.toStdString());
    return names;
}

std::vector<std::string> entryNames(const CXMLWorkData::Children& children)
{
    std::vector<std::string> names;
    for (const auto& entry : children)
        names.push_back(entry.name.toStdString());
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Every case is set on a saved document, the document is closed and opened again: the file must
// always read back whole, with the accepted name in it and the refused one nowhere.
TEST_F(DocumentNames, NamesAFileCannotCarryAreRefusedAndEverySavedFileReadsBack)
{
    enum How { Attribute, ChildRecord, ChildLookup };
    struct Case {
        const char* what;
        How how;
        std::string name;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"attribute with a space", Attribute, "two words", false},
        {"attribute with a colon", Attribute, "a:b", false},
        {"namespace declaration", Attribute, "xmlns", false},
        {"empty attribute name", Attribute, "", false},
        {"attribute starting with a digit", Attribute, "1st", false},
        {"plain attribute", Attribute, "Colour", true},
        {"accented attribute", Attribute, "\xC3\xA9t\xC3\xA9", true},
        {"Cyrillic attribute", Attribute, "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", true},
        {"element starting with a digit", ChildLookup, "1Item", false},
        {"element with a control character", ChildLookup, "It\x01" "em", false},
        {"element starting with a full stop", ChildLookup, ".hidden", false},
        {"empty element name", ChildLookup, "", false},
        {"element with a space", ChildLookup, "two words", true},
        {"element with a slash", ChildLookup, "EUR/USD", true},
        {"element starting with a minus", ChildLookup, "-lead", true},
        {"Cyrillic element", ChildLookup, "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82", true},
        {"child record starting with a digit", ChildRecord, "1Item", false},
        {"child record with a control character", ChildRecord, "It\x01" "em", false},
        {"child record with a space", ChildRecord, "two words", true},
    };
    // Every case starts from a new file holding only Root with Keep set to 1, so the cases cannot
    // affect one another.
    const QString file = Path("names.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        {
            const intptr_t doc = Open(file, 1);
            Set(doc, Child(doc, 0, "Root"), {{"Keep", QStringLiteral("1")}});
            Close(doc);
        }
        const QByteArray before = readFile(file);
        ASSERT_FALSE(before.isEmpty());

        const intptr_t doc = Open(file);
        const intptr_t root = Child(doc, 0, "Root");
        const int entriesBefore = Count(doc, root);
        intptr_t child = 0;
        switch (c.how) {
        case Attribute:
            // A refused name refuses the whole table, so Keep stays 1 unless the name is accepted.
            Set(doc, root, {{c.name, QStringLiteral("v")}, {"Keep", QStringLiteral("2")}});
            break;
        case ChildRecord:
            // The record with 1 as its third field is a child record, so an accepted one adds a
            // second entry under Root.
            Set(doc, root, {{c.name, QStringLiteral("v"), 1}, {"Keep", QStringLiteral("2")}});
            break;
        case ChildLookup:
            // Passing 1 asks for the child to be created, so a refused name shows as a 0 handle.
            child = Child(doc, root, c.name.c_str(), 1);
            EXPECT_EQ(child != 0, c.accepted);
            if (child)
                Set(doc, child, {{"Inner", QStringLiteral("x")}});
            break;
        }
        if (!c.accepted) {
            EXPECT_EQ(Count(doc, root), entriesBefore) << "a refused name changed the document";
        }
        Close(doc);
        if (!c.accepted && c.how != ChildLookup) {
            // A refused table must leave the saved file the same, byte for byte.
            EXPECT_EQ(readFile(file), before) << "a refused table was written";
        }

        // Opened again, the file has its root and everything the accepted call set.
        const intptr_t again = Open(file);
        CXMLWorkData reread(core->Handle(), again, "Root", &coreModuleCallback);
        ASSERT_NE(reread.Node(), 0);
        const std::vector<std::string> attributes = entryNames(reread.Attributes());
        EXPECT_TRUE(contains(attributes, "Keep")) << readFile(file).constData();
        const int entries = Count(again, reread.Node());
        switch (c.how) {
        case Attribute:
            EXPECT_EQ(contains(attributes, c.name), c.accepted);
            EXPECT_EQ(reread.GetAttribute("Keep"), c.accepted ? "2" : "1");
            break;
        case ChildRecord:
            // Keep plus the new child record make 2 entries; a refused record leaves Keep alone.
            EXPECT_EQ(entries, c.accepted ? 2 : 1);
            EXPECT_EQ(reread.GetAttribute("Keep"), c.accepted ? "2" : "1");
            break;
        case ChildLookup:
            EXPECT_EQ(entries, c.accepted ? 2 : 1);
            if (c.accepted) {
                // Found under the name it was made with, not made again.
                const intptr_t found = Child(again, reread.Node(), c.name.c_str(), 0);
                EXPECT_EQ(Count(again, reread.Node()), 2);
                EXPECT_EQ(Count(again, found), 1);
            }
            break;
        }
        // Release writes nothing, so the file is not changed again before the next case removes
        // it.
        services->Documents().Release(again);
    }
}

// Names that are not ASCII go through the client, the bus and the file and come back as they were.
TEST_F(DocumentNames, CyrillicAndAccentedNamesRoundTripThroughTheBusAndTheFile)
{
    const QString file = Path("utf8.xml");
    const char* rootName = "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8"; // Настройки
    const char* key = "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87";                                             // Ключ
    const char* cafe = "caf\xC3\xA9";                                                                 // café
    const char* account = "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82";                                         // Счёт
    {
        const intptr_t doc = Open(file, 1);
        CXMLWorkData root(core->Handle(), doc, rootName, &coreModuleCallback);
        ASSERT_NE(root.Node(), 0);
        root.SetAttribute(key, QStringLiteral("значение"));
        root.SetAttribute(cafe, QStringLiteral("crème"));
        root.Save();
        std::unique_ptr<CXMLWorkData> child(root.GetChild(account, 1));
        ASSERT_TRUE(child);
        child->SetAttribute("\xC3\x89l\xC3\xA8ve", QStringLiteral("Ёж")); // Élève
        child->Save();
        Close(doc);
    }
    const QByteArray bytes = readFile(file);
    for (const char* name : {rootName, key, cafe, account})
        EXPECT_TRUE(bytes.contains(name)) << name << " missing from\n" << bytes.constData();
    EXPECT_FALSE(bytes.contains("\xC3\x83")) << "a name was encoded twice:\n" << bytes.constData();

    const intptr_t doc = Open(file);
    CXMLWorkData root(core->Handle(), doc, rootName, &coreModuleCallback);
    // Attributes come back in name order: the ASCII name sorts before the Cyrillic one.
    EXPECT_EQ(entryNames(root.Attributes()), (std::vector<std::string> {cafe, key}));
    EXPECT_EQ(root.GetAttribute(key), QStringLiteral("значение"));
    EXPECT_EQ(root.GetAttribute(cafe), QStringLiteral("crème"));
    EXPECT_EQ(entryNames(root.ChildEntries()), (std::vector<std::string> {account}));
    std::unique_ptr<CXMLWorkData> child(root.FindFirstChild(account));
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetAttribute("\xC3\x89l\xC3\xA8ve"), QStringLiteral("Ёж"));

    // The name field of 3167 holds UTF-8 and is cut before a character that does not fit whole.
    const std::string longName = "a" + [] {
        std::string s;
        for (int i = 0; i < 200; ++i)
            s += "\xD0\x96"; // Ж
        return s;
    }();
    // longName is 401 bytes: "a" plus 126 whole two-byte characters make 253 bytes, so byte 253
    // must be the terminator and not the first half of the next character.
    Set(doc, root.Node(), {{longName, QStringLiteral("x")}});
    XmlAttributeRecord records[3];
    std::memset(static_cast<void*>(records), 0, sizeof(records));
    for (auto& record : records)
        record.inlineFlag = 1;
    XmlNodeRef ref {doc, root.Node()};
    // Root's three attributes sort as longName, cafe and key, so records[0] receives the cut name
    // and records[1] receives cafe.
    XmlAttributeTable table {3, records};
    Send(MSG_XML_GET_ATTRIBUTES, &ref, reinterpret_cast<intptr_t>(&table));
    const auto* raw = reinterpret_cast<const unsigned char*>(&records[0]);
    // The name is read from the start of each record.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw), 253), longName.substr(0, 253));
    EXPECT_EQ(raw[253], 0) << "the cut left half a character";
    const auto* second = reinterpret_cast<const unsigned char*>(&records[1]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second)), std::string(cafe));
    services->Documents().Release(doc);
}

// Handles of closed documents and their nodes never name anything again, however many documents
// are opened after them.
TEST_F(DocumentHandles, StaleDocumentAndNodeHandlesStayUnknown)
{
    std::vector<std::pair<intptr_t, intptr_t>> closed; // document, root node
    for (int i = 0; i < 20; ++i) {
        const intptr_t doc = Open(Path(QStringLiteral("a%1.xml").arg(i)), 1);
        const intptr_t root = Child(doc, 0, "Root");
        Set(doc, root, {{"N", QString::number(i)}});
        closed.emplace_back(doc, root);
        Close(doc);
    }
    const intptr_t current = Open(Path("b.xml"), 1);
    const intptr_t currentRoot = Child(current, 0, "Root");
    Set(current, currentRoot, {{"Mine", QStringLiteral("1")}});

    for (const auto& [doc, node] : closed) {
        EXPECT_NE(doc, current);
        EXPECT_NE(node, currentRoot);
        // Each ref is stale in at least one part: a closed document with its node, the open
        // document with a closed node, and a closed document with the open root. The -7 sentinel
        // must survive every request.
        for (const XmlNodeRef ref : {XmlNodeRef {doc, node}, XmlNodeRef {current, node}, XmlNodeRef {doc, currentRoot}}) {
            int32_t count = -7;
            Send(MSG_XML_GET_ENTRY_COUNT, &ref, reinterpret_cast<intptr_t>(&count));
            EXPECT_EQ(count, -7);
            XmlLengthTable lengths {1, &count};
            EXPECT_EQ(Send(MSG_XML_GET_ATTRIBUTE_LENGTHS, &ref, reinterpret_cast<intptr_t>(&lengths)), 1);
            Send(MSG_XML_CLEAR_NODE, &ref);
        }
        XmlChildRequest request {};
        request.document = doc;
        copyCString(request.name, sizeof(request.name), "Root");
        request.child = -7;
        Send(MSG_XML_FIND_CHILD, &request);
        EXPECT_EQ(+request.child, -7); // a copy: the packed field is misaligned
        // Closing a handle that is already closed must neither fail nor touch the open document.
        Send(MSG_CLOSE_XML_DOCUMENT, doc);
    }
    // The open document is untouched by all of it.
    EXPECT_EQ(Count(current, currentRoot), 1);
    // Only the current document is left, so all twenty closes freed theirs and the repeated closes
    // added nothing.
    EXPECT_EQ(services->Documents().Count(), 1);
    Close(current);
    EXPECT_TRUE(readFile(Path("b.xml")).contains("Mine=\"1\""));
}

namespace {

// The core's log goes to ./temp below the current folder: the test runs in its own folder.
class CoreLogged : public CoreTest {
public:
    void SetUp() override
    {
        // The folder is changed before CoreTest::SetUp, so the core opens its log under the
        // temporary folder; TearDown restores it only after the core is gone.
        previous = QDir::currentPath();
        ASSERT_TRUE(logDir.isValid());
        ASSERT_TRUE(QDir(logDir.path()).mkpath("temp"));
        QDir::setCurrent(logDir.path());
        CoreTest::SetUp();
    }
    void TearDown() override
    {
        CoreTest::TearDown();
        QDir::setCurrent(previous);
    }
    QStringList LogLines() const
    {
        return QString::fromUtf8(readFile(logDir.filePath("temp/terminal1.log"))).split('\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir logDir;
    QString previous;
};

} // namespace

TEST_F(CoreLogged, FailedSaveAtCloseAndTheErrorHookReachTheLogAtLevelFive)
{
    // The missing folder makes the save at Close fail; the store's error sink writes the failure
    // to the log with the path.
    const QString unwritable = Path("no-such-folder/doc.xml");
    const intptr_t doc = Open(unwritable, 1);
    Set(doc, Child(doc, 0, "Root"), {{"A", QStringLiteral("1")}});
    Close(doc);
    EXPECT_EQ(core->LogError(QStringLiteral("Error in <CCore::CreateUndoStart>"), 1, 5), 0);

    const QStringList lines = LogLines();
    // Exactly two lines: the failed save, then the line sent with level 5 through LogError.
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("5\t")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(unwritable)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("5\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("\tError in <CCore::CreateUndoStart>")) << lines[1].toStdString();
}
