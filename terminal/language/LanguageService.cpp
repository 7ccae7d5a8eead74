/*
 * Manages the interface language. It finds the language files, stores the chosen language in a
 * config file, and loads that language's texts into one translator that also serves the core's own
 * lookups. It also swaps Qt's own translation, rebuilds the broker customisation and tells every
 * module about the change. InitLanguage and SetLanguage both end by asking the core to apply the
 * language, and ApplyLanguage does the loading. RegisterHandlers exposes the service to modules as
 * numbered messages, casting each message's first argument back to a record pointer.
 */
#include "terminal/language/LanguageService.h"

#include "terminal/language/CoreTexts.h"
#include "terminal/language/DateFormat.h"
#include "terminal/language/TextCodec.h"
#include "terminal/util/CoreLog.h"
#include "terminal/util/CoreUtils.h"
#include "terminal/util/ProfileFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTextCodec>

#include <cstring>
#include <utility>

namespace Core {

namespace {

constexpr size_t kNameLimit = 1024; // longest language name or path read from a module

// strnlen stops at the first zero or after size bytes, so a field filled to the end without a
// terminator is still read safely.
QByteArray boundedText(const char* text, size_t size)
{
    return QByteArray(text, qsizetype(strnlen(text, size)));
}

} // namespace

LanguageService::LanguageService(CCore& core)
    : m_core(core)
    , m_translator(std::make_unique<CTranslator>())
    , m_customization(makeCustomization(m_current))
{
    // The context "CoreTranslate" resolves to the core itself. Any other zone resolves to the
    // module registered for that context.
    m_localization.SetModuleResolver([this](const QString& zone) -> BoundModule {
        if (zone == QLatin1String(CORE_TRANSLATE_CONTEXT))
            return &m_core;
        return m_core.Modules().FindByContext(zone);
    });
    m_localization.SetConfigList(&m_core.Configurations());
    // Points translateCoreText at this translator, so core lookups and module texts share one
    // store.
    setCoreTranslator(m_translator.get());
}

LanguageService::~LanguageService()
{
    // QTranslator's destructor takes it out of the application.
    m_qtTranslator.reset();
    // Clears the shared pointer only while it still names this translator, leaving any later one
    // in place.
    if (coreTranslator() == m_translator.get())
        setCoreTranslator(nullptr);
}

bool LanguageService::InstallTranslator()
{
    // Without a QCoreApplication there is nothing to install into, so it reports false.
    if (!QCoreApplication::instance())
        return false;
    QCoreApplication::installTranslator(m_translator.get());
    return true;
}

void LanguageService::GetLanguagePaths(QString& folder, QString& configPath) const
{
    // With the branch flag set, both paths sit under the program folder; otherwise they come from
    // two other core folders.
    if (m_core.BranchFlag()) {
        const QString program = m_core.GetFolder(0);
        folder = program + QStringLiteral("/Localization/Language");
        configPath = program + QStringLiteral("/Localization") + QStringLiteral("/localize.cfg");
        return;
    }
    folder = QFileInfo(m_core.GetFolder(6)).absoluteFilePath();
    configPath = m_core.GetFolder(152) + QStringLiteral("/Localization/localize.cfg");
}

void LanguageService::InitLanguage()
{
    QString folder;
    QString configPath;
    GetLanguagePaths(folder, configPath);
    m_localization.Clear();
    m_localization.ScanFolder(folder);
    m_current = LocalizationManager::ReadCurrentLanguage(configPath);
    // A stored name that no scanned file provides, including an empty one, falls back to English.
    if (!m_localization.Contains(m_current))
        m_current = QStringLiteral("English");
    m_core.ApplyLanguage();
}

void LanguageService::RegisterCoreTexts()
{
    registerCoreTexts(*m_translator);
}

TextSink LanguageService::Sink()
{
    // The sink receives key, text and context, and AddText reorders them to the translator's
    // context, key, text.
    return [this](const QByteArray& key, const QString& text, const QByteArray& context) { AddText(key, text, context); };
}

// Maps a language-file name to the locale of Qt's bundled translation. English and any unlisted
// name give an empty locale, meaning none is loaded.
QString LanguageService::QtTranslationLocale(const QString& language)
{
    // The names of the language files and the locales of Qt's translations of them.
    static const std::pair<const char*, const char*> kLocales[] = {
        {"Russian", "ru"}, {"Chinese (Simplified)", "zh_CN"}, {"Spanish", "es"}, {"Portugues", "pt_BR"}};
    for (const auto& [name, locale] : kLocales)
        if (language == QLatin1String(name))
            return QString::fromLatin1(locale);
    return QString();
}

void LanguageService::ApplyQtTranslation()
{
    const QString locale = QtTranslationLocale(m_current);
    // Keeping the same locale skips the unload and reload.
    if (locale == m_qtLocale)
        return;
    // The language before goes first: back in English, Qt's own texts are English again.
    m_qtTranslator.reset();
    m_qtLocale.clear();
    if (locale.isEmpty() || !QCoreApplication::instance())
        return;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString name = QStringLiteral("qtbase_") + locale;
    // On failure the old translator is already gone and m_qtLocale is empty, so the next language
    // change tries the load again.
    if (!translator->load(name, folder)) {
        coreLog(4, QStringLiteral("language"),
                QStringLiteral("Qt's translation %1 is not in %2 (Debian package qt6-translations-l10n): Qt's own dialogs "
                               "stay in English")
                    .arg(name, folder));
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    m_qtTranslator = std::move(translator);
    m_qtLocale = locale;
}

void LanguageService::ApplyLanguage()
{
    // The folder manager and core name are updated before the texts load, then Qt's translation
    // and a new customisation for the language are set.
    m_core.FolderManager().SetLanguage(m_current);
    m_core.SetLanguageName(m_current);
    m_localization.LoadLanguage(m_current, Sink());
    ApplyQtTranslation();
    m_customization = makeCustomization(m_current);
    ModuleList& modules = m_core.Modules();
    for (int i = 0; i < modules.Count(); ++i) {
        CConnectedModule* module = modules.At(i);
        // The second value is 0 when the language has a file for this module and 1 when it has
        // none.
        LanguageChangeRecord record {1, m_localization.HasFileFor(m_current, module) ? 0 : 1};
        module->ReceiveMessage(0, MSG_LANGUAGE_CHANGED, reinterpret_cast<intptr_t>(&record), 0);
    }
    // Without a core file for this language, the built-in English core texts are registered, so
    // lookups still find a default.
    if (!m_localization.HasFileFor(m_current, &m_core))
        RegisterCoreTexts();
}

void LanguageService::SetLanguage(const QString& name)
{
    // Names not among the scanned languages are ignored.
    if (!m_localization.Contains(name))
        return;
    QString folder;
    QString configPath;
    GetLanguagePaths(folder, configPath);
    // A failed save is only logged; the language still changes for this session.
    if (!LocalizationManager::WriteCurrentLanguage(configPath, name))
        coreLog(5, QStringLiteral("language"), QStringLiteral("Cannot save the language choice to %1").arg(configPath));
    m_current = name;
    m_core.ApplyLanguage();
}

bool LanguageService::EnsureLocalizeConfig(const QString& source, const QString& target)
{
    // Copies the .cfg files only when the target has no localize.cfg yet; an existing file is left
    // alone. The result is always true.
    if (!QFileInfo::exists(target + QStringLiteral("/Localization/localize.cfg")))
        copyDirectory(source + QStringLiteral("/Localization"), target + QStringLiteral("/Localization"),
                      {QStringLiteral("*.cfg")}, false, {});
    return true;
}

void LanguageService::AddText(const QByteArray& key, const QString& text, const QByteArray& context)
{
    m_translator->AddText(context, key, text);
}

void LanguageService::AddLocal8BitText(const QByteArray& context, const QByteArray& key, const QByteArray& text)
{
    m_translator->AddText(context, key, QString::fromLocal8Bit(text));
}

QString LanguageService::Translate(const char* key) const
{
    if (!key)
        return QString();
    const QString text = m_translator->translate(CORE_TRANSLATE_CONTEXT, key);
    // An empty translation falls back to the key itself, decoded as local 8-bit.
    return text.isEmpty() ? QString::fromLocal8Bit(key) : text;
}

void LanguageService::LoadTranslationFile(const QString& path)
{
    // An empty path, or one that is not a regular file, loads nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    CProfileFile file(path, false);
    char codecName[255] {};
    char zone[255] {};
    // Missing settings default to codec "utf8" and zone "GlobalZone". Every key of the "Translate"
    // section is then added under that zone.
    file.GetString("Set", "CODEC", "utf8", codecName, sizeof codecName);
    file.GetString("Set", "ZONE", "GlobalZone", zone, sizeof zone);
    QTextCodec* codec = codecForName(QByteArray(codecName));
    char key[255] {};    // keys keep up to 254 bytes
    char value[1024] {}; // values up to 1,023 bytes
    bool more = file.FirstKey("Translate", key, sizeof key, value, sizeof value);
    while (more) {
        AddText(QByteArray(key), decodeText(codec, QByteArray(value)), QByteArray(zone));
        more = file.NextKey(key, sizeof key, value, sizeof value);
    }
}

// ---- message workers -----------------------------------------------------------------------

int LanguageService::AddDefaultText(const DefaultTextRecord* record)
{
    // A null record is ignored, yet the worker still reports 0. The text is decoded as Latin-1.
    if (!record)
        return 0;
    // A field may fill its 1,024 bytes without a terminator.
    AddText(boundedText(record->key, sizeof(record->key)),
            QString::fromLatin1(boundedText(record->text, sizeof(record->text))),
            boundedText(record->context, sizeof(record->context)));
    return 0;
}

int LanguageService::LoadTranslationFile(const char* path)
{
    // A null path also returns 0, whereas the query workers below return 1 for a null record.
    if (!path)
        return 0;
    LoadTranslationFile(QFile::decodeName(boundedText(path, kNameLimit)));
    return 0;
}

int LanguageService::GetLanguageCount(LanguageCountRecord* record) const
{
    if (!record)
        return 1;
    record->count = m_localization.Count();
    return 0;
}

int LanguageService::GetLanguages(LanguageListRequest* request) const
{
    if (!request)
        return 1;
    // The return code comes from the localization manager, which also receives the current name.
    return m_localization.FillLanguageRecords(request, m_current);
}

int LanguageService::OnSetLanguage(const char* name)
{
    if (!name)
        return 1;
    // Returns 0 once the name is read, even when SetLanguage then ignores an unknown language.
    SetLanguage(QString::fromLatin1(boundedText(name, kNameLimit)));
    return 0;
}

int LanguageService::GetCustomizationContacts(CustomizationContacts* record) const
{
    // Returns 1 when no customisation exists or the record is null, and 0 after the copy.
    return m_customization && m_customization->CopyContacts(record) ? 0 : 1;
}

int LanguageService::GetCustomizationLinks(CustomizationLinks* record) const
{
    return m_customization && m_customization->CopyLinks(record) ? 0 : 1;
}

int LanguageService::GetCustomizationInfo(CustomizationInfo* record) const
{
    return m_customization && m_customization->CopyInfo(record) ? 0 : 1;
}

int LanguageService::GetCustomizationFlag(CustomizationFlagRecord* record) const
{
    return m_customization && m_customization->GetNoBannerFlag(record) ? 0 : 1;
}

void LanguageService::RegisterHandlers()
{
    // Each handler ignores the message's second argument and passes the first one to its worker.
    auto on = [this](int id, auto worker) {
        m_core.SetServiceHandler(id, [this, worker](intptr_t first, intptr_t) { return worker(this, first); });
    };
    on(MSG_ADD_DEFAULT_TEXT, [](LanguageService* s, intptr_t first) {
        return s->AddDefaultText(reinterpret_cast<const DefaultTextRecord*>(first));
    });
    on(MSG_LOAD_TRANSLATION_FILE, [](LanguageService* s, intptr_t first) {
        return s->LoadTranslationFile(reinterpret_cast<const char*>(first));
    });
    on(MSG_GET_LANGUAGE_COUNT, [](LanguageService* s, intptr_t first) {
        return s->GetLanguageCount(reinterpret_cast<LanguageCountRecord*>(first));
    });
    on(MSG_GET_LANGUAGES, [](LanguageService* s, intptr_t first) {
        return s->GetLanguages(reinterpret_cast<LanguageListRequest*>(first));
    });
    on(MSG_SET_LANGUAGE, [](LanguageService* s, intptr_t first) {
        return s->OnSetLanguage(reinterpret_cast<const char*>(first));
    });
    // The date formatter needs no service state, so its worker ignores the service pointer.
    on(MSG_GET_DATE_FORMATTER, [](LanguageService*, intptr_t first) {
        return getDateFormatter(reinterpret_cast<DateFormatterRecord*>(first));
    });
    on(MSG_GET_CUSTOMIZATION_CONTACTS, [](LanguageService* s, intptr_t first) {
        return s->GetCustomizationContacts(reinterpret_cast<CustomizationContacts*>(first));
    });
    on(MSG_GET_CUSTOMIZATION_LINKS, [](LanguageService* s, intptr_t first) {
        return s->GetCustomizationLinks(reinterpret_cast<CustomizationLinks*>(first));
    });
    on(MSG_GET_CUSTOMIZATION_INFO, [](LanguageService* s, intptr_t first) {
        return s->GetCustomizationInfo(reinterpret_cast<CustomizationInfo*>(first));
    });
    on(MSG_GET_CUSTOMIZATION_FLAG, [](LanguageService* s, intptr_t first) {
        return s->GetCustomizationFlag(reinterpret_cast<CustomizationFlagRecord*>(first));
    });
}

LanguageService& installLanguageService(CCore& core)
{
    // The core takes shared ownership; the returned reference is valid only while the core keeps
    // the service.
    auto service = std::make_shared<LanguageService>(core);
    // The handlers are registered before ownership passes to the core, so they are in place once
    // it holds the service.
    service->RegisterHandlers();
    LanguageService& result = *service;
    core.SetLanguageService(std::move(service));
    return result;
}

} // namespace Core
