// brisolt::WindowHints: the tips and highlight managers' host over the module's main window,
// looked up at every call, so the managers made at start see the window once it exists.
#pragma once

#include "brisolt/hints/HintsHost.h"

namespace brisolt {

class ModuleHost;

class WindowHints final : public HintsHost {
public:
    explicit WindowHints(ModuleHost& host) : m_host(host) {}

    CModule& Bus() override;
    QWidget* HintsWindow() override;
    bool GetElementRect(int code, Gui::ElementGeometry& out) override;
    bool GetPageElementRect(int code, Gui::ElementGeometry& out) override;
    Gui::TablesController* TablesView() override;
    QWidget* ToolBarButton(int kind) override;
    Gui::MainWindowStatusBar* StatusBar() override;

private:
    ModuleHost& m_host;
};

} // namespace brisolt
