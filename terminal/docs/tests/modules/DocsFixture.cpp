// A test module with one component: DOCS_FIXTURE_INTERFACE / "QUILLMAR" / DOCS_FIXTURE_NAME.
// Every message (and every named event delivered to it) goes to the hook the test installs.
#include "DocsFixture.h"

#include "common_data/ModuleExports.h"

class DocsFixtureModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral(DOCS_FIXTURE_NAME));
        SetInfo("Test." DOCS_FIXTURE_NAME, "Test module of the document services", 2, 5, 5, 7);
    }
    void CreateServices(bool) override {}
    int OnEvent(const FXEvent* event) override
    {
        return m_hook ? m_hook(DOCS_FIXTURE_NAME, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(event), event->code) : 0;
    }
    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        if (id == DOCS_FIXTURE_SET_HOOK) {
            m_hook = reinterpret_cast<DocsFixtureHook>(first);
            return 0;
        }
        if (id == MSG_REGISTER_COMPONENTS) {
            RegisterComponent(DOCS_FIXTURE_INTERFACE, QUILLMAR_PROVIDER, DOCS_FIXTURE_NAME);
            return 0;
        }
        return m_hook ? m_hook(DOCS_FIXTURE_NAME, id, first, second) : 0;
    }

private:
    DocsFixtureHook m_hook = nullptr;
};

QUILL_DECLARE_MODULE(DocsFixtureModule)
