// The module's translation service (service 3): hands its English defaults to the core (3019)
// and answers a key with the default it registered.
#pragma once

#include "common_data/Module.h"

#include <QHash>
#include <QString>

#include <mutex>

namespace main_module {

class CTranslateManager : public TranslationService {
public:
    CTranslateManager(CModule* module, const QString& context);

    // Registers the English default of key with the core (3019) and keeps it for look-ups.
    void AddDefaultText(const QString& key, const QString& text);
    QString TranslateText(const QString& key, const QString& comment) override;
    void EmitLanguageUpdated() override {}
    const QString& GetContext() const { return m_context; }

private:
    CModule* m_module;
    QString m_context;
    std::mutex m_lock;
    QHash<QString, QString> m_defaults;
};

} // namespace main_module
