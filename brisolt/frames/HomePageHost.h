// brisolt::HomePageHost: what the Home page needs beyond its frames: the main window as the
// parent of its dialogs, the module's instruments for the chart frame, the logged-in account's
// desktop (the level-5 sheets' switch), the sheet's rename box and its toolbar's host. The
// module's host (module/BrisoltHost.h) answers it.
#pragma once

#include "brisolt/frames/FrameHost.h"

class QWidget;

namespace brisolt {

class ToolBarHost;

class HomePageHost : public FrameHost {
public:
    // The main window, the parent of the page's forms; null while there is none.
    virtual QWidget* MainWindowWidget() = 0;
    // Hands every instrument of the storage to the main window once per desktop.
    virtual void ShowInstrumentsInWindow() = 0;

    virtual QString GetCurrentAccountName() const = 0;
    // Saves the current desktop into the logged-in account's desktop file.
    virtual void SaveAccountDesktop() = 0;
    // The account's desktop document alone, without its properties.
    virtual void LoadAccountDesktopDocument(const QString& accountName) = 0;

    // Asks for a new name in the rename box over the parent (at most maxLength characters): the
    // name taken, empty when the box was cancelled.
    virtual QString AskName(const QString& title, const QString& prompt, const QString& current, int maxLength,
                            QWidget* parent) = 0;

    // The host of the page's toolbar; null when the page is to have none.
    virtual ToolBarHost* HostOfToolBar() = 0;
};

} // namespace brisolt
