// A module's translation service (service key 3): hands the module's English default texts to
// the core (3019), looks texts up through the application's translators in the module's
// context, and announces a language change to the module's forms.
//
//   auto translator = std::make_shared<CTranslateManager>("CTranslateMainGui", this);
//   RegisterService(SERVICE_TRANSLATE, translator);
//   translator->AddDefaultText("ma0001", "Quotes");          // during 3007
//   QString text = translator->Translate("ma0001");          // "Quotes" or the current language's text
#pragma once

#include "common_data/Module.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class CTranslateManager : public QObject, public TranslationService {
    Q_OBJECT
public:
    // module: where default texts are sent (null: AddDefaultText sends nothing).
    explicit CTranslateManager(const QString& context, CModule* module = nullptr);
    ~CTranslateManager() override;

    const QString& GetContext() const { return m_context; }

    // Sends one 3019 record to the core; the answer is not consulted.
    void AddDefaultText(const char* identifier, const char* defaultText);
    // The application's translation of the identifier in this context; the identifier itself
    // when no translator knows it.
    QString Translate(const char* identifier, const char* comment = nullptr) const;

    // TranslationService.
    QString TranslateText(const QString& key, const QString& comment) override;
    void EmitLanguageUpdated() override;

    // Fills a 3019 record: each field copied up to 1,024 bytes and zero-padded.
    static void FillDefaultTextRecord(DefaultTextRecord& record, const QByteArray& context, const char* identifier,
                                      const char* defaultText);

signals:
    void LocalizationLanguageUpdated();

private:
    QString m_context;
    QByteArray m_contextAscii;
    CModule* m_module;
};
