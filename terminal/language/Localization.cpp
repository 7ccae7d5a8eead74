/*
 * Reads profile-format language files into a list of languages, each holding at most one file item
 * per zone, and reads or stores the user's choice in a settings document.
 * LocalizationManager::ScanFolder finds the main-window files and creates one LanguageLocalization
 * per language. Each of those scans the same folder again for its own files, builds
 * ItemLocalization objects and, when a config list is set, enters them as language items. Loading
 * runs the other way: LoadLanguage finds a language, and each of its items decodes its Translate
 * entries with its codec and passes them to the caller's sink, with the zone as context. The
 * resolver and config list must be set before scanning, because items and config entries are only
 * made during the scan.
 */
#include "terminal/language/Localization.h"

#include "common_data/settings/Settings.h"
#include "terminal/core/ConfigList.h"
#include "terminal/language/TextCodec.h"
#include "terminal/util/CoreLog.h"
#include "terminal/util/CoreUtils.h"
#include "terminal/util/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

#include <cstring>

namespace Core {

namespace {

constexpr int kHeaderValueSize = 255; // header values keep up to 254 bytes
constexpr int kEntrySize = 2048;      // keys and values of entries keep up to 2,047 bytes

const char* const kSetSection = "Set";
const char* const kTranslateSection = "Translate";

// Reads one Set-section value into a zero-filled buffer; the QByteArray ends at the first NUL, so
// the result is never longer than the buffer.
QByteArray headerValue(CProfileFile& file, const char* key, const char* defaultValue)
{
    char value[kHeaderValueSize] {};
    file.GetString(kSetSection, key, defaultValue, value, kHeaderValueSize);
    return QByteArray(value);
}

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Converts into a zero-filled buffer of size bytes and keeps the bytes before the first NUL, so
// the result is no longer than the buffer and stops early at any NUL the conversion writes.
QByteArray local8BitCut(const QString& text, int size)
{
    QByteArray buffer(size, '\0');
    qstringToLocal8Bit(text, buffer.data(), size);
    return QByteArray(buffer.constData());
}

} // namespace

// ---- ItemLocalization ----------------------------------------------------------------------

ItemLocalization::ItemLocalization(const QString& path, const ModuleResolver& resolver)
{
    // Clearing first means a missing file leaves an item with its path set but an empty zone, a
    // zero version and no module.
    Clear();
    ReadHeader(path, resolver);
}

void ItemLocalization::Clear()
{
    m_module = nullptr;
    m_path.clear();
    m_zone.clear();
    m_version = VersionTriple {};
}

void ItemLocalization::ReadHeader(const QString& path, const ModuleResolver& resolver)
{
    m_path = path;
    // A path that is not a regular file stops here, and the fields keep what Clear set.
    if (!isFile(path))
        return;
    CProfileFile file(path, false);
    // When ZONE is absent, the MISSING_VALUE marker becomes the zone, and that marker is what the
    // resolver receives.
    m_zone = QString::fromLocal8Bit(headerValue(file, "ZONE", MISSING_VALUE));
    const QByteArray version = headerValue(file, "Version", MISSING_VALUE);
    // Reset before parsing so that nothing from an earlier ReadHeader remains in the triple.
    m_version = VersionTriple {};
    parseVersionText(version.constData(), m_version);
    // Without a resolver the item stays bound to a null module, and HasFileFor matches it only
    // against a null module.
    if (resolver)
        m_module = resolver(m_zone);
}

QByteArray ItemLocalization::GetPath8Bit() const
{
    return local8BitCut(m_path, 255);
}

QByteArray ItemLocalization::GetZone8Bit() const
{
    return local8BitCut(m_zone, 255);
}

void ItemLocalization::Load(const TextSink& sink) const
{
    if (!sink || !isFile(m_path))
        return;
    CProfileFile file(m_path, false);
    // A file without CODEC is read as UTF-8; an unknown name also falls back to UTF-8 in
    // codecForName.
    QTextCodec* codec = codecForName(headerValue(file, "CODEC", "utf8"));
    // Every entry of this file carries the zone as its context; for example, keys of a
    // CoreTranslate file reach the sink with the context CoreTranslate.
    const QByteArray context = GetZone8Bit();
    // A line without "=" repeats the previous entry (or, first of all, the empty key).
    char key[kEntrySize] {};
    char value[kEntrySize] {};
    // FirstKey and NextKey walk the Translate section in turn, and each pair is copied into
    // QByteArrays before the next call reuses the buffers.
    bool more = file.FirstKey(kTranslateSection, key, kEntrySize, value, kEntrySize);
    while (more) {
        sink(QByteArray(key), decodeText(codec, QByteArray(value)), context);
        more = file.NextKey(key, kEntrySize, value, kEntrySize);
    }
}

// ---- LanguageLocalization ------------------------------------------------------------------

LanguageLocalization::LanguageLocalization(const QString& name, const QString& displayName)
    : m_displayName(displayName), m_name(name)
{
}

void LanguageLocalization::ScanFolder(const QString& folder, const ModuleResolver& resolver, CConfigList* configs)
{
    // Files come in case-insensitive name order, so when two files of this language share a zone
    // the first by name is kept. For example, a.lng and B.lng, both of zone CoreTranslate, keep
    // a.lng, and AcceptsFile refuses B.lng.
    for (const QString& fileName : listLanguageFiles(folder)) {
        const QString path = QDir(folder).absoluteFilePath(fileName);
        if (!AcceptsFile(path))
            continue;
        auto item = std::make_shared<ItemLocalization>(path, resolver);
        AddItem(item);
        // Only accepted files reach the configuration, so each zone of a language appears there
        // once.
        RegisterConfigItem(*item, configs);
    }
}

bool LanguageLocalization::AcceptsFile(const QString& path) const
{
    if (!isFile(path))
        return false;
    CProfileFile file(path, false);
    const QByteArray language = headerValue(file, "Language", MISSING_VALUE);
    const QByteArray zone = headerValue(file, "ZONE", MISSING_VALUE);
    // A file lacking either header value belongs to no language and is skipped.
    if (language == MISSING_VALUE || zone == MISSING_VALUE)
        return false;
    // The comparison is exact and case-sensitive, so Language=russian does not join the language
    // Russian.
    if (QString::fromLocal8Bit(language) != m_name)
        return false;
    // Refuses a second file for a zone this language already holds.
    return !HasZone(QString::fromLocal8Bit(zone));
}

bool LanguageLocalization::HasZone(const QString& zone) const
{
    for (const auto& item : m_items)
        if (item->GetZone() == zone)
            return true;
    return false;
}

bool LanguageLocalization::HasFileFor(BoundModule module) const
{
    // A null module matches any item whose zone no resolver bound.
    for (const auto& item : m_items)
        if (item->GetModule() == module)
            return true;
    return false;
}

void LanguageLocalization::AddItem(std::shared_ptr<ItemLocalization> item)
{
    // A null pointer is ignored, so m_items holds only real items.
    if (item)
        m_items.push_back(std::move(item));
}

void LanguageLocalization::RegisterConfigItem(const ItemLocalization& item, CConfigList* configs) const
{
    // Nothing is registered unless a list exists and has an active configuration.
    if (!configs || !configs->Active())
        return;
    const QFileInfo file(item.GetPath());
    auto entry = std::make_unique<CConfigItem>(file.fileName(), file.absolutePath(), CONFIG_ITEM_LANGUAGE);
    ModuleInfo info;
    // Zeroing the whole record leaves every string field terminated, including m_code after the
    // copy below.
    std::memset(&info, 0, sizeof(info));
    // The code joins language and zone, so Russian and CoreTranslate give Russian-CoreTranslate;
    // the copy takes at most one byte less than m_code, so its last byte stays zero.
    const QByteArray code = local8BitCut(m_name, 255) + '-' + item.GetZone8Bit();
    std::memcpy(info.m_code, code.constData(), size_t(std::min<qsizetype>(code.size(), sizeof(info.m_code) - 1)));
    std::strcpy(info.m_description, "Language item");
    // Version 1.0.2 maps first to major 1, middle to minor 0 and last to revision 2.
    info.m_versionRevision = item.GetVersion().last;
    info.m_versionMinor = item.GetVersion().middle;
    info.m_versionMajor = item.GetVersion().first;
    info.m_interfaceVersion = 2;
    entry->SetInfo(info);
    configs->AddItemToActive(entry); // without an active configuration the entry is dropped here
}

void LanguageLocalization::Load(const TextSink& sink) const
{
    // Items load in the order the scan added them, which is file-name order.
    for (const auto& item : m_items)
        item->Load(sink);
}

// ---- LocalizationManager -------------------------------------------------------------------

void LocalizationManager::ScanFolder(const QString& folder)
{
    for (const QString& fileName : listLanguageFiles(folder)) {
        QString name;
        QString displayName;
        // Only files whose ZONE is the main-window zone define a language. A later main-window
        // file naming an already listed language is skipped, so the first by name wins.
        if (!ReadLanguageHeader(QDir(folder).absoluteFilePath(fileName), name, displayName) || Contains(name))
            continue;
        // These two languages are never offered.
        if (name == QLatin1String("Spanish") || name == QLatin1String("Portugues"))
            continue;
        // Each new language scans the whole folder again for its own files.
        AddLanguage(folder, name, displayName);
    }
    // A folder without main-window files, or an empty folder path, still yields the single
    // language English with no items, so Count is at least 1 after a scan.
    if (m_languages.empty())
        m_languages.push_back(std::make_shared<LanguageLocalization>(QStringLiteral("English"), QStringLiteral("English")));
}

bool LocalizationManager::ReadLanguageHeader(const QString& path, QString& name, QString& displayName)
{
    if (!isFile(path))
        return false;
    CProfileFile file(path, false);
    const QByteArray zone = headerValue(file, "ZONE", MISSING_VALUE);
    // The name is set before the zone check, so callers get the Language value even when false is
    // returned.
    name = QString::fromLocal8Bit(headerValue(file, "Language", MISSING_VALUE));
    if (zone != MAIN_GUI_ZONE)
        return false;
    // The shown name defaults to the Language value and is replaced only by the first LanguageName
    // entry of Set, decoded with the file's codec.
    displayName = name;
    QTextCodec* codec = codecForName(headerValue(file, "CODEC", "utf8"));
    char key[kEntrySize] {};
    char value[kEntrySize] {};
    bool more = file.FirstKey(kSetSection, key, kEntrySize, value, kEntrySize);
    while (more) {
        if (std::strcmp(key, "LanguageName") == 0) {
            displayName = decodeText(codec, QByteArray(value));
            break;
        }
        more = file.NextKey(key, kEntrySize, value, kEntrySize);
    }
    return true;
}

void LocalizationManager::AddLanguage(const QString& folder, const QString& name, const QString& displayName)
{
    auto language = std::make_shared<LanguageLocalization>(name, displayName);
    language->ScanFolder(folder, m_resolver, m_configs);
    m_languages.push_back(std::move(language));
}

bool LocalizationManager::Contains(const QString& name) const
{
    return Find(name) != nullptr;
}

std::shared_ptr<LanguageLocalization> LocalizationManager::Find(const QString& name) const
{
    for (const auto& language : m_languages)
        if (language->GetName() == name)
            return language;
    return nullptr;
}

bool LocalizationManager::HasFileFor(const QString& name, BoundModule module) const
{
    const auto language = Find(name);
    return language && language->HasFileFor(module);
}

void LocalizationManager::LoadLanguage(const QString& name, const TextSink& sink) const
{
    if (const auto language = Find(name))
        language->Load(sink);
}

int LocalizationManager::FillLanguageRecords(LanguageListRequest* request, const QString& currentName) const
{
    if (!request)
        return 1;
    // An empty list reports zero records and still returns success.
    if (m_languages.empty()) {
        request->count = 0;
        return 0;
    }
    // On entry count holds the caller's capacity, and on return the number filled. For example,
    // capacity 2 with 3 languages fills 2 and sets count to 2; a null records array fills none.
    const int32_t capacity = request->count;
    LanguageRecord* records = request->records;
    int filled = 0;
    while (records && filled < capacity && filled < Count()) {
        const LanguageLocalization& language = *m_languages[size_t(filled)];
        LanguageRecord& record = records[filled];
        // The name field is cleared first, so a short name leaves zero bytes after it.
        std::memset(record.name, 0, sizeof(record.name));
        qstringToLocal8Bit(language.GetName(), record.name, int(sizeof(record.name)));
        // Cut to the field; a name that fills it has no terminator.
        constexpr qsizetype kDisplayUnits = sizeof(record.displayName) / sizeof(char16_t);
        char16_t units[kDisplayUnits] {};
        // The zero-initialised units array pads a shorter name with zeros before the whole array
        // is copied into the record.
        const QString display = language.GetDisplayName().left(kDisplayUnits);
        std::memcpy(units, display.utf16(), size_t(display.size()) * sizeof(char16_t));
        std::memcpy(record.displayName, units, sizeof(units));
        ++filled;
    }
    // Marking covers only the filled records.
    MarkCurrent(request, filled, currentName);
    request->count = filled;
    return 0;
}

void LocalizationManager::MarkCurrent(LanguageListRequest* request, int filled, const QString& currentName) const
{
    if (!request || !request->records)
        return;
    for (int i = 0; i < filled && i < Count(); ++i)
        request->records[i].current = m_languages[size_t(i)]->GetName() == currentName ? 1 : 0;
}

QString LocalizationManager::ReadCurrentLanguage(const QString& path)
{
    // The system language's name is both the default stored for a missing choice and the result of
    // any failure; for example, LANG=ru_RU.UTF-8 gives Russian.
    const QString fallback = systemLanguage().second;
    try {
        Common::CSettingsIO document(Common::CSettings::CreateMissing, QStringLiteral("File"));
        // An unreadable file is logged and answered with the fallback.
        if (!document.Open(path)) {
            coreLog(4, QStringLiteral("language"), QStringLiteral("Cannot read %1").arg(path));
            return fallback;
        }
        Common::CSettings language = document.GetChild(QStringLiteral("LANGUAGE"));
        const QString name = language.GetValueOrCreate(QStringLiteral("CurrentLang"), fallback);
        // When the document reports a change, such as the attribute just created with the
        // fallback, it is saved, so the first read stores the system language.
        if (document.IsModified())
            document.Save();
        return name;
    } catch (...) {
        // Any exception from the settings layer also yields the fallback.
        return fallback;
    }
}

bool LocalizationManager::WriteCurrentLanguage(const QString& path, const QString& name)
{
    try {
        Common::CSettingsIO document(Common::CSettings::CreateMissing, QStringLiteral("File"));
        if (!document.Open(path)) {
            // A damaged file holds nothing but this choice: start a new document.
            if (!document.ParseString(QStringLiteral("<File/>")))
                return false;
        }
        Common::CSettings language = document.GetChild(QStringLiteral("LANGUAGE"));
        // A null element or a refused value returns before anything is written, so the old file
        // stays as it was.
        if (language.IsNull() || !language.SetValue(QStringLiteral("CurrentLang"), name))
            return false;
        // The result reports whether saving to the path succeeded.
        return document.SaveAs(path);
    } catch (...) {
        return false;
    }
}

// ---- free functions --------------------------------------------------------------------------

std::pair<QString, QString> systemLanguage()
{
    QByteArray locale;
    // The first non-empty variable decides, in this order; for example, LC_ALL=C with LANG=ru_RU
    // gives English because LC_ALL is checked first.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qgetenv(variable);
        if (!locale.isEmpty())
            break;
    }
    // Only the prefix counts: ru, ru_RU.UTF-8 and ru_UA all give Russian, and an unset locale
    // gives English.
    if (locale.startsWith("ru"))
        return {QStringLiteral("ru"), QStringLiteral("Russian")};
    return {QStringLiteral("en"), QStringLiteral("English")};
}

QString systemLanguageCode()
{
    return systemLanguage().first;
}

QStringList listLanguageFiles(const QString& folder)
{
    // QDir treats an empty path as the current directory, so an empty folder yields no files here
    // instead.
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace Core
