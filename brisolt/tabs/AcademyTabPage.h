// Gui::AcademyTabPage: the "Academy" tab. An introduction, then two web page groups side by side:
// what the broker's academy offers at the account's current service level, and what the next
// level brings with the step that reaches it (a demo account, a trading account, a deposit).
// Each group's title bar carries a small panel naming the level as the user's status or the next
// one. Links open in the browser; the demo-account button asks the dealing component for its
// demo-account dialog.
#pragma once

#include "brisolt/tabs/TabPage.h"
#include "brisolt/tabs/TariffsInformation.h"

#include <QLabel>
#include <QPixmap>

#include <functional>
#include <memory>

namespace brisolt {
class TabHost;
}

namespace Gui {

class DuoGroupComponent;
class GuiComponentsFactory;

// A label on a three-part background (left end, tiled middle, right end) with its text centred.
class InfoPanelServiceLevelGroup : public QLabel {
public:
    InfoPanelServiceLevelGroup(const QString& text, const QColor& textColour, int height, const QFont& font,
                               QWidget* parent);

    // Sets the text; the panel becomes as wide as the text plus 14.
    void SetText(const QString& text);
    void SetImages(const QString& left, const QString& middle, const QString& right);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_left;
    QPixmap m_middle;
    QPixmap m_right;
};

class AcademyTabPage : public TabPage {
    Q_OBJECT
public:
    AcademyTabPage(brisolt::TabHost& host, QWidget* parent);

    // Shows the levels of a 312-byte account record: current at byte 304, next at 308. A shorter
    // record shows nothing new.
    void UpdateServiceLevels(const QByteArray& accountRecord);
    void FillServiceGroup(DuoGroupComponent* group, InfoPanelServiceLevelGroup* panel, const MainGui::TariffInfo& info);
    InfoPanelServiceLevelGroup* CreateInfoPanel(const QString& left, const QString& middle, const QString& right,
                                                       const QColor& textColour);

    DuoGroupComponent* CurrentGroup() const { return m_currentGroup; }
    DuoGroupComponent* NextGroup() const { return m_nextGroup; }
    InfoPanelServiceLevelGroup* CurrentPanel() const { return m_currentPanel; }
    InfoPanelServiceLevelGroup* NextPanel() const { return m_nextPanel; }
    QLabel* IntroLabel() const { return m_introLabel; }
    QLabel* FooterLabel() const { return m_footerLabel; }
    const MainGui::TariffsInformation& Tariffs() const { return *m_tariffs; }

public slots:
    void OnServiceGroupButtonClicked(const QString& link);

private:
    brisolt::TabHost& m_host;
    InfoPanelServiceLevelGroup* m_currentPanel = nullptr;
    InfoPanelServiceLevelGroup* m_nextPanel = nullptr;
    DuoGroupComponent* m_currentGroup = nullptr;
    DuoGroupComponent* m_nextGroup = nullptr;
    std::shared_ptr<MainGui::TariffsInformation> m_tariffs;
    std::shared_ptr<GuiComponentsFactory> m_factory;
    QLabel* m_introLabel = nullptr;
    QLabel* m_footerLabel = nullptr;
};

} // namespace Gui
