// The main window's tips manager: for each trader level, which tips point at which elements of
// the window (the tool bar's buttons, the status bar's tips switch, the support button, the
// tables view and the chart frame's tabs and tools). Anchors that are missing are left out.
#pragma once

#include "common_data/msgstore/BaseTipsManager.h"

#include <QRect>

#include <memory>
#include <vector>

namespace brisolt {
class HintsHost;
}
class CModule;
struct FXEvent;
class QWidget;

namespace MainGui {

class CTipsManager : public MsgGui::BaseTipsManager {
    Q_OBJECT
public:
    // The module is the shared tips service's; the host says where the window's elements are.
    CTipsManager(CModule* module, brisolt::HintsHost* host, std::shared_ptr<Msg::TipsWindowClient> client);

    // The tips of a trader level (1 to 5) in the order their windows open; listing them puts the
    // status bar's tips switch to Hide. Level 5 and levels outside 1 to 5 have none. A tip that
    // would cover one listed before it is moved along its anchor or to its other side
    // (TipsLayout.h).
    std::vector<MsgGui::TipItem> GetTipsForLevel(int level) override;

public slots:
    // A tip window was closed: with 0 as the first int of the payload none is left open, so the
    // tips switch offers to show them again. A null or short payload changes nothing.
    void OnHideTipsWindow(const FXEvent* event);

private:
    void SeparateTips(std::vector<MsgGui::TipItem>& tips, QWidget& window);
    // The shown anchor's rectangle in the window's coordinates; false for an anchor not shown.
    bool AnchorRect(const MsgGui::TipItem& tip, QWidget& window, QRect& out) const;

    brisolt::HintsHost* m_host;
};

// How far a tip on an element inside a wider widget (a tab in its tab bar) moves right so that it
// points at the element's centre rather than the widget's: 0 without a valid rectangle.
int centredOffset(const QRect& element, int widgetWidth);

} // namespace MainGui
