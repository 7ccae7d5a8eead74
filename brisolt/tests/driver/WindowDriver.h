// driver::WindowDriver: the base of the test-only driver modules that play a user in the real
// program. It registers the driver's "TESTDRIVER" component, takes the main window when it is
// made and runs the driver's steps from the event loop a moment later. Timers it or the driver
// start with m_context as context never outlive the library.
#pragma once

#include "DriverSupport.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <string>

namespace driver {

class WindowDriver : public CModule {
public:
    // name: the module's and component's name; description: what it drives.
    WindowDriver(const char* name, const char* description) : m_name(name), m_description(description) {}

    void FillModuleInfo() override
    {
        SetModuleName(QString::fromLatin1(m_name));
        const std::string code = std::string("Test.") + m_name;
        SetInfo(code.c_str(), m_description, 2, 5, 5, 1);
    }
    void CreateServices(bool) override {}

    int ProcessMessage(intptr_t, int id, FX_WPARAM, FX_LPARAM) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent("TESTDRIVER", QUILLMAR_PROVIDER, m_name);
            return 0;
        case MSG_MAIN_WINDOW_CREATED:
            m_window = CMainWindowModuleWrapper(*this).GetMainWindowWidget();
            QTimer::singleShot(200, &m_context, [this] { Run(); });
            return 0;
        default:
            return 0;
        }
    }

protected:
    // The driver's steps, from the event loop once the main window exists.
    virtual void Run() = 0;

    QPointer<QWidget> m_window;
    QObject m_context;
    // The exit forms of the window's close are answered with "Yes" once armed.
    ExitFormAnswerer m_exitForms;

private:
    const char* m_name;
    const char* m_description;
};

} // namespace driver
