// brisolt::HomeDesktop: what the module and its message table tell the desktop of the Home page:
// the instruments of the chart frame, the chart made current by name, the news beside the chart,
// the bottom frame's corner holder, the deal selection of the toolbar, and the desktop written
// into, or read from, an account's "userdesktop.xml". The main window hands it out
// (ModuleWindow::Desktop); each call does nothing (or answers "no") before the Home page exists.
#pragma once

#include <QString>

class CXMLWorkData;

namespace bus {
struct ComponentFrameRecord;
}
namespace Common {
class CommonInstrument;
}

namespace brisolt {

class HomeDesktop {
public:
    // The instrument's chart in the chart frame (added at the index, or removed).
    virtual void AddInstrument(int index, const Common::CommonInstrument& instrument) = 0;
    virtual void RemoveInstrument(const Common::CommonInstrument& instrument) = 0;
    // 3526 (and another module's active instrument): makes the instrument's chart current and
    // lets the highlights follow it.
    virtual void SelectInstrument(const QString& name) = 0;
    // The direction of an instrument's last price move, as its button in the chart frame's strip
    // shows it.
    virtual void SetInstrumentDirection(const QString& name, int direction) = 0;

    // 3535: true without a toolbar or action handler, or while the remembered deal item is 0.
    virtual bool HasNoDealSelection() const = 0;
    // 3572: the bottom frame's corner holder for a component of kind 1; false for any other.
    virtual bool GetBottomFrameCornerWinId(bus::ComponentFrameRecord& record) = 0;
    // 3575: the news beside the chart.
    virtual bool ShowNewsOnGraph(bool show) = 0;

    // The desktop on screen into, or from, the root of an account's "userdesktop.xml".
    virtual void SaveDesktop(CXMLWorkData& root) = 0;
    virtual void LoadDesktop(CXMLWorkData& root) = 0;

protected:
    ~HomeDesktop() = default;
};

} // namespace brisolt
