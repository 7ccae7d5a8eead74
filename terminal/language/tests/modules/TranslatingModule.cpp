// A test module with a translation service: hands two default texts to the core on 3007,
// counts the language announcements of its service and translates keys on request.
// FIXTURE_NAME names it, FIXTURE_CONTEXT is its translation context.
#include "TranslatingModule.h"

#include "common_data/ModuleExports.h"
#include "common_data/translate/TranslateManager.h"

#include <QString>

class TranslatingModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral(FIXTURE_NAME));
        SetInfo("Test." FIXTURE_NAME, "Test module with translations", 2, 5, 5, 1);
        SetTranslationContext(FIXTURE_CONTEXT);
    }

    void CreateServices(bool first) override
    {
        if (!first)
            return;
        m_translator = std::make_shared<CTranslateManager>(QStringLiteral(FIXTURE_CONTEXT), this);
        QObject::connect(m_translator.get(), &CTranslateManager::LocalizationLanguageUpdated,
                         [this] { ++m_updates; });
        RegisterService(SERVICE_TRANSLATE, m_translator);
    }

    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            m_translator->AddDefaultText("fx0001", "Fixture default");
            m_translator->AddDefaultText("fx0002", "Second default");
            return 0;
        case FIXTURE_LANGUAGE_UPDATES:
            *reinterpret_cast<int*>(first) = m_updates;
            return 0;
        case FIXTURE_TRANSLATE:
            *reinterpret_cast<QString*>(second) = Translate(reinterpret_cast<const char*>(first));
            return 0;
        case MSG_STOP:
            UnregisterService(SERVICE_TRANSLATE);
            m_translator.reset();
            return 0;
        default:
            return 0;
        }
    }

private:
    std::shared_ptr<CTranslateManager> m_translator;
    int m_updates = 0;
};

QUILL_DECLARE_MODULE(TranslatingModule)
