// The XML document service at the bus: 3163 to 3173, 3177, 3178 and 3183 sent to the core.
#include "TestCore.h"

#include "common_data/FileReports.h"

#include <QFileInfo>
#include <array>

namespace {

using DocumentService = CoreTest;

TEST_F(DocumentService, MissingFileOpenedAndClosedWritesNothing)
{
    // Open on a path with no file still gives a non-zero handle, so a missing file is an empty
    // document rather than a failure.
    const intptr_t doc = Open(Path("missing.xml"));
    ASSERT_NE(doc, 0);
    Close(doc);
    EXPECT_FALSE(QFileInfo::exists(Path("missing.xml")));
    // Count is zero after Close, so Close also drops the handle from the document registry, not
    // only writes.
    EXPECT_EQ(services->Documents().Count(), 0);
}

TEST_F(DocumentService, RootWithOneAttributeIsWrittenOnClose)
{
    const intptr_t doc = Open(Path("new.xml"));
    // Parent 0 addresses the document level, so the element asked for is the root. On an empty
    // document the root is made, since the handle is non-zero.
    const intptr_t root = Child(doc, 0, "Root");
    ASSERT_NE(root, 0);
    Set(doc, root, {{"Colour", QStringLiteral("blue")}});
    Close(doc);
    const QByteArray text = readFile(Path("new.xml"));
    EXPECT_TRUE(text.contains("<Root")) << text.constData();
    EXPECT_TRUE(text.contains("Colour=\"blue\"")) << text.constData();

    const intptr_t again = Open(Path("new.xml"));
    const intptr_t root2 = Child(again, 0, "Root");
    // Count sees the one Colour attribute written before the close, so the saved file was read
    // back.
    EXPECT_EQ(Count(again, root2), 1);
    Close(again);
}

TEST_F(DocumentService, AnUnreadableFileIsReportedAtOpenAndKeptAtItsFirstSave)
{
    QStringList reports;
    // setFileReport returns the hook it replaces. The lambda captures the local list by reference,
    // so the old hook must be put back before the test returns.
    const Common::FileReport previous = Common::setFileReport(
        [&](const QString& path, const QString& text) { reports << path + QStringLiteral(": ") + text; });
    // The text stops inside an attribute value, so it is not well-formed XML.
    const QByteArray damaged("<Root Colour=\"bl");
    {
        QFile file(Path("Quorvex.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    const intptr_t doc = Open(Path("Quorvex.xml"));
    ASSERT_NE(doc, 0);
    // The one report comes at open, before any element is asked for. With a well-formed file of
    // another root, the report waits for the root request.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(Path("Quorvex.xml") + QStringLiteral(": unreadable"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QLatin1String("\"Quorvex.xml.damaged\""))) << reports[0].toStdString();
    const intptr_t root = Child(doc, 0, "Root");
    Set(doc, root, {{"Colour", QStringLiteral("blue")}});
    Close(doc);
    Common::setFileReport(previous);
    // The damaged bytes are kept unchanged under the .damaged name, while the original path now
    // holds the newly saved document.
    EXPECT_EQ(readFile(Path("Quorvex.xml.damaged")), damaged);
    EXPECT_TRUE(readFile(Path("Quorvex.xml")).contains("Colour=\"blue\""));
    // The new file reads: nothing more is reported.
    reports.clear();
    Close(Open(Path("Quorvex.xml")));
    EXPECT_TRUE(reports.isEmpty());
}

// A well-formed file whose root is not the one the module asks for is another document: one
// report, the file kept byte for byte, the module's own document written beside it.
TEST_F(DocumentService, AFileWithAnotherRootIsKeptAsDamaged)
{
    QStringList reports;
    const Common::FileReport previous = Common::setFileReport(
        [&](const QString& path, const QString& text) { reports << path + QStringLiteral(": ") + text; });
    const QByteArray other("<File Version=\"1\"><Group Name=\"x\"/></File>");
    {
        QFile file(Path("userdesktop.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(other);
    }
    const intptr_t doc = Open(Path("userdesktop.xml"));
    ASSERT_NE(doc, 0);
    // Opening alone reports nothing. A well-formed file is found to be foreign only when the
    // module asks for a root name it does not have.
    EXPECT_TRUE(reports.isEmpty());
    const intptr_t root = Child(doc, 0, "GraphModuleDesktop");
    ASSERT_NE(root, 0);
    // The report is made by the Child request for the module's root.
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].contains(QLatin1String("\"userdesktop.xml.damaged\""))) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QLatin1String("\"File\""))) << reports[0].toStdString();
    // The new root starts empty: nothing of the old Group element is visible through it.
    EXPECT_EQ(Count(doc, root), 0);
    // The same root asked again is the new one: no further report.
    EXPECT_EQ(Child(doc, 0, "GraphModuleDesktop"), root);
    Set(doc, root, {{"Colour", QStringLiteral("blue")}});
    Close(doc);
    Common::setFileReport(previous);
    EXPECT_EQ(reports.size(), 1);
    // The other file's bytes are kept unchanged under the .damaged name.
    EXPECT_EQ(readFile(Path("userdesktop.xml.damaged")), other);
    EXPECT_TRUE(readFile(Path("userdesktop.xml")).contains("<GraphModuleDesktop")) << readFile(Path("userdesktop.xml")).constData();
}

// A file beyond the limit of a settings document is not read: the module gets an empty document,
// the file is named once in the log, and the first save keeps it beside the new file, so that the
// module's documents are written again from then on.
TEST_F(DocumentService, AnOversizedFileIsSetAsideAtItsFirstSave)
{
    QStringList reports;
    const Common::FileReport previous = Common::setFileReport(
        [&](const QString& path, const QString& text) { reports << path + QStringLiteral(": ") + text; });
    {
        QFile file(Path("big.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<GraphModuleDesktop>");
        // A sparse file: its size is beyond the limit without the bytes being written.
        ASSERT_TRUE(file.resize(Common::MaxConfigFileSize + 1));
    }
    const intptr_t doc = Open(Path("big.xml"));
    ASSERT_NE(doc, 0);
    // The hook is restored right after open because the single report is expected there; the save
    // below is not checked against it.
    Common::setFileReport(previous);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(Path("big.xml") + QStringLiteral(": unreadable, opened as an empty document")))
        << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QLatin1String("\"big.xml.damaged\""))) << reports[0].toStdString();
    // The report carries the file's size as decimal text, here MaxConfigFileSize + 1.
    EXPECT_TRUE(reports[0].contains(QString::number(Common::MaxConfigFileSize + 1))) << reports[0].toStdString();
    // Nothing read: the module finds no element of the old file.
    const intptr_t root = Child(doc, 0, "GraphModuleDesktop");
    ASSERT_NE(root, 0);
    EXPECT_EQ(Count(doc, root), 0);
    // Open moves nothing: the oversized file keeps its full size until a save.
    EXPECT_EQ(QFileInfo(Path("big.xml")).size(), Common::MaxConfigFileSize + 1);

    Set(doc, root, {{"Colour", QStringLiteral("blue")}});
    Close(doc);
    // After Close the whole oversized file sits under the .damaged name with its size unchanged.
    EXPECT_EQ(QFileInfo(Path("big.xml.damaged")).size(), Common::MaxConfigFileSize + 1);
    EXPECT_TRUE(readFile(Path("big.xml")).contains("Colour=\"blue\"")) << readFile(Path("big.xml")).constData();

    // The next open reads the new file.
    const intptr_t again = Open(Path("big.xml"));
    const intptr_t root2 = Child(again, 0, "GraphModuleDesktop");
    // One entry, the Colour attribute: the new small file is read, not set aside again.
    EXPECT_EQ(Count(again, root2), 1);
    Close(again);
    // Both documents are closed, so no handle is left in the registry.
    EXPECT_EQ(services->Documents().Count(), 0);
}

// Child's last argument picks the mode. With 1, each call appends a fresh element; with 0, it
// finds the first element of that name.
TEST_F(DocumentService, FindChildAddNewAppendsAndZeroFinds)
{
    const intptr_t doc = Open(Path("a.xml"), 1);
    const intptr_t root = Child(doc, 0, "Root");
    EXPECT_EQ(Child(doc, 0, "Root"), root);
    const intptr_t first = Child(doc, root, "Item", 1);
    const intptr_t second = Child(doc, root, "Item", 1);
    EXPECT_NE(first, second);
    // Finding with 0 returns the first of the two Items on every call, not the most recently added
    // one.
    EXPECT_EQ(Child(doc, root, "Item", 0), first);
    EXPECT_EQ(Child(doc, root, "Item", 0), first);
    EXPECT_EQ(Count(doc, root), 2);
    // A different root name replaces the root.
    EXPECT_NE(Child(doc, 0, "Other"), root);
    // The result is not checked. The request must get through a null argument without touching the
    // document.
    Send(MSG_XML_CLEAR_NODE, reinterpret_cast<intptr_t>(nullptr));
    // The document opened with the extra argument 1 is ended by Release on the registry instead of
    // Close.
    services->Documents().Release(doc);
}

// Gives Root two attributes and three child elements, set in an order unlike the order the service
// reports them in. A third field of 1 makes an entry of kind 1: a child element with its own
// handle.
class NodeWithEntries : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        doc = Open(Path("entries.xml"), 1);
        root = Child(doc, 0, "Root");
        Set(doc, root,
            {{"b", QStringLiteral("two")}, {"a", QStringLiteral("one")}, {"Zed", QStringLiteral("z"), 1},
             {"Item", QStringLiteral("first"), 1}, {"Item", QStringLiteral("second"), 1}});
    }
    void TearDown() override
    {
        // Releasing here lets each test body leave the document open.
        services->Documents().Release(doc);
        CoreTest::TearDown();
    }
    // Handles shared by the tests; both are set in SetUp before any test body runs.
    intptr_t doc = 0;
    intptr_t root = 0;
};

// Entries come out with attributes first, then child elements, each group sorted by name. That
// gives a, b, Item, Item, Zed, even though b was set before a and Zed before the Items. Same-named
// elements keep their insertion order.
TEST_F(NodeWithEntries, CountLengthsAndRecordsInTableOrder)
{
    EXPECT_EQ(Count(doc, root), 5);

    std::vector<int32_t> lengths(4, -1);
    XmlNodeRef ref {doc, root};
    // A table of 4 for 5 entries is refused with 1 and nothing written. A caller must size the
    // table from Count first.
    XmlLengthTable wrong {4, lengths.data()};
    EXPECT_EQ(Send(MSG_XML_GET_ATTRIBUTE_LENGTHS, &ref, reinterpret_cast<intptr_t>(&wrong)), 1);
    EXPECT_EQ(lengths, std::vector<int32_t>(4, -1)); // nothing written on a mismatch

    lengths.assign(5, 0);
    XmlLengthTable right {5, lengths.data()};
    EXPECT_EQ(Send(MSG_XML_GET_ATTRIBUTE_LENGTHS, &ref, reinterpret_cast<intptr_t>(&right)), 0);
    // Each length is the value's UTF-16 units plus one for a terminator: "one" gives 4, "first" 6,
    // "second" 7, "z" 2.
    EXPECT_EQ(lengths, (std::vector<int32_t> {4, 4, 6, 7, 2}));

    std::vector<XmlAttributeRecord> records(5);
    std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(XmlAttributeRecord));
    for (auto& r : records) {
        // inlineFlag 1 with capacity 255 asks for the value inside the record's own text field.
        r.inlineFlag = 1;
        r.capacity = 255;
    }
    XmlAttributeTable table {5, records.data()};
    EXPECT_EQ(Send(MSG_XML_GET_ATTRIBUTES, &ref, reinterpret_cast<intptr_t>(&table)), 0);
    struct Expected {
        const char* name;
        const char16_t* value;
        int kind;
    };
    const Expected expected[] = {{"a", u"one", 0}, {"b", u"two", 0}, {"Item", u"first", 1}, {"Item", u"second", 1}, {"Zed", u"z", 1}};
    std::vector<intptr_t> owners;
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(records[i].name, expected[i].name);
        // boundedUtf16 reads at most 255 units, so the check cannot run past the record's field.
        EXPECT_EQ(docs::boundedUtf16(records[i].value.text, 255), QString::fromUtf16(expected[i].value));
        // Unary plus turns narrow or character-typed fields into ints, so gtest compares and
        // prints them as numbers.
        EXPECT_EQ(+records[i].kind, +expected[i].kind);
        owners.push_back(+records[i].owner);
    }
    // Attributes report the root as their owner. Each child element reports its own handle,
    // distinct for the two Items, and the first Item is the one Child finds by name.
    EXPECT_EQ(owners[0], root);
    EXPECT_EQ(owners[1], root);
    EXPECT_NE(owners[2], owners[3]);
    EXPECT_EQ(owners[2], Child(doc, root, "Item"));
    // A child's own handle reads its entries.
    EXPECT_EQ(Count(doc, owners[4]), 0);
}

TEST_F(NodeWithEntries, SetUpdatesTheExistingChildThenAppends)
{
    // "List" is a new child with its own entries, kept apart from the fixture's Root entries.
    const intptr_t other = Child(doc, root, "List", 1);
    Set(doc, other, {{"Item", QStringLiteral("old"), 1}});
    // Set updates same-named kind-1 entries in order, then appends. "old" becomes "new", "added"
    // is appended, and the count is 2 rather than 3.
    Set(doc, other, {{"Item", QStringLiteral("new"), 1}, {"Item", QStringLiteral("added"), 1}});
    EXPECT_EQ(Count(doc, other), 2);
    std::vector<int32_t> lengths(2);
    XmlNodeRef ref {doc, other};
    XmlLengthTable table {2, lengths.data()};
    ASSERT_EQ(Send(MSG_XML_GET_ATTRIBUTE_LENGTHS, &ref, reinterpret_cast<intptr_t>(&table)), 0);
    // "new" plus terminator is 4, "added" plus terminator is 6.
    EXPECT_EQ(lengths, (std::vector<int32_t> {4, 6}));
}

TEST_F(DocumentService, LongValuesStayInsideTheFieldTheyAreCopiedTo)
{
    const intptr_t doc = Open(Path("long.xml"), 1);
    const intptr_t root = Child(doc, 0, "Root");
    const QString value(300, QLatin1Char('x'));
    Set(doc, root, {{"Long", value}});

    int32_t length = 0;
    XmlNodeRef ref {doc, root};
    XmlLengthTable lengths {1, &length};
    ASSERT_EQ(Send(MSG_XML_GET_ATTRIBUTE_LENGTHS, &ref, reinterpret_cast<intptr_t>(&lengths)), 0);
    // 300 units plus one for the terminator.
    EXPECT_EQ(length, 301);

    // Inline: cut to 254 units and a terminator; the fields after the value are untouched.
    XmlAttributeRecord record;
    // Filling the record with a set byte makes any write past the value field show up as a changed
    // field.
    std::memset(&record, 0x5A, sizeof(record));
    record.inlineFlag = 1;
    record.capacity = 255;
    XmlAttributeTable table {1, &record};
    ASSERT_EQ(Send(MSG_XML_GET_ATTRIBUTES, &ref, reinterpret_cast<intptr_t>(&table)), 0);
    EXPECT_EQ(docs::boundedUtf16(record.value.text, 255).size(), 254);
    // Capacity still reads 255, so the cut inline copy did not overrun into the fields after the
    // text.
    EXPECT_EQ(+record.capacity, 255);

    // A client buffer: bounded by the capacity the client gives.
    std::vector<char16_t> buffer(120, u'#');
    std::memset(&record, 0, sizeof(record));
    record.inlineFlag = 0;
    // Capacity 100 leaves room for 99 units and a terminator in the caller's buffer.
    record.capacity = 100;
    record.value.buffer = buffer.data();
    ASSERT_EQ(Send(MSG_XML_GET_ATTRIBUTES, &ref, reinterpret_cast<intptr_t>(&table)), 0);
    // 99 units are written, then a terminator at index 99.
    EXPECT_EQ(std::u16string(buffer.data()).size(), 99u);
    // Index 100 keeps its '#' fill: nothing is written at or past the given capacity.
    EXPECT_EQ(buffer[100], u'#');

    // Large enough: the whole value.
    buffer.assign(301, u'#');
    // 301 units hold all 300 characters plus the terminator.
    record.capacity = 301;
    record.value.buffer = buffer.data();
    ASSERT_EQ(Send(MSG_XML_GET_ATTRIBUTES, &ref, reinterpret_cast<intptr_t>(&table)), 0);
    EXPECT_EQ(QString::fromUtf16(buffer.data()), value);
    services->Documents().Release(doc);
}

TEST_F(DocumentService, EmptySetMarksTheDocumentChanged)
{
    const intptr_t doc = Open(Path("marked.xml"));
    const intptr_t root = Child(doc, 0, "Root");
    // An empty Set still marks the document changed, so Close writes a root with no attributes.
    Set(doc, root, {});
    XmlNodeRef ref {doc, root};
    // A null table (third parameter 0) is accepted with answer 0.
    EXPECT_EQ(Send(MSG_XML_SET_ATTRIBUTES, &ref, 0), 0);
    Close(doc);
    EXPECT_TRUE(readFile(Path("marked.xml")).contains("<Root"));
}

// Node handle 0 means no node: the node's operations are skipped (the document service's answer
// holds over the reading of 0 as "the document itself").
TEST_F(DocumentService, NodeZeroAndHandlesNeverIssuedAreIgnored)
{
    const intptr_t doc = Open(Path("zero.xml"));
    Child(doc, 0, "Root");
    struct Case {
        const char* what;
        intptr_t document;
        intptr_t node;
    };
    // The address of a local int was never issued by the service, so it cannot match any document
    // or node handle.
    int32_t foreign = 0;
    const Case cases[] = {{"node 0", doc, 0},
                          {"unknown node", doc, reinterpret_cast<intptr_t>(&foreign)},
                          {"unknown document", reinterpret_cast<intptr_t>(&foreign), 0},
                          {"document 0", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlNodeRef ref {c.document, c.node};
        // Preset to -7 so an untouched output shows the request was skipped.
        int32_t count = -7;
        EXPECT_EQ(Send(MSG_XML_GET_ENTRY_COUNT, &ref, reinterpret_cast<intptr_t>(&count)), 0);
        EXPECT_EQ(count, -7);
        int32_t length = -7;
        XmlLengthTable lengths {0, &length};
        // Lengths answer 1 for each case. Count, clear, set and find answer 0 but change no
        // output.
        EXPECT_EQ(Send(MSG_XML_GET_ATTRIBUTE_LENGTHS, &ref, reinterpret_cast<intptr_t>(&lengths)), 1);
        EXPECT_EQ(Send(MSG_XML_CLEAR_NODE, &ref), 0);
        Set(c.document, c.node, {{"a", QStringLiteral("b")}});
        XmlChildRequest child {};
        child.document = c.document;
        // A parent of 0 in a find would address the document level and yield a root, so the node-0
        // case uses the foreign address to stay a rejected lookup.
        child.parent = c.node ? c.node : reinterpret_cast<intptr_t>(&foreign);
        copyCString(child.name, sizeof(child.name), "X");
        EXPECT_EQ(Send(MSG_XML_FIND_CHILD, &child), 0);
        EXPECT_EQ(+child.child, 0);
    }
    // Closing an unknown document answers 0 and has no visible effect; the real document is still
    // closed below.
    EXPECT_EQ(Send(MSG_CLOSE_XML_DOCUMENT, reinterpret_cast<intptr_t>(&foreign)), 0);
    // A null find request answers 0.
    EXPECT_EQ(Send(MSG_XML_FIND_CHILD, intptr_t(0)), 0);
    // 3168 with node 0 still marked the document changed: closing writes the root.
    Close(doc);
    EXPECT_TRUE(readFile(Path("zero.xml")).contains("<Root"));
}

TEST_F(DocumentService, MemoryRoundTripKeepsElementsAndAttributes)
{
    const intptr_t doc = Open(Path("mem.xml"), 1);
    const intptr_t root = Child(doc, 0, "Root");
    Set(doc, root, {{"Name", QStringLiteral("a<b>&\"c\"")}});
    const intptr_t item = Child(doc, root, "Item", 1);
    Set(doc, item, {{"Value", QStringLiteral("tab\there")}});

    XmlMemoryRequest memory {};
    memory.document = doc;
    // The first request only fills memory.length. The caller then allocates exactly that many
    // bytes and asks for the copy.
    EXPECT_EQ(Send(MSG_XML_SERIALIZE, &memory), 0);
    ASSERT_GT(+memory.length, 0);
    std::vector<char> bytes(size_t(memory.length));
    memory.data = reinterpret_cast<intptr_t>(bytes.data());
    EXPECT_EQ(Send(MSG_XML_COPY_AND_FREE, &memory), 0);
    // The copy also frees the source document, so doc must not be used or released after it.
    EXPECT_EQ(services->Documents().Count(), 0);

    // The fields are the length, the data address and the output document handle.
    XmlMemoryRequest parse {int32_t(bytes.size()), reinterpret_cast<intptr_t>(bytes.data()), 0};
    EXPECT_EQ(Send(MSG_XML_PARSE_MEMORY, &parse), 0);
    ASSERT_NE(+parse.document, 0);
    const intptr_t root2 = Child(parse.document, 0, "Root");
    {
        std::vector<int32_t> lengths(2);
        XmlNodeRef ref {parse.document, root2};
        // Two entries: the Name attribute and the Item child element.
        EXPECT_EQ(Count(parse.document, root2), 2);
        XmlLengthTable table {2, lengths.data()};
        ASSERT_EQ(Send(MSG_XML_GET_ATTRIBUTE_LENGTHS, &ref, reinterpret_cast<intptr_t>(&table)), 0);
        // The value comes back as its raw 9 characters plus a terminator, so the markup characters
        // survive serialisation.
        EXPECT_EQ(lengths[0], QStringLiteral("a<b>&\"c\"").size() + 1);
    }
    const intptr_t item2 = Child(parse.document, root2, "Item");
    XmlAttributeRecord record {};
    record.inlineFlag = 1;
    XmlNodeRef ref {parse.document, item2};
    XmlAttributeTable table {1, &record};
    ASSERT_EQ(Send(MSG_XML_GET_ATTRIBUTES, &ref, reinterpret_cast<intptr_t>(&table)), 0);
    // The tab inside an attribute value survives the round trip unchanged.
    EXPECT_EQ(docs::boundedUtf16(record.value.text, 255), QStringLiteral("tab\there"));

    // No text to parse gives a document without a root.
    XmlMemoryRequest none {0, 0, 0};
    EXPECT_EQ(Send(MSG_XML_PARSE_MEMORY, &none), 0);
    ASSERT_NE(+none.document, 0);
    EXPECT_EQ(services->Documents().Find(none.document)->Root(), nullptr);
    Close(none.document);
    Close(parse.document);
}

// Helpers that save a document with a key made by the service and reopen a file with a given key.
class ProtectedDocuments : public CoreTest {
protected:
    // Writes a plain document with one attribute and saves it protected; returns the key.
    std::array<uint8_t, 8> SaveProtected(const QString& path)
    {
        const intptr_t doc = Open(path);
        const intptr_t root = Child(doc, 0, "Secret");
        Set(doc, root, {{"Value", QStringLiteral("42")}});
        // The key starts zeroed. The save fills its 8 bytes through the address and length in
        // XmlKeyBuffer.
        std::array<uint8_t, 8> key {};
        XmlKeyBuffer buffer {reinterpret_cast<intptr_t>(key.data()), 8};
        // This request takes the document handle itself as the first parameter, not a pointer to
        // it.
        EXPECT_EQ(Send(MSG_XML_SAVE_PROTECTED, doc, reinterpret_cast<intptr_t>(&buffer)), 0);
        return key;
    }
    int OpenProtected(const QString& path, std::array<uint8_t, 8> key, intptr_t* document)
    {
        XmlOpenRequest request {};
        // The path is copied into the request's fixed field, bounded to 255 units.
        copyQStringToUtf16Bounded(request.path, 255, path);
        XmlKeyBuffer buffer {reinterpret_cast<intptr_t>(key.data()), 8};
        const int result = Send(MSG_OPEN_XML_DOCUMENT_PROTECTED, &request, reinterpret_cast<intptr_t>(&buffer));
        *document = request.document;
        return result;
    }
};

TEST_F(ProtectedDocuments, RightKeyOpensWrongKeyAnswersOneWithADocument)
{
    const auto key = SaveProtected(Path("secret.xml"));
    // The saved file holds an EncryptedData element, not the plain Secret element.
    EXPECT_TRUE(readFile(Path("secret.xml")).contains("EncryptedData"));

    intptr_t doc = 0;
    EXPECT_EQ(OpenProtected(Path("secret.xml"), key, &doc), 0);
    ASSERT_NE(doc, 0);
    EXPECT_EQ(Count(doc, Child(doc, 0, "Secret")), 1);
    services->Documents().Release(doc);

    auto wrong = key;
    // Flipping every bit of the first byte makes a key that differs from the saved one.
    wrong[0] ^= 0xFF;
    // A wrong key answers 1 but still returns a document, one with no root.
    EXPECT_EQ(OpenProtected(Path("secret.xml"), wrong, &doc), 1);
    EXPECT_NE(doc, 0);
    EXPECT_EQ(services->Documents().Find(doc)->Root(), nullptr);
    const QByteArray before = readFile(Path("secret.xml"));
    Close(doc);
    // Closing the rootless document opened with the wrong key leaves the protected file byte for
    // byte.
    EXPECT_EQ(readFile(Path("secret.xml")), before);
}

TEST_F(ProtectedDocuments, TwoSavesInTheSameSecondGetDifferentKeys)
{
    const auto first = SaveProtected(Path("one.xml"));
    const auto second = SaveProtected(Path("two.xml"));
    EXPECT_NE(first, second);
    // The key starts zero-filled, so a difference from that shows the save wrote it.
    EXPECT_NE(first, (std::array<uint8_t, 8> {}));
}

// Answer of 3183 for a missing file: the probe makes a document (without a root) and answers 0
// with 0, as the document service does for every file it can build a document for.
TEST_F(ProtectedDocuments, ProbeAnswersForPlainProtectedAndMissingFiles)
{
    SaveProtected(Path("p.xml"));
    const intptr_t doc = Open(Path("plain.xml"));
    Set(doc, Child(doc, 0, "Plain"), {{"a", QStringLiteral("1")}});
    Close(doc);
    const QByteArray plainBefore = readFile(Path("plain.xml"));
    struct Case {
        const char* file;
        int result;
        int32_t answer;
    };
    // The result is 0 in each case; only the answer tells the files apart: 1 for protected, 0 for
    // plain or missing.
    for (const Case& c : {Case {"p.xml", 0, 1}, Case {"plain.xml", 0, 0}, Case {"missing.xml", 0, 0}}) {
        SCOPED_TRACE(c.file);
        const QString path = Path(QString::fromLatin1(c.file));
        // The request holds the address of the path's UTF-16 text, which lives in the loop body
        // for the whole Send.
        FilePathRequest request {reinterpret_cast<intptr_t>(path.utf16())};
        int32_t answer = -1;
        EXPECT_EQ(Send(MSG_READ_ENCRYPTED_DOCUMENT, &request, reinterpret_cast<intptr_t>(&answer)), c.result);
        EXPECT_EQ(answer, c.answer);
    }
    // The probe neither rewrites the plain file nor creates the missing one.
    EXPECT_EQ(readFile(Path("plain.xml")), plainBefore);
    EXPECT_FALSE(QFileInfo::exists(Path("missing.xml")));
    // A null request answers 1.
    EXPECT_EQ(Send(MSG_READ_ENCRYPTED_DOCUMENT, intptr_t(0), 0), 1);
}

} // namespace
