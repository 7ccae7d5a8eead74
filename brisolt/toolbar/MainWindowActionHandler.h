// Gui::MainWindowActionHandler: what the toolbar's trading buttons and its level menu do. It
// remembers which deal item the trade button runs (kept as "DealButtonSelectedItem" of
// "ToolbarOptions" in the main-window configuration file), sends the trading requests through the
// accounts client and starts level changes.
//
// Deal items: 0 and 1 trade (16015, open flag 1) and are remembered; 2 changes the position
// (16048) and is not.
#pragma once

#include <QObject>

class QAction;
namespace brisolt {
class ToolBarHost;
}

namespace Gui {

class MainWindowActionHandler : public QObject {
    Q_OBJECT
public:
    // Reads the remembered item from the configuration file (0 when it is missing or unreadable).
    MainWindowActionHandler(brisolt::ToolBarHost& host, QObject* parent);

    // 0 while the dealing window component's level property (0, 0) is true (also when it is
    // missing or does not answer); otherwise the remembered item.
    int GetCurrentItem();
    int GetSelectedItem() const { return m_selectedItem; }
    void SetSelectedItem(int item);
    void RunDealItem(int item);

    void OnTradeButton();
    void OnLimitButton();
    void OnCloseButton();
    void OnReportButton();

    // The level menu's choice: in game mode only the "not supported" form; the current level
    // does nothing; level 5 asks first; otherwise the main window changes the level.
    void OnLevelSelected(int level);

signals:
    void dealSelectedItemChanged();

public slots:
    void OnItemSelected(QAction* action);
    // Items 0 and 1 become the remembered item; the file is written for every item; then the item
    // runs.
    void OnDealItemSelected(int item);

private:
    void StoreSelectedItem();

    brisolt::ToolBarHost& m_host;
    QObject* m_parent;
    int m_selectedItem = 0;
};

} // namespace Gui
