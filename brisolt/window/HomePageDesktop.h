// Gui::HomePageDesktop: the Home page's desktop as the module sees it (brisolt::HomeDesktop),
// answered from the main tab page the window holds. The page comes with the window's widgets: until
// then every call does nothing.
#pragma once

#include "brisolt/window/HomeDesktop.h"

#include <QString>

#include <functional>

namespace Gui {

class MainTabPage;

class HomePageDesktop final : public brisolt::HomeDesktop {
public:
    // highlight: fires "HighlightActiveInstrumentEvent" for the instrument a selection names.
    HomePageDesktop(std::function<void(const QString&)> highlight, std::function<MainTabPage*()> page);

    void AddInstrument(int index, const Common::CommonInstrument& instrument) override;
    void RemoveInstrument(const Common::CommonInstrument& instrument) override;
    void SelectInstrument(const QString& name) override;
    void SetInstrumentDirection(const QString& name, int direction) override;
    bool HasNoDealSelection() const override;
    bool GetBottomFrameCornerWinId(bus::ComponentFrameRecord& record) override;
    bool ShowNewsOnGraph(bool show) override;
    void SaveDesktop(CXMLWorkData& root) override;
    void LoadDesktop(CXMLWorkData& root) override;

private:
    std::function<void(const QString&)> m_highlight;
    std::function<MainTabPage*()> m_page;
};

} // namespace Gui
