// Gui::HomePageDesktop: the Home page's desktop as the module sees it (brisolt::HomeDesktop),
// answered from the main tab page the window holds. The page comes with the window's widgets: until
// then every call does nothing.
#pragma once

#include "brisolt/module/HomeDesktop.h"

#include <functional>

namespace brisolt {
class ModuleHost;
}

namespace Gui {

class MainTabPage;

class HomePageDesktop final : public brisolt::HomeDesktop {
public:
    HomePageDesktop(brisolt::ModuleHost& module, std::function<MainTabPage*()> page);

    void AddInstrument(int index, const Common::CommonInstrument& instrument) override;
    void RemoveInstrument(const Common::CommonInstrument& instrument) override;
    void SelectInstrument(const QString& name) override;
    bool HasNoDealSelection() const override;
    bool GetBottomFrameCornerWinId(bus::ComponentFrameRecord& record) override;
    bool ShowNewsOnGraph(bool show) override;
    void SaveDesktop(CXMLWorkData& root) override;
    void LoadDesktop(CXMLWorkData& root) override;

private:
    brisolt::ModuleHost& m_module;
    std::function<MainTabPage*()> m_page;
};

} // namespace Gui
