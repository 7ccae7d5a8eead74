/*
 * Builds the game server's instrument catalogue and writes it out. createBuiltInInstrumentList
 * makes thirteen fixed instruments through makeServersInstrument, and mergeInstrumentFile then
 * reconciles them with the instruments file: each entry takes the values of the file item with the
 * same ValCode, and an entry the file lacks is erased. A ServersInstrument writes itself in three
 * forms: a 25-byte info record, a 1284-byte quote descriptor and the keys of a settings element.
 * writeInstrumentList walks the catalogue into an "InstrList" element and can replace the built-in
 * metal names with text of the interface language.
 */
#include "tamveld/dealing/ServersInstrument.h"

#include "tamveld/dealing/InstrumentFile.h"


#include <algorithm>
#include <cstring>

namespace Tamveld {

namespace {

// Copies at most size bytes of the text's Latin-1 form; the rest of the field stays as it is.
void copyAscii(char* field, std::size_t size, const QString& text)
{
    // No terminator is written: a longer text is cut at size bytes, and a shorter one leaves the
    // field's remaining bytes untouched, so they keep whatever the caller put there.
    const QByteArray bytes = text.toLatin1();
    std::memcpy(field, bytes.constData(), std::min<std::size_t>(size, static_cast<std::size_t>(bytes.size())));
}

// Low byte first, whatever the host's byte order: 10000 (0x2710) gives field[0] = 0x10 and
// field[1] = 0x27.
void writeLittleEndian16(char* field, uint16_t value)
{
    field[0] = static_cast<char>(value & 0xFF);
    field[1] = static_cast<char>(value >> 8);
}

// Same low-byte-first order over four bytes, byte i holding bits 8i to 8i+7.
void writeLittleEndian32(char* field, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        field[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The constructor first derives an alias from the currency pair, and SetAlias then replaces it
// with the given one. Units are set empty. Fields not passed here (margin method, type, tick size,
// swaps and others) keep the class defaults.
InstrumentPtr makeServersInstrument(const char* valCode, const char* crossValCode, int32_t divider,
                                    bool isReverse, int32_t id, const char* baseVal, const char* quoteVal,
                                    const char* alias, int32_t minLot, int32_t maxLot, int32_t maxLotDeal,
                                    int32_t stepLot, double commiss, double minLimitPL, int32_t lotSize,
                                    bool currency)
{
    auto instrument = std::make_shared<ServersInstrument>(QString::fromLatin1(valCode), QString::fromLatin1(crossValCode),
                                                          divider, isReverse, id, QString::fromLatin1(baseVal),
                                                          QString::fromLatin1(quoteVal));
    instrument->SetAlias(QString::fromLatin1(alias));
    instrument->SetUnits(QString());
    instrument->SetMinLot(minLot);
    instrument->SetMaxLot(maxLot);
    instrument->SetMaxLotDeal(maxLotDeal);
    instrument->SetStepLot(stepLot);
    instrument->SetCommission(commiss);
    instrument->SetMinLimitPL(minLimitPL);
    instrument->SetLotSize(lotSize);
    instrument->SetCurrency(currency);
    return instrument;
}

// Every currency pair gets the same lot limits, commission, minimum limit, lot size and currency
// flag. Only the code, cross code, divider, direction, id, currencies and alias differ.
InstrumentPtr makeCurrencyPair(const char* valCode, const char* crossValCode, int32_t divider, bool isReverse,
                               int32_t id, const char* baseVal, const char* quoteVal, const char* alias)
{
    return makeServersInstrument(valCode, crossValCode, divider, isReverse, id, baseVal, quoteVal, alias, 1000,
                                 50000000, 50000000, 1000, 0.0004, 1.2, 1000000, true);
}

// Copies every file field except ValCode, which is the match key. The currency flag and IsDayOff
// are not copied, so the entry keeps its built-in values for them. The file's Alias replaces the
// built-in name.
void copyFromFile(ServersInstrument& entry, const FileProcess::InstrItem& item)
{
    entry.SetCrossValCode(item.CrossValCode);
    entry.SetDivider(item.Divider);
    entry.SetIsReverse(item.IsReverse);
    entry.SetId(item.Id);
    entry.SetBaseVal(item.BaseVal);
    entry.SetQuoteVal(item.QuoteVal);
    entry.SetAlias(item.Alias);
    entry.SetUnits(item.Units);
    entry.SetMinLot(item.MinLot);
    entry.SetMaxLot(item.MaxLot);
    entry.SetMaxLotDeal(item.MaxLotDeal);
    entry.SetStepLot(item.StepLot);
    entry.SetCommission(item.Commiss);
    entry.SetMinLimitPL(item.MinLimitPL);
    entry.SetLotSize(item.LotSize);
    entry.SetMethodMarginRequirements(item.MethodMarginRequirements);
    entry.SetInstrumentTypeId(item.InstrumentTypeId);
    entry.SetInstrumentTypeAlias(item.InstrumentTypeAlias);
    entry.SetTickSize(item.TickSize);
    entry.SetPipsPrice(item.PipsPrice);
    entry.SetStepLimitByMinLot(item.StepLimitByMinLot);
    entry.SetUseStepLimitByMinLot(item.UseStepLimitByMinLot);
    entry.SetLongSwapPoint(item.LongSwapPoint);
    entry.SetShortSwapPoint(item.ShortSwapPoint);
    entry.SetSortId(item.SortId);
    entry.SetOrderMinDistance(item.OrderMinDistance);
    entry.SetGroupId(item.GroupId);
}

} // namespace

ServersInstrument::ServersInstrument(const QString& valCode, const QString& crossValCode, int32_t divider,
                                     bool isReverse, int32_t id, const QString& baseVal, const QString& quoteVal)
    : m_valCode(valCode)
    , m_crossValCode(crossValCode)
    , m_divider(divider)
    , m_isReverse(isReverse)
    , m_id(id)
    , m_baseVal(baseVal)
    , m_quoteVal(quoteVal)
{
    // The pair gives the default alias: "EURJPY"/"JPY" yields "EUR/JPY", a plain non-reverse "CHF"
    // yields "USD/CHF", and a reverse "EUR" yields "EUR/USD".
    QString first;
    QString second;
    GetCurrencyPair(first, second);
    m_alias = first + QLatin1Char('/') + second;
}

// Counts how often the divider can be divided by ten before it is a single digit. 10000 goes 1000,
// 100, 10, 1, which gives 4. A divider of 9 or less, including 0 or a negative value, gives 0.
int ServersInstrument::GetPrecision() const
{
    int32_t d = m_divider;
    int n = 0;
    while (d > 9) {
        d /= 10;
        ++n;
    }
    return n;
}

void ServersInstrument::GetCurrencyPair(QString& first, QString& second) const
{
    if (IsCross()) {
        // The first code is the part of ValCode before the cross code's length ("EURJPY" minus 3
        // characters gives "EUR"). The max keeps the length at 0 when the cross code is longer
        // than ValCode.
        first = m_valCode.left(std::max<qsizetype>(0, m_valCode.size() - m_crossValCode.size()));
        second = m_crossValCode;
    } else if (m_isReverse) {
        first = m_valCode;
        second = QStringLiteral("USD");
    } else {
        first = QStringLiteral("USD");
        second = m_valCode;
    }
}

// Layout: ValCode in bytes 0-6 and CrossValCode in 7-13; the divider in 14-15 (kept to 16 bits);
// the reverse flag in 16 and the precision in 17; the id's low byte in 18; BaseVal in 19-21 and
// QuoteVal in 22-24. The texts are not zero-terminated, so shorter codes rely on the caller
// zeroing the buffer.
void ServersInstrument::FillInfoRecord(char* buffer) const
{
    if (!buffer)
        return;
    copyAscii(buffer + 0, 7, m_valCode);
    copyAscii(buffer + 7, 7, m_crossValCode);
    writeLittleEndian16(buffer + 14, static_cast<uint16_t>(m_divider));
    buffer[16] = m_isReverse ? 1 : 0;
    buffer[17] = static_cast<char>(GetPrecision());
    buffer[18] = static_cast<char>(m_id & 0xFF);
    copyAscii(buffer + 19, 3, m_baseVal);
    copyAscii(buffer + 22, 3, m_quoteVal);
}

// Layout: ValCode as little-endian UTF-16 code units from byte 0, at most 255 of them, so it ends
// by byte 509. Then "Mid" with its terminating zero at byte 510, 'I' at byte 765 and 32-bit zeros
// at bytes 766 and 770. The memset clears the rest.
void ServersInstrument::FillQuoteDescriptor(char* buffer) const
{
    if (!buffer)
        return;
    std::memset(buffer, 0, 1284);
    const qsizetype units = std::min<qsizetype>(m_valCode.size(), 255);
    for (qsizetype i = 0; i < units; ++i)
        writeLittleEndian16(buffer + 2 * i, m_valCode.at(i).unicode());
    std::memcpy(buffer + 510, "Mid", 4);
    buffer[765] = 'I';
    writeLittleEndian32(buffer + 766, 0);
    writeLittleEndian32(buffer + 770, 0);
}

// The key names match the fields that copyFromFile reads, plus IsDayOff. The currency flag is the
// one field not written.
void ServersInstrument::WriteTo(ISettingsElement& node) const
{
    if (node.IsNull())
        return;
    node.SetValue(QStringLiteral("ValCode"), m_valCode);
    node.SetValue(QStringLiteral("CrossValCode"), m_crossValCode);
    node.SetValue(QStringLiteral("Divider"), m_divider);
    node.SetValue(QStringLiteral("IsReverse"), m_isReverse ? 1 : 0);
    node.SetValue(QStringLiteral("Id"), m_id);
    node.SetValue(QStringLiteral("BaseVal"), m_baseVal);
    node.SetValue(QStringLiteral("QuoteVal"), m_quoteVal);
    node.SetValue(QStringLiteral("Alias"), m_alias);
    node.SetValue(QStringLiteral("Units"), m_units);
    node.SetValue(QStringLiteral("MinLot"), m_minLot);
    node.SetValue(QStringLiteral("MaxLot"), m_maxLot);
    node.SetValue(QStringLiteral("MaxLotDeal"), m_maxLotDeal);
    node.SetValue(QStringLiteral("StepLot"), m_stepLot);
    node.SetValue(QStringLiteral("Commiss"), m_commiss);
    node.SetValue(QStringLiteral("MinLimitPL"), m_minLimitPL);
    node.SetValue(QStringLiteral("LotSize"), m_lotSize);
    node.SetValue(QStringLiteral("MethodMarginRequirements"), m_methodMarginRequirements);
    node.SetValue(QStringLiteral("InstrumentTypeId"), m_instrumentTypeId);
    node.SetValue(QStringLiteral("InstrumentTypeAlias"), m_instrumentTypeAlias);
    node.SetValue(QStringLiteral("TickSize"), m_tickSize);
    node.SetValue(QStringLiteral("PipsPrice"), m_pipsPrice);
    node.SetValue(QStringLiteral("StepLimitByMinLot"), m_stepLimitByMinLot);
    node.SetValue(QStringLiteral("UseStepLimitByMinLot"), m_useStepLimitByMinLot);
    node.SetValue(QStringLiteral("LongSwapPoint"), m_longSwapPoint);
    node.SetValue(QStringLiteral("ShortSwapPoint"), m_shortSwapPoint);
    node.SetValue(QStringLiteral("SortId"), m_sortId);
    node.SetValue(QStringLiteral("OrderMinDistance"), m_orderMinDistance);
    node.SetValue(QStringLiteral("IsDayOff"), m_isDayOff);
    node.SetValue(QStringLiteral("GroupId"), m_groupId);
}

// An exact, case-sensitive match, so "xauusd" or "XAU/USD" gives 1.
int GetInstrumentKind(const QString& code)
{
    if (code == QLatin1String("XAUUSD") || code == QLatin1String("XAGUSD") || code == QLatin1String("XAU")
        || code == QLatin1String("XAG"))
        return 2;
    return 1;
}

InstrumentVector createBuiltInInstrumentList()
{
    InstrumentVector list;
    list.push_back(makeCurrencyPair("CHF", "", 10000, false, 0, "USD", "CHF", "USD/CHF"));
    list.push_back(makeCurrencyPair("EUR", "", 10000, true, 1, "EUR", "USD", "EUR/USD"));
    list.push_back(makeCurrencyPair("GBP", "", 10000, true, 2, "GBP", "USD", "GBP/USD"));
    list.push_back(makeCurrencyPair("JPY", "", 100, false, 3, "USD", "JPY", "USD/JPY"));
    list.push_back(makeCurrencyPair("EURJPY", "JPY", 100, false, 4, "EUR", "JPY", "EUR/JPY"));
    list.push_back(makeCurrencyPair("EURCHF", "CHF", 10000, false, 5, "EUR", "CHF", "EUR/CHF"));
    list.push_back(makeCurrencyPair("CAD", "", 10000, false, 8, "USD", "CAD", "USD/CAD"));
    list.push_back(makeCurrencyPair("NZD", "", 10000, true, 9, "NZD", "USD", "NZD/USD"));
    list.push_back(makeCurrencyPair("AUD", "", 10000, true, 11, "AUD", "USD", "AUD/USD"));
    list.push_back(makeCurrencyPair("CHFJPY", "JPY", 100, false, 14, "CHF", "JPY", "CHF/JPY"));
    list.push_back(makeCurrencyPair("CADJPY", "JPY", 100, false, 21, "CAD", "JPY", "CAD/JPY"));
    // The metals are not currencies: each has a lot size of 1, a divider of 100 (precision 2) and
    // its own lot limits and commission.
    list.push_back(makeServersInstrument("XAGUSD", "", 100, true, 26, "XAG", "USD", "Silver", 50, 50000, 50000, 50,
                                         0.06, 10.0, 1, false));
    list.push_back(makeServersInstrument("XAUUSD", "", 100, true, 27, "XAU", "USD", "Gold", 1, 1000, 1000, 1, 0.65,
                                         2.0, 1, false));
    return list;
}

InstrumentVector createDefaultInstrumentList(const QString& instrumentsFolder)
{
    InstrumentVector list = createBuiltInInstrumentList();
    mergeInstrumentFile(list, instrumentsFolder);
    return list;
}

void mergeInstrumentFile(InstrumentVector& catalogue, const QString& instrumentsFolder)
{
    // The file name is joined to the folder with a '/', whatever the platform.
    const QString path = instrumentsFolder + QLatin1Char('/') + QLatin1String(FileProcess::InstrumentsFileName);
    auto header = std::make_shared<FileProcess::Header>();
    auto instruments = std::make_shared<FileProcess::InstrumentList>();
    auto assets = std::make_shared<FileProcess::AssetList>();
    auto groups = std::make_shared<FileProcess::GroupList>();
    // Either caught exception leaves the catalogue unchanged. Any other exception from ReadFile
    // reaches the caller.
    try {
        FileProcess::ReadFile(path, header, instruments, assets, groups);
    } catch (const FileProcess::CurrentVersion::VersionError&) {
        // A file of a version we do not know belongs to a newer terminal: keep it, use the built-ins.
        return;
    } catch (const FileProcess::InstrumetsDatException&) {
        return;
    }
    // A file without a single instrument (an empty or damaged file) describes nothing to trade.
    if (instruments->Items.isEmpty())
        return;

    // Walks from the last index down to 0, so an erase only moves entries that were already
    // visited. The post-decrement test also ends at once on an empty catalogue.
    for (auto it = catalogue.size(); it-- > 0;) {
        const InstrumentPtr& entry = catalogue[it];
        // A null entry has no ValCode to match, so it is kept as it is.
        if (!entry)
            continue;
        // The first item with a matching ValCode wins. An item whose ValCode is null never
        // matches. File items with no built-in counterpart are not added to the catalogue.
        const auto found = std::find_if(instruments->Items.cbegin(), instruments->Items.cend(),
                                        [&](const FileProcess::InstrItem& item) {
                                            return !item.ValCode.isNull() && item.ValCode == entry->GetValCode();
                                        });
        if (found != instruments->Items.cend())
            copyFromFile(*entry, *found);
        else
            catalogue.erase(catalogue.begin() + static_cast<std::ptrdiff_t>(it));
    }
}

const char* builtInAliasTextId(const ServersInstrument& instrument)
{
    struct Named {
        const char* valCode;
        const char* alias;
        const char* textId;
    };
    // A match needs both the code and the built-in name, so an instrument the file renamed keeps
    // the file's name and gets no text id.
    static constexpr Named kNamed[] = {{"XAGUSD", "Silver", "DDM024"}, {"XAUUSD", "Gold", "DDM025"}};
    for (const Named& named : kNamed)
        if (instrument.GetValCode() == QLatin1String(named.valCode) && instrument.GetAlias() == QLatin1String(named.alias))
            return named.textId;
    return nullptr;
}

void writeInstrumentList(const InstrumentVector& instruments, ISettingsElement& node,
                         const std::function<QString(const char*)>& text)
{
    // Each instrument adds one child, in catalogue order. Null entries are skipped and leave no
    // item.
    auto list = node.AddChild(QStringLiteral("InstrList"));
    for (const InstrumentPtr& instrument : instruments) {
        if (!instrument)
            continue;
        auto item = list->AddChild(QStringLiteral("InstrItem"));
        instrument->WriteTo(*item);
        // text is called only when it was given and the instrument still has its built-in metal
        // name. Alias is then set a second time, after WriteTo, with that text.
        if (const char* id = text ? builtInAliasTextId(*instrument) : nullptr)
            item->SetValue(QStringLiteral("Alias"), text(id));
    }
}

} // namespace Tamveld
