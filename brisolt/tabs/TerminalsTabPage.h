// Gui::TerminalsTabPage: the "Prospects for the development" tab of a professional-account
// customer: an introduction and one offer group for the broker's MT4 account, whose button opens
// the broker's open-account page (from the customisation the core holds, never the group's own
// link). The group is as wide as the main window's minimum width allows.
#pragma once

#include "brisolt/tabs/TabPage.h"

#include <memory>

namespace brisolt {
class TabHost;
}

namespace Gui {

class DuoGroupComponent;
class GuiComponentsFactory;

class TerminalsTabPage : public TabPage {
    Q_OBJECT
public:
    TerminalsTabPage(brisolt::TabHost& host, QWidget* parent);

    // The offer group on a transparent background of (the parent's minimum width − 30) × 307.
    DuoGroupComponent* CreateAccountGroup(const QString& title, const QString& picturePath, const QString& html,
                                          const QString& buttonText);
    DuoGroupComponent* AccountGroup() const { return m_accountGroup; }

public slots:
    void OpenAccountTrelvox();

private:
    brisolt::TabHost& m_host;
    DuoGroupComponent* m_accountGroup = nullptr;
    std::shared_ptr<GuiComponentsFactory> m_factory;
};

} // namespace Gui
