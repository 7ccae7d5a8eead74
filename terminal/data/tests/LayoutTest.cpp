// Saving an item's sources into a layout node and loading them into a fresh core; the data-item
// reference attributes.
#include "DataTestCore.h"

#include "common_data/workdata/XMLWorkData.h"
#include "common_data/tests/support/TestFiles.h"

#include <QStandardPaths>

namespace {

class LayoutTest : public DataStoreTest {
protected:
    // Returns the handle the core writes into the request; 0 means no document. The path is
    // bounded to 255 UTF-16 units.
    intptr_t OpenDocument(const QString& path)
    {
        XmlOpenRequest request {};
        copyQStringToUtf16Bounded(request.path, 255, path);
        EXPECT_EQ(Send(MSG_OPEN_XML_DOCUMENT, &request, 0), 0);
        return request.document;
    }
    intptr_t Root(intptr_t document, const char* name)
    {
        XmlChildRequest request {};
        request.document = document;
        copyCString(request.name, sizeof request.name, name);
        EXPECT_EQ(Send(MSG_XML_FIND_CHILD, &request), 0);
        return request.child;
    }
    // Evaluated over the written file; the test below requires xmllint on the PATH.
    static QString Xpath(const QString& file, const QString& expression) { return testsupport::xpath(file, expression); }
};

TEST_F(LayoutTest, SavedChainLoadsIntoAFreshCoreWithItsLineStudies)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (Debian libxml2-utils) is needed";

    // A moving average over a derived EURUSD item that carries a line study.
    const DataDescriptor eurusd = Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5);
    // Made in the default mode 1; its number is kept to check FDPAuniqueNumber.
    const intptr_t derived = Create(eurusd);
    const int32_t savedNumber = Number(derived);
    // The moving average has the derived item's first input as its only source; it is the item
    // that gets saved.
    const intptr_t combined = StandAlone(Descriptor(QStringLiteral("MA"), "Middle", 'I', 5), {derived});
    const intptr_t studyHandle = AddStudy(derived, "TrendLine");
    ASSERT_EQ(Count("DataStudy", MSG_LINE_STUDY_GET_CALLBACK), 1u);

    // The StopCore and StartCore below replace tmp and delete its files, so the saved file must
    // live elsewhere.
    QTemporaryDir keep; // outlives the core's own folders
    ASSERT_TRUE(keep.isValid());
    const QString file = keep.filePath(QStringLiteral("desktop.xml"));
    {
        const intptr_t document = OpenDocument(file);
        ASSERT_NE(document, 0);
        const intptr_t root = Root(document, "Desktop");
        DataNodeRef ref {{document, root}, 0};
        // Saving the moving average writes its sources: only the derived item's owner and the
        // study's component are asked for data.
        EXPECT_EQ(Send(MSG_ITEM_SAVE_XML, combined, reinterpret_cast<intptr_t>(&ref)), 0);
        EXPECT_EQ(Send(MSG_CLOSE_XML_DOCUMENT, document), 0);
    }
    // The derived item's owner and the study's component were asked for their data.
    const auto ownerSaves = Messages("DataOwner", MSG_ITEM_SAVE_REQUEST);
    ASSERT_EQ(ownerSaves.size(), 1u);
    EXPECT_EQ(ownerSaves[0].first, OwnedByHandle(derived)->user);
    ASSERT_EQ(Count("DataStudy", MSG_ITEM_SAVE_REQUEST), 1u);
    EXPECT_EQ(Messages("DataStudy", MSG_ITEM_SAVE_REQUEST)[0].first, studyHandle);

    // The file: one DPA_ITEM with the ten reference attributes and the study.
    EXPECT_EQ(Xpath(file, QStringLiteral("count(/Desktop/DATA_DPA_ITEM/DPA_ITEM)")), QStringLiteral("1"));
    const QString base = QStringLiteral("/Desktop/DATA_DPA_ITEM/DPA_ITEM/CoreBaseData");
    // Exactly ten attributes: the ten in the list below.
    EXPECT_EQ(Xpath(file, QStringLiteral("count(%1/@*)").arg(base)), QStringLiteral("10"));
    const std::vector<std::pair<const char*, QString>> attributes = {
        {"FDPAinterface", QStringLiteral("DATAOWNER")}, {"FDPAprovider", QStringLiteral("QUILLMAR")},
        {"FDPAobject", QStringLiteral("DataOwner")},    {"FDPAName", QStringLiteral("EURUSD")},
        {"FDPAType", QStringLiteral("Middle")},          {"FDPAperiod", QStringLiteral("I")},
        {"FDPAlenPeriod", QStringLiteral("5")},          {"FDPAstartTimePeriod", QStringLiteral("0")},
        {"FDPAuniqueNumber", QString::number(savedNumber)}, {"FDPAnumberLine", QStringLiteral("1")},
    };
    for (const auto& [name, value] : attributes)
        EXPECT_EQ(Xpath(file, QStringLiteral("string(%1/@%2)").arg(base, QLatin1String(name))), value) << name;
    const QString study = QStringLiteral("/Desktop/DATA_DPA_ITEM/DPA_ITEM/ListLsForDPA/LsForDataPointArray");
    EXPECT_EQ(Xpath(file, QStringLiteral("string(%1/@NameLs)").arg(study)), QStringLiteral("TrendLine"));
    EXPECT_EQ(Xpath(file, QStringLiteral("string(%1/@FInterface)").arg(study)), QStringLiteral("LINESTUDY"));
    EXPECT_EQ(Xpath(file, QStringLiteral("string(%1/@NumDataForLs)").arg(study)), QStringLiteral("1"));

    // A fresh core with a new moving average loads the chain back.
    StopCore();
    StartCore();
    // An empty moving average to load the saved sources into.
    const intptr_t loading = StandAlone(Descriptor(QStringLiteral("MA"), "Middle", 'I', 5), {});
    ASSERT_NE(loading, 0);
    // Two slots to match record.capacity; only one source was saved.
    OwnerInputEntry* loaded[2] = {nullptr, nullptr};
    {
        const intptr_t document = OpenDocument(file);
        ASSERT_NE(document, 0);
        LoadRecord record {};
        record.node = DataNodeRef {{document, Root(document, "Desktop")}, 0};
        record.capacity = 2;
        record.entries = reinterpret_cast<intptr_t>(loaded);
        EXPECT_EQ(Send(MSG_ITEM_LOAD_XML, loading, reinterpret_cast<intptr_t>(&record)), 0);
        // A second load of the same item reads nothing more.
        EXPECT_EQ(Send(MSG_ITEM_LOAD_XML, loading, reinterpret_cast<intptr_t>(&record)), 0);
        Send(MSG_CLOSE_XML_DOCUMENT, document);
    }
    // Four slots; the store writes how many it filled into list.count.
    intptr_t sources[4] = {};
    SourceListRecord list {reinterpret_cast<intptr_t>(sources), 4};
    Send(MSG_ITEM_COLLECT_SOURCES, loading, reinterpret_cast<intptr_t>(&list));
    ASSERT_EQ(list.count, 1);
    const intptr_t remade = sources[0];
    DataDescriptor remadeDescriptor {};
    ASSERT_EQ(Send(MSG_ITEM_GET_DESCRIPTOR, remade, reinterpret_cast<intptr_t>(&remadeDescriptor)), 0);
    EXPECT_TRUE(isSameDescriptor(&remadeDescriptor, &eurusd));
    ASSERT_NE(OwnedByHandle(remade), nullptr);
    // The source is made again as a derived item with the same descriptor, not restored by handle.
    EXPECT_EQ(OwnedByHandle(remade)->kind, ITEM_KIND_DERIVED);
    // loaded[0] receives the remade item's first owner input entry; loaded[1] stays null.
    EXPECT_EQ(loaded[0], OwnedByHandle(remade)->inputs.front());
    EXPECT_EQ(loaded[1], nullptr);
    // The owner read its data; the study came back on the remade item.
    const auto ownerLoads = Messages("DataOwner", CORE_LOAD_REQUEST);
    ASSERT_EQ(ownerLoads.size(), 1u);
    EXPECT_EQ(ownerLoads[0].first, OwnedByHandle(remade)->user);
    const auto created = Messages("DataStudy", MSG_CREATE_LINE_STUDY);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(Count("DataStudy", CORE_LOAD_REQUEST), 1u);
    EXPECT_EQ(Count("DataStudy", MSG_LINE_STUDY_GET_CALLBACK), 1u);
    EXPECT_EQ(studyNames.begin()->second, "TrendLine");
    // The line study is attached to the remade item.
    LineStudyCountRecord count {};
    Send(MSG_ITEM_GET_LINE_STUDY_COUNT, remade, reinterpret_cast<intptr_t>(&count));
    EXPECT_EQ(count.count, 1);
    // The texts of the loaded chain are those of the saved one.
    std::vector<char> text(sizeof(ItemTextBuffer), 0);
    const int32_t capacity = ITEM_TEXT_UNITS;
    // The store reads the capacity, in UTF-16 units, from byte 2048 of the buffer; the text is
    // written from byte 0.
    std::memcpy(text.data() + 2048, &capacity, 4);
    Send(MSG_ITEM_GET_DESCRIPTION, loading, reinterpret_cast<intptr_t>(text.data()));
    // The description joins the item's name with its source's descriptor: "MA,EURUSD Middle I 5".
    EXPECT_EQ(utf16At(text.data(), 0, ITEM_TEXT_UNITS), QStringLiteral("MA,EURUSD Middle I 5"));
}

TEST_F(LayoutTest, DerivedItemWithOnlyItsBaseSavesAnEmptyList)
{
    const intptr_t derived = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    const QString file = tmp->filePath(QStringLiteral("empty.xml"));
    const intptr_t document = OpenDocument(file);
    const intptr_t root = Root(document, "Desktop");
    DataNodeRef ref {{document, root}, 0};
    // A derived item whose only source is its base writes an empty list, and its owner is not
    // asked for data.
    EXPECT_EQ(Send(MSG_ITEM_SAVE_XML, derived, reinterpret_cast<intptr_t>(&ref)), 0);
    CXMLWorkData node(core->Handle(), document, root, coreModuleCallback);
    // FindFirstChild hands back an owned object, held here in a unique_ptr.
    std::unique_ptr<CXMLWorkData> list(node.FindFirstChild("DATA_DPA_ITEM"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetEntryCount(), 0);
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_SAVE_REQUEST), 0u);
    Send(MSG_CLOSE_XML_DOCUMENT, document);
}

TEST_F(LayoutTest, EveryUnitComesBackFromTheFile)
{
    QTemporaryDir keep;
    ASSERT_TRUE(keep.isValid());
    // Period letters 0, 3, 'W' and 'I'; only 'I' gets a length, 15.
    for (const char unit : {char(0), char(3), 'W', 'I'}) {
        SCOPED_TRACE(int(unit));
        // A restart before each save and each load, so neither sees state from the other.
        StopCore();
        StartCore();
        const DataDescriptor saved = Descriptor(QStringLiteral("USDJPY"), "Bid", unit, unit == 'I' ? 15 : 0);
        const intptr_t combined = StandAlone(Descriptor(QStringLiteral("MA"), "Bid", 'I', 5), {Create(saved)});
        // One file per unit, named by its numeric value: unit0.xml, unit3.xml, unit87.xml,
        // unit73.xml.
        const QString file = keep.filePath(QStringLiteral("unit%1.xml").arg(int(unit)));
        intptr_t document = OpenDocument(file);
        DataNodeRef ref {{document, Root(document, "Desktop")}, 0};
        ASSERT_EQ(Send(MSG_ITEM_SAVE_XML, combined, reinterpret_cast<intptr_t>(&ref)), 0);
        Send(MSG_CLOSE_XML_DOCUMENT, document);

        StopCore();
        StartCore();
        const intptr_t loading = StandAlone(Descriptor(QStringLiteral("MA"), "Bid", 'I', 5), {});
        document = OpenDocument(file);
        LoadRecord record {};
        record.node = DataNodeRef {{document, Root(document, "Desktop")}, 0};
        ASSERT_EQ(Send(MSG_ITEM_LOAD_XML, loading, reinterpret_cast<intptr_t>(&record)), 0);
        Send(MSG_CLOSE_XML_DOCUMENT, document);
        intptr_t sources[2] = {};
        SourceListRecord list {reinterpret_cast<intptr_t>(sources), 2};
        Send(MSG_ITEM_COLLECT_SOURCES, loading, reinterpret_cast<intptr_t>(&list));
        // Byte 8 is the count, right after the 8-byte pointer on a 64-bit build; the same field as
        // list.count.
        ASSERT_EQ(rawAt<int32_t>(&list, 8), 1);
        DataDescriptor loaded {};
        ASSERT_EQ(Send(MSG_ITEM_GET_DESCRIPTOR, sources[0], reinterpret_cast<intptr_t>(&loaded)), 0);
        // The period letter at byte 765 of the descriptor is checked directly, in addition to the
        // descriptor comparison.
        EXPECT_EQ(rawAt<char>(&loaded, 765), unit);
        EXPECT_TRUE(isSameDescriptor(&loaded, &saved));
    }
}

TEST_F(LayoutTest, ReferenceWithoutUniqueNumberReadsOneWithTheEarlierFieldsFilled)
{
    const intptr_t document = OpenDocument(tmp->filePath(QStringLiteral("reference.xml")));
    const intptr_t root = Root(document, "Reference");
    CXMLWorkData node(core->Handle(), document, root, coreModuleCallback);
    node.SetAttribute("FDPAinterface", QStringLiteral("DATAOWNER"));
    node.SetAttribute("FDPAprovider", QStringLiteral("QUILLMAR"));
    node.SetAttribute("FDPAobject", QStringLiteral("DataOwner"));
    node.SetAttribute("FDPAName", QStringLiteral("EURUSD"));
    node.SetAttribute("FDPAType", QStringLiteral("Middle"));
    node.SetAttribute("FDPAperiod", QStringLiteral("I"));
    node.SetIntAttribute("FDPAlenPeriod", 5);
    node.SetIntAttribute("FDPAstartTimePeriod", 9);
    node.SetIntAttribute("FDPAnumberLine", 1);
    // Saved before reading, and each read below uses a new CXMLWorkData over the same node.
    node.Save();

    // The record sits in a larger buffer: only its own bytes are cleared.
    std::vector<char> buffer(sizeof(CreateItemRecord) + 64, 'x');
    auto* record = reinterpret_cast<CreateItemRecord*>(buffer.data());
    // Preset to 55 so a read that stops early can be seen to leave it untouched.
    int32_t line = 55;
    CXMLWorkData reader(core->Handle(), document, root, coreModuleCallback);
    // 1 means the reference was incomplete, yet every field before the missing number is filled.
    EXPECT_EQ(reader.ReadDataProvider(record, &line), 1);
    EXPECT_EQ(rawAt<intptr_t>(buffer.data(), 0), owner);
    // From the descriptor at byte 8: the name in UTF-16, the price type at +510, the period letter
    // at +765, the length at +766 and the start value at +770.
    EXPECT_EQ(utf16At(buffer.data(), 8, 255), QStringLiteral("EURUSD"));
    EXPECT_STREQ(buffer.data() + 8 + 510, "Middle");
    EXPECT_EQ(buffer[8 + 765], 'I');
    EXPECT_EQ(rawAt<int32_t>(buffer.data(), 8 + 766), 5);
    EXPECT_EQ(rawAt<int32_t>(buffer.data(), 8 + 770), 9);
    EXPECT_EQ(rawAt<int32_t>(buffer.data(), 1308), -1);
    EXPECT_EQ(rawAt<intptr_t>(buffer.data(), 1292), 0);
    EXPECT_EQ(line, 55);
    EXPECT_EQ(buffer[sizeof(CreateItemRecord)], 'x');

    // With the number, it reads whole.
    node.SetIntAttribute("FDPAuniqueNumber", 12);
    node.Save();
    CXMLWorkData again(core->Handle(), document, root, coreModuleCallback);
    // With the number present, the read returns 0, gives savedNumber 12 and sets line from
    // FDPAnumberLine.
    EXPECT_EQ(again.ReadDataProvider(record, &line), 0);
    EXPECT_EQ(int32_t(record->savedNumber), 12);
    EXPECT_EQ(line, 1);

    // An owner that is not registered fails first, with nothing filled.
    node.SetAttribute("FDPAobject", QStringLiteral("Nobody"));
    node.Save();
    CXMLWorkData unknown(core->Handle(), document, root, coreModuleCallback);
    // The record is cleared rather than left with the previous read's values: the owner comes back
    // 0 and the name empty, although the last read had filled both.
    EXPECT_EQ(unknown.ReadDataProvider(record, &line), 1);
    EXPECT_EQ(intptr_t(record->owner), 0);
    EXPECT_EQ(rawAt<char16_t>(record, 8), u'\0');
    Send(MSG_CLOSE_XML_DOCUMENT, document);
}

} // namespace
