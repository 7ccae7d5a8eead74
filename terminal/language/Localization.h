// Language files and the list of languages.
//
// A language exists when the language folder holds a ".lng" file of the main-window context
// "CTranslateMainGui"; further files of the same language carry the texts of other contexts
// (zones), the core's own being "CoreTranslate". A language file is a profile file:
//
//   [Set]
//   Language=Russian
//   ZONE=CoreTranslate
//   Version=1.0.2
//   CODEC=windows-1251
//   LanguageName=...            (main-window files only: the name shown to the user)
//   [Translate]
//   CO01MAR=...
//
// The user's choice lives in the settings document "localize.cfg" (element "LANGUAGE",
// attribute "CurrentLang").
#pragma once

#include "common_data/CoreMessages.h"
#include "terminal/util/ValueHelpers.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CConfigList;

namespace Core {

inline constexpr const char* MAIN_GUI_ZONE = "CTranslateMainGui";
inline constexpr const char* MISSING_VALUE = "~!~";

// What a language file's zone is bound to: a loaded module, the core, or nothing (null).
using BoundModule = const void*;
using ModuleResolver = std::function<BoundModule(const QString& zone)>;
// Where loaded texts go: (key, text, context), as CCore::AddText takes them.
using TextSink = std::function<void(const QByteArray& key, const QString& text, const QByteArray& context)>;

// One language file.
class ItemLocalization {
public:
    explicit ItemLocalization(const QString& path, const ModuleResolver& resolver = {});

    void Clear();
    void ReadHeader(const QString& path, const ModuleResolver& resolver);
    // Hands every entry of "Translate" to the sink, decoded with the file's codec.
    void Load(const TextSink& sink) const;

    const QString& GetPath() const { return m_path; }
    const QString& GetZone() const { return m_zone; }
    const VersionTriple& GetVersion() const { return m_version; }
    // Local 8-bit forms, at most 254 bytes.
    QByteArray GetPath8Bit() const;
    QByteArray GetZone8Bit() const;
    BoundModule GetModule() const { return m_module; }

private:
    BoundModule m_module = nullptr;
    QString m_path;
    QString m_zone;
    VersionTriple m_version;
};

// One language: its files, at most one per zone.
class LanguageLocalization {
public:
    LanguageLocalization(const QString& name, const QString& displayName);

    const QString& GetName() const { return m_name; }
    const QString& GetDisplayName() const { return m_displayName; }

    void ScanFolder(const QString& folder, const ModuleResolver& resolver = {}, CConfigList* configs = nullptr);
    bool AcceptsFile(const QString& path) const;
    bool HasZone(const QString& zone) const;
    bool HasFileFor(BoundModule module) const;
    void AddItem(std::shared_ptr<ItemLocalization> item);
    // Enters the file into the active configuration as a language item (type 5, in memory only).
    void RegisterConfigItem(const ItemLocalization& item, CConfigList* configs) const;
    void Load(const TextSink& sink) const;

    const std::vector<std::shared_ptr<ItemLocalization>>& Items() const { return m_items; }

private:
    QString m_displayName;
    QString m_name;
    std::vector<std::shared_ptr<ItemLocalization>> m_items;
};

class LocalizationManager {
public:
    void SetModuleResolver(ModuleResolver resolver) { m_resolver = std::move(resolver); }
    void SetConfigList(CConfigList* configs) { m_configs = configs; }

    // Lists the languages of the folder; an empty result leaves "English" without files.
    void ScanFolder(const QString& folder);
    // True for a main-window file: its Language value and its display name.
    static bool ReadLanguageHeader(const QString& path, QString& name, QString& displayName);
    void AddLanguage(const QString& folder, const QString& name, const QString& displayName);
    bool Contains(const QString& name) const;
    std::shared_ptr<LanguageLocalization> Find(const QString& name) const;
    bool HasFileFor(const QString& name, BoundModule module) const;
    // Loads the named language's texts; nothing for a name that is not listed.
    void LoadLanguage(const QString& name, const TextSink& sink) const;
    int Count() const { return int(m_languages.size()); }
    const std::vector<std::shared_ptr<LanguageLocalization>>& Languages() const { return m_languages; }
    void Clear() { m_languages.clear(); }

    // 3117: fills the caller's records up to its capacity; returns 0.
    int FillLanguageRecords(LanguageListRequest* request, const QString& currentName) const;
    void MarkCurrent(LanguageListRequest* request, int filled, const QString& currentName) const;

    // The stored choice of "localize.cfg" (created with the system language when missing).
    static QString ReadCurrentLanguage(const QString& path);
    // False when the file could not be written (the old file stays as it was).
    static bool WriteCurrentLanguage(const QString& path, const QString& name);

private:
    ModuleResolver m_resolver;
    CConfigList* m_configs = nullptr;
    std::vector<std::shared_ptr<LanguageLocalization>> m_languages;
};

// The desktop's language from LC_ALL, LC_MESSAGES or LANG: ("ru", "Russian") for Russian,
// else ("en", "English").
std::pair<QString, QString> systemLanguage();
QString systemLanguageCode();

// Lists "*.lng" of a folder by name without regard to case.
QStringList listLanguageFiles(const QString& folder);

} // namespace Core
