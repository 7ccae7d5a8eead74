// MainGui::MainToolBar: the ribbon toolbar above the desktop. Left to right: the level button,
// the trade button (with the deal menu when the dealing window component asks for one), the
// change-limits and close-position buttons in a group (side by side below level 5, stacked at
// level 5), the report button, the add-component button (level 5) and the button that ends the
// adding-component mode; under the Russian interface the MetaTrader 4 button at the right end.
//
// It follows the levels manager: every LevelChanged rebuilds the deal menu, the group, the
// add-component menu and the level number. Trading goes through the action handler.
#pragma once

#include "brisolt/toolbar/MainToolBarButtons.h"

#include <QPointer>
#include <QToolBar>

#include <memory>

namespace brisolt {
class ToolBarHost;
}
class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class QToolButton;

namespace Gui {
class MainWindowActionHandler;
}

namespace MainGui {

class MainToolBar : public QToolBar {
    Q_OBJECT
public:
    MainToolBar(brisolt::ToolBarHost& host, QWidget* parent);
    ~MainToolBar() override;

    // "dealButton" for kinds 1 and 2, "changeButton" for 3, "addComponentButton" for 5; null for
    // any other kind.
    QWidget* FindButton(int kind) const;
    // Limit, close and "Change Position"; always off above level 4.
    void SetTradeButtonsEnabled(bool on);
    // On: only the stop-adding button (and the MetaTrader 4 button) can be pressed.
    void SetAddingComponentMode(bool on);
    // A change to that level waits for the modules' answers (0: none waits); the level button's
    // description and tooltip tell so.
    void SetPendingLevel(int level);
    int PendingLevel() const { return m_pendingLevel; }
    std::shared_ptr<Gui::MainWindowActionHandler> GetActionHandler() const { return m_handler; }

    // For the tests and the tips: the parts as they stand.
    QToolButton* LevelButton() const;
    QToolButton* DealButton() const;
    QToolButton* LimitButton() const;
    QToolButton* CloseButton() const;
    QToolButton* ReportButton() const;
    QToolButton* AddComponentButton() const;
    QPushButton* StopAddingButton() const { return m_stopAddingButton; }
    QAction* StopAddingAction() const { return m_stopAddingAction; }
    QActionGroup* AddComponentActions() const { return m_addComponentGroup; }
    MainToolBarButtonsGroup* ButtonsGroup() const { return m_group; }
    QMenu* DealMenu() const { return m_dealMenu; }
    QMenu* AddComponentMenu() const { return m_addComponentMenu; }
    QMenu* LevelMenu() const { return m_levelMenu; }

    // The level as the level button shows it: a 24 x 24 picture of the number.
    QPixmap LevelNumberPixmap(int level);

public slots:
    void OnLevelActionTriggered(QAction* action);
    void OnDealActionTriggered(QAction* action);
    void OnAddComponentActionTriggered(QAction* action);
    void OnTradeButtonClicked();
    void OnLimitButtonClicked();
    void OnCloseButtonClicked();
    void OnReportButtonClicked();
    void OnAddComponentButtonClicked();
    void OnStopAddingComponentButtonClicked();
    void OnMt4Clicked();
    void OnLevelChanged(int oldLevel, int newLevel);
    void OnTradeButtonCurrentActionChanged();
    void OnShowLevelMenu();

private:
    StyledRibbonButton* CreateButton(const QString& icon, const char* textId, const char* toolTipId,
                                     bool menuPopup, const QString& objectName);
    static void ListUnderButton(QMenu* menu, QToolButton* button);
    void AddSeparator();
    void AddSpacing(int width);
    void BuildStopAddingButton();
    void BuildMt4Button();
    void BuildLevelMenu();
    void UpdateDealMenu(bool wizardProperty, bool changeProperty);
    void UpdateButtonsGroup(int level);
    void UpdateAddComponentMenu();
    // Item 2 among the deal button's actions and their menus.
    QAction* FindChangePositionAction() const;
    QAction* FindDealAction(int id) const;
    int CurrentLevel() const;
    // The level button's description (the level, and the change that waits) and tooltip.
    void UpdateLevelButtonTexts();

    // Before the handler, which the toolbar may delete and which uses it.
    brisolt::ToolBarHost& m_host;
    QAction* m_groupAction = nullptr;
    MainToolBarButtonsGroup* m_group = nullptr;
    StyledRibbonButton* m_levelButton = nullptr;
    int m_pendingLevel = 0;
    StyledRibbonButton* m_dealButton = nullptr;
    StyledRibbonButton* m_limitButton = nullptr;
    StyledRibbonButton* m_closeButton = nullptr;
    StyledRibbonButton* m_reportButton = nullptr;
    StyledRibbonButton* m_addComponentButton = nullptr;
    QPushButton* m_stopAddingButton = nullptr;
    QAction* m_stopAddingAction = nullptr;
    QActionGroup* m_levelGroup = nullptr;
    QActionGroup* m_dealGroup = nullptr;
    QActionGroup* m_addComponentGroup = nullptr;
    QMenu* m_levelMenu = nullptr;
    QMenu* m_dealMenu = nullptr;
    QMenu* m_addComponentMenu = nullptr;
    std::shared_ptr<Gui::MainWindowActionHandler> m_handler;
};

} // namespace MainGui
