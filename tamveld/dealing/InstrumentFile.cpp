/*
 * Reads and writes a binary file of instruments, assets and groups through QDataStream. Each
 * record type implements IData's Write and Read, and the stream operators below forward to them,
 * so a file is one chain: the version word, the header, then three lists. Each list is a 4-byte
 * count followed by its items, and assets and groups each nest a description list. The same types
 * can also be built from settings elements, one attribute at a time. ReadFile and UpdateFile both
 * go through readContent, which fills a local FileContent, so the caller's records or the file
 * change only after a whole pass has finished.
 */
#include "tamveld/dealing/InstrumentFile.h"

#include "common_data/AtomicWrite.h"

#include <QFile>
#include <QBuffer>

namespace FileProcess {

namespace {

// Every reader and writer calls this before the first value, because a stream set up differently
// would turn the same bytes into other numbers and strings. DoublePrecision keeps every double at
// 8 bytes.
void prepareStream(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_4_6);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    stream.setByteOrder(QDataStream::BigEndian);
}

// Reads a list as Qt's list reader does: the count, then at most count items, stopping after the
// item that reaches the end of the file. The reservation is bounded so that a damaged count
// cannot ask for more memory than the file could fill.
template <typename Item>
void readItems(QDataStream& stream, QList<Item>& items)
{
    // Clearing first means a reused list holds only what this read produced.
    items.clear();
    quint32 count = 0;
    stream >> count;
    constexpr quint32 MaxReserve = 1024;
    // With a damaged count of 4000000000, only 1024 slots are reserved, and the list grows through
    // append only as items are actually read. A count of 0 leaves the list empty.
    items.reserve(static_cast<qsizetype>(std::min(count, MaxReserve)));
    for (quint32 i = 0; i < count; ++i) {
        Item item;
        item.Read(stream);
        items.append(std::move(item));
        if (stream.atEnd())
            break;
    }
}

template <typename Item>
void writeItems(QDataStream& stream, const QList<Item>& items)
{
    // The count is written as a quint32, the same width readItems reads back.
    stream << static_cast<quint32>(items.size());
    for (const Item& item : items)
        item.Write(stream);
}

// The list items built from the first child of the item name and every element sibling after it.
template <typename Item>
void itemsFromElement(const Tamveld::ISettingsElement& element, const QString& itemName, QList<Item>& items)
{
    // Items are appended to whatever the list already holds. The loop ends at a null pointer or at
    // a null element.
    for (auto child = element.FirstChild(itemName); child && !child->IsNull(); child = child->NextSibling())
        items.append(Item(*child));
}

// An asset's or group's descriptions: the "DescriptionList" child, replaced again by every
// element that follows it, so the last element decides.
DescriptionList descriptionsFromElement(const Tamveld::ISettingsElement& element)
{
    DescriptionList result;
    for (auto child = element.FirstChild(QStringLiteral("DescriptionList")); child && !child->IsNull();
         child = child->NextSibling())
        result = DescriptionList(*child);
    // Without any "DescriptionList" child, the result is an empty list.
    return result;
}

// The field's current value is passed as the default, and the result is converted back to int.
void readInt(const Tamveld::ISettingsElement& e, const char* name, int& field)
{
    field = e.GetValue(QLatin1String(name), QVariant(field)).toInt();
}
void readBool(const Tamveld::ISettingsElement& e, const char* name, bool& field)
{
    field = e.GetValue(QLatin1String(name), QVariant(field)).toBool();
}
void readDouble(const Tamveld::ISettingsElement& e, const char* name, double& field)
{
    field = e.GetValue(QLatin1String(name), QVariant(field)).toDouble();
}
void readText(const Tamveld::ISettingsElement& e, const char* name, QString& field)
{
    // This only assigns when the attribute exists, so a missing attribute keeps the member's
    // initial value, for instance GroupId's "FX Majors".
    if (e.HasAttribute(QLatin1String(name)))
        field = e.GetValue(QLatin1String(name), QVariant(QString())).toString();
}

// A byte array: count, then the bytes; 0xFFFFFFFF is a null array and 0 (also past the end of
// the file) an empty one. Read in steps so that a damaged count allocates no more than the file holds.
void readBytes(QDataStream& stream, QByteArray& bytes)
{
    quint32 length = 0;
    stream >> length;
    if (length == 0xFFFFFFFFu) {
        bytes = QByteArray();
        return;
    }
    // QByteArray("") is empty but not null, so a stored length of 0 reads back differently from
    // the 0xFFFFFFFF marker.
    bytes = QByteArray("");
    constexpr quint32 Step = 1024 * 1024;
    quint32 done = 0;
    while (done < length) {
        // For a length of 2621440, the loop reads 1048576, 1048576 and then 524288 bytes,
        // enlarging the buffer only before each part.
        const quint32 part = std::min(Step, length - done);
        bytes.resize(static_cast<qsizetype>(done + part));
        const int got = stream.readRawData(bytes.data() + done, static_cast<int>(part));
        // A short read discards the partial bytes and marks the stream as failed, so later reads
        // and status checks see the failure.
        if (got < 0 || static_cast<quint32>(got) != part) {
            bytes = QByteArray("");
            stream.setStatus(QDataStream::ReadPastEnd);
            return;
        }
        done += part;
    }
}

// Staging area for one read. A default-built Header has Number -1 and the lists start empty, which
// is what UpdateFile falls back on when the file cannot be opened.
struct FileContent {
    Header header;
    InstrumentList instruments;
    AssetList assets;
    GroupList groups;
};

// Reads the whole file; false when it cannot be opened. VersionError passes to the caller.
bool readContent(const QString& path, FileContent& content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    prepareStream(stream);
    CurrentVersion version;
    // The version word is checked before anything else is read, so an unknown version throws
    // before any list is touched.
    stream >> version;
    // This order is the file layout and must match the order in which UpdateFile writes.
    stream >> content.header >> content.instruments >> content.assets >> content.groups;
    return true;
}

} // namespace

// Dispatching through the virtual Write lets any record be chained with <<. It also lets
// UpdateFile pass either a caller's record or a stored one as the same const IData&.
QDataStream& operator<<(QDataStream& stream, const IData& data)
{
    return data.Write(stream);
}

QDataStream& operator>>(QDataStream& stream, IData& data)
{
    return data.Read(stream);
}

QDataStream& CurrentVersion::Write(QDataStream& stream) const
{
    // qint32 fixes the word at 4 bytes.
    return stream << qint32(0);
}

QDataStream& CurrentVersion::Read(QDataStream& stream)
{
    qint32 version = 0;
    stream >> version;
    // The stream has already consumed the word when the exception leaves.
    if (version != 0)
        throw VersionError();
    return stream;
}

QDataStream& Header::Write(QDataStream& stream) const
{
    // Number passes through a qint32, so the file always holds 4 bytes for it whatever the width
    // of int.
    return stream << qint32(Number);
}

QDataStream& Header::Read(QDataStream& stream)
{
    qint32 number = 0;
    stream >> number;
    Number = number;
    return stream;
}

// Each member takes the attribute of the same name. The order of these calls has no effect, unlike
// the binary order below.
InstrItem::InstrItem(const Tamveld::ISettingsElement& e)
{
    readText(e, "ValCode", ValCode);
    readText(e, "CrossValCode", CrossValCode);
    readInt(e, "Divider", Divider);
    readBool(e, "IsReverse", IsReverse);
    readInt(e, "Id", Id);
    readText(e, "BaseVal", BaseVal);
    readText(e, "QuoteVal", QuoteVal);
    readText(e, "Alias", Alias);
    readText(e, "Units", Units);
    readInt(e, "MinLot", MinLot);
    readInt(e, "MaxLot", MaxLot);
    readInt(e, "MaxLotDeal", MaxLotDeal);
    readInt(e, "StepLot", StepLot);
    readDouble(e, "Commiss", Commiss);
    readDouble(e, "ComissionSwap", ComissionSwap);
    readDouble(e, "MinLimitPL", MinLimitPL);
    readInt(e, "LotSize", LotSize);
    readInt(e, "MethodMarginRequirements", MethodMarginRequirements);
    readInt(e, "InstrumentTypeId", InstrumentTypeId);
    readText(e, "InstrumentTypeAlias", InstrumentTypeAlias);
    readInt(e, "TickSize", TickSize);
    readInt(e, "StepLimitByMinLot", StepLimitByMinLot);
    readInt(e, "UseStepLimitByMinLot", UseStepLimitByMinLot);
    readDouble(e, "LongSwapPoint", LongSwapPoint);
    readDouble(e, "ShortSwapPoint", ShortSwapPoint);
    readInt(e, "SortId", SortId);
    readInt(e, "OrderMinDistance", OrderMinDistance);
    readInt(e, "IsDayOff", IsDayOff);
    readDouble(e, "PipsPrice", PipsPrice);
    readText(e, "ExpDate", ExpDate);
    readText(e, "DivDate", DivDate);
    readText(e, "GroupId", GroupId);
}

QDataStream& InstrItem::Write(QDataStream& s) const
{
    // This sequence is the binary layout of one instrument: ints as 4-byte qint32, the bool as one
    // byte, doubles as 8 bytes and strings length-prefixed. Read must list the same fields in the
    // same order and widths, or every later field and item is misread.
    s << ValCode << CrossValCode << qint32(Divider) << IsReverse << qint32(Id) << BaseVal << QuoteVal << Alias
      << Units << qint32(MinLot) << qint32(MaxLot) << qint32(MaxLotDeal) << qint32(StepLot) << Commiss
      << ComissionSwap << MinLimitPL << qint32(LotSize) << qint32(MethodMarginRequirements)
      << qint32(InstrumentTypeId) << InstrumentTypeAlias << qint32(TickSize) << qint32(StepLimitByMinLot)
      << qint32(UseStepLimitByMinLot) << LongSwapPoint << ShortSwapPoint << qint32(SortId)
      << qint32(OrderMinDistance) << qint32(IsDayOff) << PipsPrice << ExpDate << DivDate << GroupId;
    return s;
}

QDataStream& InstrItem::Read(QDataStream& s)
{
    // Int members are read through qint32 temporaries so each takes exactly the 4 bytes Write
    // produced; the values are then copied into the members below.
    qint32 divider = 0, id = 0, minLot = 0, maxLot = 0, maxLotDeal = 0, stepLot = 0, lotSize = 0, method = 0,
           typeId = 0, tickSize = 0, stepLimit = 0, useStepLimit = 0, sortId = 0, minDistance = 0, dayOff = 0;
    s >> ValCode >> CrossValCode >> divider >> IsReverse >> id >> BaseVal >> QuoteVal >> Alias >> Units >> minLot
        >> maxLot >> maxLotDeal >> stepLot >> Commiss >> ComissionSwap >> MinLimitPL >> lotSize >> method >> typeId
        >> InstrumentTypeAlias >> tickSize >> stepLimit >> useStepLimit >> LongSwapPoint >> ShortSwapPoint >> sortId
        >> minDistance >> dayOff >> PipsPrice >> ExpDate >> DivDate >> GroupId;
    Divider = divider;
    Id = id;
    MinLot = minLot;
    MaxLot = maxLot;
    MaxLotDeal = maxLotDeal;
    StepLot = stepLot;
    LotSize = lotSize;
    MethodMarginRequirements = method;
    InstrumentTypeId = typeId;
    TickSize = tickSize;
    StepLimitByMinLot = stepLimit;
    UseStepLimitByMinLot = useStepLimit;
    SortId = sortId;
    OrderMinDistance = minDistance;
    IsDayOff = dayOff;
    return s;
}

DescriptionItem::DescriptionItem(const Tamveld::ISettingsElement& e)
{
    readInt(e, "LangId", LangId);
    readText(e, "Alias", Alias);
}

QDataStream& DescriptionItem::Write(QDataStream& s) const
{
    // The widths match DescriptionItem::Read: a 4-byte language id, then the string.
    return s << qint32(LangId) << Alias;
}

QDataStream& DescriptionItem::Read(QDataStream& s)
{
    qint32 langId = 0;
    s >> langId >> Alias;
    LangId = langId;
    return s;
}

DescriptionList::DescriptionList(const Tamveld::ISettingsElement& e)
{
    itemsFromElement(e, QStringLiteral("DescriptionItem"), Items);
}

QDataStream& DescriptionList::Write(QDataStream& s) const
{
    writeItems(s, Items);
    return s;
}

QDataStream& DescriptionList::Read(QDataStream& s)
{
    readItems(s, Items);
    return s;
}

AssetItem::AssetItem(const Tamveld::ISettingsElement& e)
{
    readText(e, "Id", Id);
    // Icon is replaced only when the attribute exists, so an element without one keeps the empty
    // array.
    if (e.HasAttribute(QStringLiteral("Icon")))
        Icon = e.GetValue(QStringLiteral("Icon"), QVariant(QByteArray())).toByteArray();
    Descriptions = descriptionsFromElement(e);
}

QDataStream& AssetItem::Write(QDataStream& s) const
{
    // QByteArray's stream operator writes a length followed by the bytes, with a null array
    // written as 0xFFFFFFFF, which readBytes reads back.
    s << Id << Icon;
    return Descriptions.Write(s);
}

QDataStream& AssetItem::Read(QDataStream& s)
{
    s >> Id;
    // The icon goes through readBytes rather than >>, so a damaged length cannot allocate more
    // than the file holds.
    readBytes(s, Icon);
    return Descriptions.Read(s);
}

GroupItem::GroupItem(const Tamveld::ISettingsElement& e)
{
    readText(e, "Id", Id);
    Descriptions = descriptionsFromElement(e);
}

QDataStream& GroupItem::Write(QDataStream& s) const
{
    s << Id;
    return Descriptions.Write(s);
}

QDataStream& GroupItem::Read(QDataStream& s)
{
    s >> Id;
    return Descriptions.Read(s);
}

InstrumentList::InstrumentList(const Tamveld::ISettingsElement& e)
{
    itemsFromElement(e, QStringLiteral("InstrItem"), Items);
}

QDataStream& InstrumentList::Write(QDataStream& s) const
{
    writeItems(s, Items);
    return s;
}

QDataStream& InstrumentList::Read(QDataStream& s)
{
    // All three lists share readItems and writeItems, so their stored form is identical: the
    // count, then each item's own Write output.
    readItems(s, Items);
    return s;
}

AssetList::AssetList(const Tamveld::ISettingsElement& e)
{
    itemsFromElement(e, QStringLiteral("AssetItem"), Items);
}

QDataStream& AssetList::Write(QDataStream& s) const
{
    writeItems(s, Items);
    return s;
}

QDataStream& AssetList::Read(QDataStream& s)
{
    readItems(s, Items);
    return s;
}

GroupList::GroupList(const Tamveld::ISettingsElement& e)
{
    itemsFromElement(e, QStringLiteral("GroupItem"), Items);
}

QDataStream& GroupList::Write(QDataStream& s) const
{
    writeItems(s, Items);
    return s;
}

QDataStream& GroupList::Read(QDataStream& s)
{
    readItems(s, Items);
    return s;
}

void ReadFile(const QString& path, const std::shared_ptr<Header>& header,
              const std::shared_ptr<InstrumentList>& instruments, const std::shared_ptr<AssetList>& assets,
              const std::shared_ptr<GroupList>& groups)
{
    // This is checked before the file is opened, so a null record fails without reading anything.
    if (!header || !instruments || !assets || !groups)
        throw InstrumetsDatException("Null record");
    FileContent content;
    // content is local, so an exception from readContent, or this throw, leaves the four records
    // as they were. They are assigned only after the whole read has returned.
    if (!readContent(path, content))
        throw InstrumetsDatException("File not found");
    *header = std::move(content.header);
    *instruments = std::move(content.instruments);
    *assets = std::move(content.assets);
    *groups = std::move(content.groups);
}

bool UpdateFile(const QString& path, const std::shared_ptr<Header>& header,
                const std::shared_ptr<InstrumentList>& instruments, const std::shared_ptr<AssetList>& assets,
                const std::shared_ptr<GroupList>& groups)
{
    // Without a header, nothing is read or written.
    if (!header)
        return false;
    FileContent stored; // header -1 and empty lists when there is no readable file
    // The return value is not used: an unopenable file leaves stored at its defaults, while a
    // VersionError leaves this function before the file is written.
    readContent(path, stored);

    // Example: a stored number of 5 and a given 5 keep the stored assets and groups even if new
    // ones are passed; a given 6 takes the passed ones.
    const bool headerChanged = header->Number != stored.header.Number;
    QByteArray bytes;
    // Serialising into memory first means the file on disk is touched only once the full content
    // has been built.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    prepareStream(stream);
    stream << CurrentVersion() << *header;
    // Instruments are taken from the caller whenever they are given, whatever the header says.
    stream << (instruments ? static_cast<const IData&>(*instruments) : stored.instruments);
    stream << (assets && headerChanged ? static_cast<const IData&>(*assets) : stored.assets);
    stream << (groups && headerChanged ? static_cast<const IData&>(*groups) : stored.groups);
    // A failed stream returns false before anything is written, so the old file stays.
    if (stream.status() != QDataStream::Ok)
        return false;
    return Common::writeFileAtomically(path, bytes);
}

int ReadHeaderNumber(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QDataStream stream(&file);
    prepareStream(stream);
    CurrentVersion version;
    Header header;
    // Only the version word and the header are read; the lists are never parsed.
    stream >> version >> header;
    return header.Number;
}

QString DescriptionText(const DescriptionList& descriptions, int languageId, const QString& fallback)
{
    // The first item with the matching language wins. Example: with items (1,"A") and (2,"B"),
    // language 2 gives "B", language 3 gives "A", and an empty list gives the fallback.
    for (const DescriptionItem& item : descriptions.Items) {
        if (item.LangId == languageId)
            return item.Alias;
    }
    if (!descriptions.Items.isEmpty())
        return descriptions.Items.front().Alias;
    return fallback;
}

} // namespace FileProcess
