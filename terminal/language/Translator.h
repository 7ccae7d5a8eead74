// The one translator of the process. Every module's lookup through the application's translate
// call reaches it: a table of texts by context and key, filled from the modules' English
// defaults (3019), the core's own texts, the current language's files and translation files
// (3023). An absent key answers a null text (the application then shows the key itself); an
// empty text answers one space, so an empty translation shows blank.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTranslator>

#include <memory>
#include <shared_mutex>

// One entry of the table.
struct TranslationEntry {
    TranslationEntry() = default;
    TranslationEntry(QByteArray context, QByteArray key, QString text)
        : context(std::move(context)), key(std::move(key)), text(std::move(text))
    {
    }
    ~TranslationEntry() = default;

    QByteArray context;
    QByteArray key;
    QString text;
};

class CTranslator : public QTranslator {
public:
    explicit CTranslator(QObject* parent = nullptr, const QString& name = QString());
    ~CTranslator() override;

    // Contexts and keys are 8-bit texts, read as Latin-1.
    void AddText(const QByteArray& context, const QByteArray& key, const QString& text);
    void RemoveText(const QByteArray& context, const QByteArray& key);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;

    // The stored text, or a null text when the context or the key is absent.
    QString Lookup(const QString& context, const QString& key) const;
    int ContextCount() const;

private:
    using KeyTable = QHash<QString, QString>;
    QHash<QString, std::shared_ptr<KeyTable>> m_table;
    // Lookups may come from other threads (the date formatting callbacks); writes come from the
    // GUI thread.
    mutable std::shared_mutex m_lock;
};
