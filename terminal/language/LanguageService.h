// The core's languages and texts: the translator installed in the application, the list of
// languages and the stored choice, the broker customisation of the current language, Qt's own
// translation of its dialogs and controls ("qtbase_ru" from Qt's translations folder, Debian's
// qt6-translations-l10n) for the current language, and the bus messages that reach them:
//   3019 default text, 3023 translation file, 3116 language count, 3117 language list,
//   3118 set language, 3207 date formatter, 3125/3133/3134/3157 customisation blocks.
//
// Start-up (runTerminal): installLanguageService right after the core exists; then
// InstallTranslator (with the application), InitLanguage (before the modules load),
// RegisterCoreTexts (after the modules registered theirs) and CCore::ApplyLanguage.
#pragma once

#include "common_data/CoreMessages.h"
#include "terminal/core/Core.h"
#include "terminal/language/Customization.h"
#include "terminal/language/Localization.h"
#include "terminal/language/Translator.h"

#include <QByteArray>
#include <QString>
#include <QTranslator>

#include <memory>

namespace Core {

class LanguageService final : public CoreLanguageService {
public:
    explicit LanguageService(CCore& core);
    ~LanguageService() override;
    LanguageService(const LanguageService&) = delete;
    LanguageService& operator=(const LanguageService&) = delete;

    // Start-up steps.
    bool InstallTranslator();
    void InitLanguage();
    void RegisterCoreTexts();
    // Folder table language, the language's texts, Qt's own translation, a new customisation,
    // 3115 to every module.
    void ApplyLanguage() override;

    // The locale of Qt's own translation for a language of the language files ("ru" for
    // "Russian"); empty for English and the languages it is not known for.
    static QString QtTranslationLocale(const QString& language);
    // The locale of Qt's translation installed now; empty while none is.
    const QString& QtTranslationInstalled() const { return m_qtLocale; }

    // A listed language becomes current and is stored; any other name changes nothing.
    void SetLanguage(const QString& name);
    void GetLanguagePaths(QString& folder, QString& configPath) const;
    // Gives a new user the installation's "*.cfg" of "Localization" unless "localize.cfg" is there.
    static bool EnsureLocalizeConfig(const QString& source, const QString& target);

    void AddText(const QByteArray& key, const QString& text, const QByteArray& context);
    void AddLocal8BitText(const QByteArray& context, const QByteArray& key, const QByteArray& text);
    // The text of a key in "CoreTranslate", the key itself when there is none.
    QString Translate(const char* key) const;
    void LoadTranslationFile(const QString& path);

    // Message workers; see the list above.
    int AddDefaultText(const DefaultTextRecord* record);
    int LoadTranslationFile(const char* path);
    int GetLanguageCount(LanguageCountRecord* record) const;
    int GetLanguages(LanguageListRequest* request) const;
    int OnSetLanguage(const char* name);
    int GetCustomizationContacts(CustomizationContacts* record) const;
    int GetCustomizationLinks(CustomizationLinks* record) const;
    int GetCustomizationInfo(CustomizationInfo* record) const;
    int GetCustomizationFlag(CustomizationFlagRecord* record) const;
    void RegisterHandlers();

    CTranslator& Translator() { return *m_translator; }
    LocalizationManager& Localization() { return m_localization; }
    const QString& CurrentLanguage() const { return m_current; }
    const CustomizationManager* Customization() const { return m_customization.get(); }

private:
    TextSink Sink();
    // Installs Qt's translation of the current language in place of the one before; a language
    // without one (English) or a translation that is not installed leaves Qt's English.
    void ApplyQtTranslation();

    CCore& m_core;
    std::unique_ptr<CTranslator> m_translator;
    LocalizationManager m_localization;
    QString m_current = QStringLiteral("English");
    std::unique_ptr<CustomizationManager> m_customization;
    std::unique_ptr<QTranslator> m_qtTranslator;
    QString m_qtLocale;
};

// Creates the service, hands it to the core and registers its message handlers.
LanguageService& installLanguageService(CCore& core);

} // namespace Core
