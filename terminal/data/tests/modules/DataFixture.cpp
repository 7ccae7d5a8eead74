// A test module with one component: DATA_FIXTURE_INTERFACE / "QUILLMAR" / DATA_FIXTURE_NAME, an
// owner, a subscriber or a line-study component of the data store as the test's hook answers.
#include "DataFixture.h"

#include "common_data/ModuleExports.h"

class DataFixtureModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral(DATA_FIXTURE_NAME));
        SetInfo("Test." DATA_FIXTURE_NAME, "Test module of the data store", 2, 5, 5, 7);
    }
    void CreateServices(bool) override {}
    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        if (id == DATA_FIXTURE_SET_HOOK) {
            m_hook = reinterpret_cast<DataFixtureHook>(first);
            return 0;
        }
        if (id == MSG_REGISTER_COMPONENTS) {
            RegisterComponent(DATA_FIXTURE_INTERFACE, QUILLMAR_PROVIDER, DATA_FIXTURE_NAME);
            return 0;
        }
        return m_hook ? m_hook(DATA_FIXTURE_NAME, id, first, second) : 0;
    }

private:
    DataFixtureHook m_hook = nullptr;
};

QUILL_DECLARE_MODULE(DataFixtureModule)
