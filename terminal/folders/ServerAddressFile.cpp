/*
 * Reads server addresses from settings documents into the fixed-width fields of a
 * ServerAddressRecord, and reads the version stamp at the head of the game data file.
 * ReadServerAddressFile opens the document and takes the "First" element under each server's
 * element: RealTime and History under the requested section, News Server and MFReal at the root.
 * ServerAddress loads each address and port with defaults from the shared ServerAddressDefaults,
 * and each server is copied into both its primary and its second fields. Both readers get the game
 * data file name from gameDataFileName, so the record and GameDataFileVersion use the same
 * "GMFile" element.
 */
#include "terminal/folders/ServerAddressFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

using Common::CSettings;

// Zero-fills all width bytes and then copies at most width - 1 bytes, so the last byte stays a
// terminator: width 255 with a 300-byte address copies 254 bytes. width must be at least 1; CopyTo
// checks this, and FillHostRecord passes 255.
void copyLocal8Bit(char* field, int width, const QString& text)
{
    std::memset(field, 0, size_t(width));
    const QByteArray bytes = text.toLocal8Bit();
    std::memcpy(field, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), width - 1)));
}

void storePort(int32_t* port, int32_t value)
{
    std::memcpy(port, &value, sizeof(value)); // the record's fields are unaligned
}

// GetValueOrCreate gets the default from ServerAddressDefaults, which is "GMData.rgm" unless it
// was changed at run time.
QString gameDataFileName(CSettings& root)
{
    CSettings file = root.GetChild(QStringLiteral("GMFile"), false, CSettings::UseDocumentMode);
    return file.GetValueOrCreate<QString>(QStringLiteral("FileName"), ServerAddressDefaults::Instance().gameDataFileName,
                                          CSettings::UseDocumentMode);
}

} // namespace

// The function-local static is built on first use and shared by every caller, so a change made to
// it is seen by all later reads.
ServerAddressDefaults& ServerAddressDefaults::Instance()
{
    static ServerAddressDefaults defaults;
    return defaults;
}

ServerAddress::ServerAddress(Common::CSettings element, const QString& defaultAddress, int32_t defaultPort)
{
    Load(std::move(element), defaultAddress, defaultPort);
}

// Both attributes are looked up with CreateMissing, so an element without them takes the defaults
// passed in.
void ServerAddress::Load(Common::CSettings element, const QString& defaultAddress, int32_t defaultPort)
{
    m_address = element.GetValueOrCreate<QString>(QStringLiteral("Address"), defaultAddress, CSettings::CreateMissing);
    m_port = element.GetValueOrCreate<int32_t>(QStringLiteral("Port"), defaultPort, CSettings::CreateMissing);
}

void ServerAddress::CopyTo(char* field, int width, int32_t* port) const
{
    if (field && width > 0)
        copyLocal8Bit(field, width, m_address);
    if (port)
        storePort(port, m_port);
}

// A null record still returns the port, so a caller can ask for the port alone.
int32_t ServerAddress::FillHostRecord(char* record) const
{
    if (!record)
        return m_port;
    copyLocal8Bit(record + 255, 255, m_address);
    std::memcpy(record + 512, &m_port, sizeof(m_port));
    return m_port;
}

bool ReadServerAddressFile(const QString& path, ServerAddressRecord* record, const QString& section, bool)
{
    if (!record)
        return true;
    const ServerAddressDefaults& defaults = ServerAddressDefaults::Instance();
    Common::CSettingsIO document(CSettings::CreateMissing, QStringLiteral("File"));
    document.Open(path, 2);
    // Goes from the parent to the named child and then to its "First" child. The document was
    // built with CreateMissing, and these lookups use the document's mode.
    const auto first = [](const CSettings& parent, const QString& name) {
        return parent.GetChild(name, false, CSettings::UseDocumentMode)
            .GetChild(QStringLiteral("First"), false, CSettings::UseDocumentMode);
    };
    const CSettings sectionElement = document.GetChild(section, false, CSettings::UseDocumentMode);

    const ServerAddress realTime(first(sectionElement, QStringLiteral("RealTime")), defaults.realTimeAddress, defaults.realTimePort);
    const ServerAddress history(first(sectionElement, QStringLiteral("History")), defaults.historyAddress, defaults.historyPort);
    realTime.CopyTo(record->realTimeAddress, 1024, &record->realTimePort);
    realTime.CopyTo(record->realTimeAddress2, 1024, &record->realTimePort2);
    history.CopyTo(record->historyAddress, 1024, &record->historyPort);
    history.CopyTo(record->historyAddress2, 1024, &record->historyPort2);

    const ServerAddress news(first(document, QStringLiteral("News Server")), defaults.newsAddress, defaults.newsPort);
    news.CopyTo(record->newsAddress, 255, &record->newsPort);
    news.CopyTo(record->newsAddress2, 255, &record->newsPort2);

    const ServerAddress dealing(first(document, QStringLiteral("MFReal")), defaults.dealingAddress, defaults.dealingPort);
    dealing.CopyTo(record->dealingAddress, 255, &record->dealingPort);
    dealing.CopyTo(record->dealingAddress2, 255, &record->dealingPort2);

    // Zero-fills gameDataFile and then copies at most its length minus one UTF-16 units, so the
    // name stays terminated: "GMData.rgm" takes 10 units, which is 20 bytes.
    const QString fileName = gameDataFileName(document);
    std::memset(record->gameDataFile, 0, sizeof(record->gameDataFile));
    const size_t units = std::min(size_t(fileName.size()), std::size(record->gameDataFile) - 1);
    std::memcpy(record->gameDataFile, fileName.utf16(), units * sizeof(char16_t));
    return true; // the document writes back what the lookups created when it goes out of scope
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QStringLiteral("..")) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\'));
}

int GameDataFileVersion(const QString& programFolder)
{
    // A missing gm.cfg gives -1 at once instead of being opened by the CreateMissing document
    // below.
    const QString settingsPath = programFolder + QStringLiteral("/gm.cfg");
    if (!QFileInfo::exists(settingsPath))
        return -1;
    QString fileName;
    {
        // The braces end the document's lifetime before the data file is opened.
        Common::CSettingsIO document(CSettings::CreateMissing, QStringLiteral("File"));
        document.Open(settingsPath, 2);
        fileName = gameDataFileName(document);
    }
    // Names such as "../x" or "sub/GMData.rgm" are rejected, so only a file directly in the
    // program folder is opened.
    if (!isPlainFileName(fileName))
        return -1;
    QFile data(programFolder + QLatin1Char('/') + fileName);
    if (!data.exists() || !data.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = data.read(4);
    if (head.size() < 4)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.constData());
    // The bytes are read big-endian: 00 00 01 02 gives 258.
    return int32_t((uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]));
}
