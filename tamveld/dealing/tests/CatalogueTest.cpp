/*
 * Tests the instrument catalogue from createDefaultInstrumentList. With no instruments.dat in the
 * given folder, or with an unusable one, the catalogue holds thirteen built-in instruments. With a
 * usable file it keeps only the built-ins whose code the file names, in built-in order, and takes
 * most values from the file. Every fixture is written through FileProcess::UpdateFile with header
 * number 1 into a fresh QTemporaryDir, so no case sees another case's file. The later tests check
 * ServersInstrument itself: pair splitting, precision, default aliases, the binary info record and
 * quote descriptor, and the XML that writeInstrumentList writes, with and without a translation
 * function.
 */
#include "tamveld/dealing/DomSettingsElement.h"
#include "tamveld/dealing/InstrumentFile.h"
#include "tamveld/dealing/ServersInstrument.h"
#include "TestFiles.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

using namespace Tamveld;

namespace {

// One expected built-in instrument. Rows are compared index by index with the catalogue, and ids
// skip numbers (no 6, 7 or 10), so after index 5 a row's position and its id differ.
struct BuiltInRow {
    int id;
    const char* valCode;
    const char* cross;
    int divider;
    bool reverse;
    const char* base;
    const char* quote;
    const char* alias;
};

// Order matters: indices 0 to 10 are the currency pairs, which share one set of lot values, and
// indices 11 and 12 (ids 26 and 27) are silver and gold, which are checked on their own.
const BuiltInRow BuiltIns[] = {
    {0, "CHF", "", 10000, false, "USD", "CHF", "USD/CHF"},
    {1, "EUR", "", 10000, true, "EUR", "USD", "EUR/USD"},
    {2, "GBP", "", 10000, true, "GBP", "USD", "GBP/USD"},
    {3, "JPY", "", 100, false, "USD", "JPY", "USD/JPY"},
    {4, "EURJPY", "JPY", 100, false, "EUR", "JPY", "EUR/JPY"},
    {5, "EURCHF", "CHF", 10000, false, "EUR", "CHF", "EUR/CHF"},
    {8, "CAD", "", 10000, false, "USD", "CAD", "USD/CAD"},
    {9, "NZD", "", 10000, true, "NZD", "USD", "NZD/USD"},
    {11, "AUD", "", 10000, true, "AUD", "USD", "AUD/USD"},
    {14, "CHFJPY", "JPY", 100, false, "CHF", "JPY", "CHF/JPY"},
    {21, "CADJPY", "JPY", 100, false, "CAD", "JPY", "CAD/JPY"},
    {26, "XAGUSD", "", 100, true, "XAG", "USD", "Silver"},
    {27, "XAUUSD", "", 100, true, "XAU", "USD", "Gold"},
};

// Every value here differs from the built-in ones (divider 10000, reverse, step 7, min lot 3,
// commission 0.25, day-off 1, group "From file"), so an assertion can tell which side a value came
// from. Only a null alias becomes code + "-file", e.g. "EUR-file"; an empty, non-null alias is
// kept.
FileProcess::InstrItem fileItem(const QString& code, int id, const QString& alias = QString())
{
    FileProcess::InstrItem item;
    item.ValCode = code;
    item.Id = id;
    item.Alias = alias.isNull() ? code + "-file" : alias;
    item.Divider = 10000;
    item.IsReverse = true;
    item.StepLot = 7;
    item.MinLot = 3;
    item.Commiss = 0.25;
    item.IsDayOff = 1;
    item.GroupId = "From file";
    return item;
}

// The old file is removed first so that UpdateFile writes exactly these items instead of combining
// them with parts already stored. EXPECT_TRUE records a failed write but lets the test go on.
QString writeFixture(const QTemporaryDir& dir, const QList<FileProcess::InstrItem>& items)
{
    auto list = std::make_shared<FileProcess::InstrumentList>();
    list->Items = items;
    const QString path = dir.filePath("instruments.dat");
    QFile::remove(path);
    EXPECT_TRUE(FileProcess::UpdateFile(path, std::make_shared<FileProcess::Header>(1), list, nullptr, nullptr));
    return path;
}

// Reduces a catalogue to its ids in order, so one EXPECT_EQ checks both membership and order.
std::vector<int> ids(const InstrumentVector& catalogue)
{
    std::vector<int> result;
    for (const auto& i : catalogue)
        result.push_back(i->GetId());
    return result;
}

} // namespace

TEST(Catalogue, WithoutFileHoldsTheThirteenBuiltIns)
{
    QTemporaryDir dir;
    const InstrumentVector catalogue = createDefaultInstrumentList(dir.path());
    // ASSERT stops the test before the loop indexes past a catalogue of the wrong size.
    ASSERT_EQ(std::size(BuiltIns), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const BuiltInRow& row = BuiltIns[i];
        const ServersInstrument& in = *catalogue[i];
        SCOPED_TRACE(row.valCode);
        EXPECT_EQ(row.id, in.GetId());
        EXPECT_EQ(row.valCode, in.GetValCode());
        EXPECT_EQ(row.cross, in.GetCrossValCode());
        EXPECT_EQ(row.divider, in.GetDivider());
        EXPECT_EQ(row.reverse, in.IsReverse());
        EXPECT_EQ(row.base, in.GetBaseVal());
        EXPECT_EQ(row.quote, in.GetQuoteVal());
        EXPECT_EQ(row.alias, in.GetAlias());
        EXPECT_TRUE(in.GetUnits().isEmpty());
        // Ids below 26 are the eleven currency rows. EXPECT_EQ compares the doubles exactly, so
        // each built-in value must equal the literal's double, e.g. 0.0004.
        if (row.id < 26) {
            EXPECT_TRUE(in.IsCurrency());
            EXPECT_EQ(1000, in.GetMinLot());
            EXPECT_EQ(50000000, in.GetMaxLot());
            EXPECT_EQ(50000000, in.GetMaxLotDeal());
            EXPECT_EQ(1000, in.GetStepLot());
            EXPECT_EQ(0.0004, in.GetCommission());
            EXPECT_EQ(1.2, in.GetMinLimitPL());
            EXPECT_EQ(1000000, in.GetLotSize());
        }
    }
    // Index 11 is XAGUSD and index 12 is XAUUSD; their lots and commissions differ from the
    // currency pairs.
    const ServersInstrument& silver = *catalogue[11];
    EXPECT_FALSE(silver.IsCurrency());
    EXPECT_EQ(50, silver.GetMinLot());
    EXPECT_EQ(50000, silver.GetMaxLot());
    EXPECT_EQ(50, silver.GetStepLot());
    EXPECT_EQ(0.06, silver.GetCommission());
    EXPECT_EQ(10.0, silver.GetMinLimitPL());
    EXPECT_EQ(1, silver.GetLotSize());
    const ServersInstrument& gold = *catalogue[12];
    EXPECT_FALSE(gold.IsCurrency());
    EXPECT_EQ(1, gold.GetMinLot());
    EXPECT_EQ(1000, gold.GetMaxLotDeal());
    EXPECT_EQ(1, gold.GetStepLot());
    EXPECT_EQ(0.65, gold.GetCommission());
    EXPECT_EQ(2.0, gold.GetMinLimitPL());
}

TEST(Catalogue, ReconcilesWithTheFile)
{
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 8, 9, 11, 14, 21, 26, 27};
    // File order does not matter: XAUUSD before EUR still gives ids 1 then 27. Codes match only
    // exactly, so "eur" and a null code match nothing. A usable file whose codes are all unknown
    // gives an empty catalogue rather than the built-ins.
    struct Case {
        const char* name;
        QList<FileProcess::InstrItem> items;
        std::vector<int> expectedIds;
    } cases[] = {
        {"only EUR and gold keep catalogue order", {fileItem("XAUUSD", 27), fileItem("EUR", 1)}, {1, 27}},
        {"file id and alias replace built-ins", {fileItem("EUR", 40, "Euro")}, {40}},
        {"first item of a code wins", {fileItem("GBP", 60), fileItem("GBP", 61)}, {60}},
        {"codes are case-sensitive", {fileItem("eur", 1), fileItem("CHF", 0)}, {0}},
        {"unknown codes only empty the catalogue", {fileItem("XYZ", 99)}, {}},
        {"null code matches nothing", {fileItem(QString(), 1), fileItem("JPY", 3)}, {3}},
        {"all thirteen codes keep all", {}, all},
    };
    // This fills the "all thirteen" case, which must stay at index 6, with one file item per
    // built-in that carries the built-in's own id.
    for (const BuiltInRow& row : BuiltIns)
        cases[6].items.append(fileItem(row.valCode, row.id));

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writeFixture(dir, c.items);
        const InstrumentVector catalogue = createDefaultInstrumentList(dir.path());
        EXPECT_EQ(c.expectedIds, ids(catalogue));
    }
}

TEST(Catalogue, FileValuesReplaceBuiltInValuesExceptCodeCurrencyAndDayOff)
{
    QTemporaryDir dir;
    // Besides the fields set below, fileItem supplies reverse, min lot 3, step 7, commission 0.25,
    // day-off 1 and the group, so every value checked afterwards comes from the file.
    FileProcess::InstrItem item = fileItem("CHF", 40, "Franc");
    item.CrossValCode = "X";
    item.Units = "oz";
    item.MaxLot = 11;
    item.MaxLotDeal = 12;
    item.MinLimitPL = 3.5;
    item.LotSize = 13;
    item.MethodMarginRequirements = 2;
    item.InstrumentTypeId = 3;
    item.InstrumentTypeAlias = "type";
    item.TickSize = 5;
    item.PipsPrice = 0.1;
    item.StepLimitByMinLot = 6;
    item.UseStepLimitByMinLot = 1;
    item.LongSwapPoint = 1.5;
    item.ShortSwapPoint = -1.5;
    item.SortId = 9;
    item.OrderMinDistance = 4;
    item.BaseVal = "B";
    item.QuoteVal = "Q";
    writeFixture(dir, {item});
    const InstrumentVector catalogue = createDefaultInstrumentList(dir.path());
    // Only CHF is in the file, so the catalogue holds that one instrument.
    ASSERT_EQ(1u, catalogue.size());
    const ServersInstrument& chf = *catalogue[0];
    EXPECT_EQ("CHF", chf.GetValCode());
    EXPECT_EQ(40, chf.GetId());
    EXPECT_EQ("Franc", chf.GetAlias());
    EXPECT_EQ("X", chf.GetCrossValCode());
    EXPECT_TRUE(chf.IsReverse());
    EXPECT_EQ("B", chf.GetBaseVal());
    EXPECT_EQ("Q", chf.GetQuoteVal());
    EXPECT_EQ("oz", chf.GetUnits());
    EXPECT_EQ(3, chf.GetMinLot());
    EXPECT_EQ(11, chf.GetMaxLot());
    EXPECT_EQ(12, chf.GetMaxLotDeal());
    EXPECT_EQ(7, chf.GetStepLot());
    EXPECT_EQ(0.25, chf.GetCommission());
    EXPECT_EQ(3.5, chf.GetMinLimitPL());
    EXPECT_EQ(13, chf.GetLotSize());
    EXPECT_EQ(2, chf.GetMethodMarginRequirements());
    EXPECT_EQ(3, chf.GetInstrumentTypeId());
    EXPECT_EQ("type", chf.GetInstrumentTypeAlias());
    EXPECT_EQ(5, chf.GetTickSize());
    EXPECT_EQ(0.1, chf.GetPipsPrice());
    EXPECT_EQ(6, chf.GetStepLimitByMinLot());
    EXPECT_EQ(1, chf.GetUseStepLimitByMinLot());
    EXPECT_EQ(1.5, chf.GetLongSwapPoint());
    EXPECT_EQ(-1.5, chf.GetShortSwapPoint());
    EXPECT_EQ(9, chf.GetSortId());
    EXPECT_EQ(4, chf.GetOrderMinDistance());
    EXPECT_EQ("From file", chf.GetGroupId());
    // IsCurrency comes from the built-in CHF row, and IsDayOff stays 0 although the file says 1.
    EXPECT_TRUE(chf.IsCurrency());
    EXPECT_EQ(0, chf.GetIsDayOff());
}

TEST(Catalogue, UnusableFilesLeaveTheBuiltInsAndTheFile)
{
    using testfiles::be32;
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"unknown version word", be32(1) + be32(0) + be32(1) + QByteArray(64, 'x')},
        {"empty file", QByteArray()},
        {"no instruments", be32(0) + be32(3) + be32(0) + be32(0) + be32(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("instruments.dat");
        ASSERT_TRUE(testfiles::writeBytes(path, c.bytes));
        // The built-ins stay in place, and the file is neither deleted nor rewritten: its bytes
        // read back unchanged.
        EXPECT_EQ(13u, createDefaultInstrumentList(dir.path()).size());
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(c.bytes, testfiles::readBytes(path));
    }
}

TEST(ServersInstrument, CurrencyPairPrecisionAndKind)
{
    struct PairCase {
        const char* code;
        const char* cross;
        bool reverse;
        const char* first;
        const char* second;
    } pairs[] = {
        {"CHFJPY", "JPY", false, "CHF", "JPY"},
        {"CAD", "", false, "USD", "CAD"},
        {"XAUUSD", "", true, "XAUUSD", "USD"},
        {"EURJPY", "JPY", true, "EUR", "JPY"},
    };
    for (const auto& c : pairs) {
        SCOPED_TRACE(c.code);
        // The arguments are code, cross code, divider, reverse flag, id, base and quote. With base
        // and quote empty, the pair is derived from the code. With a cross code, the code's
        // remainder comes first whatever the reverse flag is (CHFJPY and EURJPY). Without a cross
        // code, a reverse code comes first before "USD" (XAUUSD, USD), and otherwise "USD" comes
        // first (USD, CAD).
        ServersInstrument in(c.code, c.cross, 100, c.reverse, 1, "", "");
        QString first, second;
        in.GetCurrencyPair(first, second);
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.second, second);
        // The default alias is the two parts joined by "/".
        EXPECT_EQ(QString(c.first) + "/" + c.second, in.GetAlias());
    }
    EXPECT_EQ("NZD/USD", ServersInstrument("NZD", "", 10000, true, 9, "NZD", "USD").GetAlias());

    // Precision counts the decimal digits of the divider, rounding down for non-powers of ten:
    // 5000 gives 3. A divider of 1, 0 or a negative number gives 0.
    const std::pair<int, int> precisions[] = {{10000, 4}, {100, 2}, {5000, 3}, {1, 0}, {0, 0}, {-100, 0}};
    for (auto [divider, decimals] : precisions)
        EXPECT_EQ(decimals, ServersInstrument("EUR", "", divider, true, 1, "", "").GetPrecision()) << divider;

    // Kind 2 is given only to these four exact codes; lowercase "xau", "XAUEUR" and the empty code
    // all get kind 1.
    for (const char* metal : {"XAUUSD", "XAGUSD", "XAU", "XAG"})
        EXPECT_EQ(2, GetInstrumentKind(metal));
    for (const char* other : {"EUR", "xau", "XAUEUR", ""})
        EXPECT_EQ(1, GetInstrumentKind(other));
}

TEST(ServersInstrument, InfoRecordAndQuoteDescriptorLayout)
{
    // The code has eight characters and the id needs nine bits, so the record's truncation of both
    // is visible.
    ServersInstrument in("EURJPYXX", "JPY", 10000, true, 0x1FF, "EURO", "JPY");
    // 25 zeroed bytes; byte 18 is the last single field and the final six bytes start at offset
    // 19.
    std::array<char, 25> info{};
    in.FillInfoRecord(info.data());
    EXPECT_EQ(0, std::memcmp(info.data(), "EURJPYX", 7)); // 7 bytes, no terminator
    EXPECT_EQ(0, std::memcmp(info.data() + 7, "JPY\0\0\0\0", 7));
    // Bytes 14 and 15 hold the divider as a 16-bit little-endian number: 10000 = 0x2710. Byte 16
    // is the reverse flag, byte 17 the precision, and byte 18 keeps only the low byte of id 0x1FF.
    EXPECT_EQ(char(0x10), info[14]); // 10000 little-endian
    EXPECT_EQ(char(0x27), info[15]);
    EXPECT_EQ(1, info[16]);
    EXPECT_EQ(4, info[17]);
    EXPECT_EQ(char(0xFF), info[18]);
    EXPECT_EQ(0, std::memcmp(info.data() + 19, "EURJPY", 6));

    std::array<char, 1284> descriptor;
    // Filling with 0x55 first exposes any byte the fill leaves untouched; the checks below need
    // all 1284 bytes written.
    descriptor.fill(char(0x55));
    ServersInstrument("XAUUSD", "", 100, true, 27, "XAU", "USD").FillQuoteDescriptor(descriptor.data());
    const char16_t expectedName[] = u"XAUUSD";
    for (int i = 0; i < 6; ++i) {
        // The name is UTF-16 little-endian: low byte first, high byte zero.
        EXPECT_EQ(char(expectedName[i] & 0xFF), descriptor[2 * i]);
        EXPECT_EQ(0, descriptor[2 * i + 1]);
    }
    for (int i = 12; i < 510; ++i)
        ASSERT_EQ(0, descriptor[i]) << i;
    // "Mid" with its terminator sits at offset 510. The letter 'I' at 765 is the byte
    // periodFromDescriptor reads as the period letter, and the four bytes after it stay zero.
    EXPECT_EQ(0, std::memcmp(descriptor.data() + 510, "Mid\0", 4));
    EXPECT_EQ('I', descriptor[765]);
    for (int i = 514; i < 1284; ++i) {
        if (i != 765) {
            ASSERT_EQ(0, descriptor[i]) << i;
        }
    }
}

TEST(ServersInstrument, InstrumentListDocument)
{
    QTemporaryDir dir;
    writeFixture(dir, {fileItem("EUR", 1, "EUR/USD"), fileItem("XAUUSD", 27, "Gold")});
    const InstrumentVector catalogue = createDefaultInstrumentList(dir.path());

    QDomDocument doc;
    // DomSettingsElement wraps the document element, so a root element must exist before anything
    // is written.
    doc.appendChild(doc.createElement("P"));
    DomSettingsElement root(doc.documentElement());
    writeInstrumentList(catalogue, root);

    const QDomElement list = doc.documentElement().firstChildElement("InstrList");
    ASSERT_FALSE(list.isNull());
    const QDomElement eur = list.firstChildElement("InstrItem");
    const QDomElement gold = eur.nextSiblingElement("InstrItem");
    ASSERT_FALSE(gold.isNull());
    // Exactly one InstrItem per catalogue entry, in catalogue order.
    EXPECT_TRUE(gold.nextSiblingElement().isNull());
    // Every item gets 29 attributes, and IsCurrency is not one of them.
    EXPECT_EQ(29, eur.attributes().count());
    EXPECT_EQ("EUR", eur.attribute("ValCode"));
    EXPECT_EQ("1", eur.attribute("IsReverse"));
    EXPECT_EQ("1", eur.attribute("Id"));
    EXPECT_EQ("0.25", eur.attribute("Commiss"));
    EXPECT_EQ("0", eur.attribute("IsDayOff")); // the file's IsDayOff is not taken
    EXPECT_EQ("From file", eur.attribute("GroupId"));
    EXPECT_EQ("Gold", gold.attribute("Alias"));
    EXPECT_FALSE(eur.hasAttribute("IsCurrency"));

    // Nothing is written under a null element.
    DomSettingsElement none{QDomElement()};
    // No expectation follows; these calls only have to return.
    catalogue[0]->WriteTo(none);
    writeInstrumentList(catalogue, none);
}

// The metals' built-in names go out in the interface language; every other name, and a name the
// instrument file gave, as it is.
TEST(ServersInstrument, BuiltInNamesInTheInterfaceLanguage)
{
    QTemporaryDir dir;
    // The file gives gold "Gold", which equals its built-in name, and gives silver "Silver 999".
    // The case expects the first translated and the second written as given.
    writeFixture(dir, {fileItem("EUR", 1, "EUR/USD"), fileItem("XAUUSD", 27, "Gold"), fileItem("XAGUSD", 26, "Silver 999")});
    struct Case {
        const char* what;
        InstrumentVector catalogue;
        std::map<QString, QString> aliases; // ValCode -> Alias written
    };
    const Case cases[] = {
        {"built in", createBuiltInInstrumentList(),
         {{"EUR", "EUR/USD"}, {"XAGUSD", QStringLiteral("Серебро")}, {"XAUUSD", QStringLiteral("Золото")}}},
        {"from the file", createDefaultInstrumentList(dir.path()),
         {{"EUR", "EUR/USD"}, {"XAGUSD", "Silver 999"}, {"XAUUSD", QStringLiteral("Золото")}}},
    };
    // Translates the two ids that the metals' built-in names use and returns any other id
    // unchanged, so "EUR/USD" passes through.
    const auto russian = [](const char* id) {
        return QString::fromUtf8(qstrcmp(id, "DDM024") == 0 ? "Серебро" : qstrcmp(id, "DDM025") == 0 ? "Золото" : id);
    };
    for (const Case& c : cases) {
        QDomDocument doc;
        doc.appendChild(doc.createElement("P"));
        DomSettingsElement root(doc.documentElement());
        // The translation function is the optional third argument; the earlier test writes without
        // one and gets the names untranslated.
        writeInstrumentList(c.catalogue, root, russian);
        std::map<QString, QString> written;
        for (QDomElement item = doc.documentElement().firstChildElement("InstrList").firstChildElement("InstrItem");
             !item.isNull(); item = item.nextSiblingElement("InstrItem"))
            written[item.attribute("ValCode")] = item.attribute("Alias");
        for (const auto& [code, alias] : c.aliases)
            EXPECT_EQ(written[code], alias) << c.what << " " << code.toStdString();
        // The catalogue itself keeps its names.
        for (const InstrumentPtr& instrument : c.catalogue)
            EXPECT_FALSE(instrument->GetAlias().contains(QStringLiteral("Золото"))) << c.what;
    }
}
