// A well-formed test module. FIXTURE_NAME names it; FIXTURE_COMPONENTS says how many components
// it registers on 3007 ("TESTCOMP", "QUILLMAR", "<name>" and "<name>2"...).
#include "FixtureModule.h"

#include "common_data/ModuleExports.h"

#include <stdexcept>
#include <string>

#ifndef FIXTURE_COMPONENTS
// Without FIXTURE_COMPONENTS the module registers one component, named FIXTURE_NAME.
#define FIXTURE_COMPONENTS 1
#endif

class FixtureModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral(FIXTURE_NAME));
        SetInfo("Test." FIXTURE_NAME, "Test module", 2, 5, 5, 1);
#ifdef FIXTURE_INTERFACE_VERSION
        // Overrides the interface version SetInfo wrote, so a build can carry a version other than
        // the one the rest of the code expects.
        m_info.m_interfaceVersion = FIXTURE_INTERFACE_VERSION;
#endif
    }
    void CreateServices(bool first) override
    {
#ifdef FIXTURE_THROW_IN_INITIALIZE
        // Throws only on the first call, and only in builds with FIXTURE_THROW_IN_INITIALIZE.
        if (first)
            throw std::runtime_error("initialisation failed");
#endif
    }
    int OnEvent(const FXEvent* event) override
    {
        // The handle is the module's own identity, and the event's address and code stand in the
        // two words.
        Record(GetIdentity(), MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(event), event->code);
        return 0;
    }
    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        // The recorder message is consumed here and never recorded; any message before it goes
        // unrecorded, since m_recorder is still null.
        if (id == FIXTURE_SET_RECORDER) {
            m_recorder = reinterpret_cast<FixtureRecorder>(first);
            return 0;
        }
        Record(handle, id, first, second);
        if (id == MSG_REGISTER_COMPONENTS) {
            for (int i = 0; i < FIXTURE_COMPONENTS; ++i) {
                // Index 0 gets no suffix and later ones get i + 1, so with name "A" and 3
                // components the names are "A", "A2", "A3".
                const std::string name = std::string(FIXTURE_NAME) + (i ? std::to_string(i + 1) : std::string());
                RegisterComponent("TESTCOMP", QUILLMAR_PROVIDER, name.c_str());
            }
        }
        return 0;
    }

private:
    void Record(intptr_t handle, int id, intptr_t first, intptr_t second)
    {
        if (m_recorder)
            m_recorder(FIXTURE_NAME, handle, id, first, second);
    }
    FixtureRecorder m_recorder = nullptr;
};

QUILL_DECLARE_MODULE(FixtureModule)
