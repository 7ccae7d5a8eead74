// Gui::AnalyticsTabPage: the "Analytics" tab. Service blocks in two columns: the dealing
// component's analytics applications on the left (their buttons ask it to launch one, 16047, and
// the page shows the wait cursor until it reports the launch finished), the broker's analytics
// pages on the right (opened in the browser). The interface language decides which blocks exist:
// Autochartist only under Russian, Market Pulse under every language but Chinese (Simplified).
#pragma once

#include "brisolt/tabs/TabPage.h"

#include <QPixmap>
#include <QPoint>

#include <memory>

namespace brisolt {
class TabHost;
}

namespace Gui {

class GuiComponentsFactory;

// One service block: title and launch button on top, the picture and the description below.
class AnalyticsGroup : public QWidget {
    Q_OBJECT
public:
    AnalyticsGroup(brisolt::TabHost& host, const QPixmap& picture, const QString& title, const QString& description,
                   const QString& buttonText, const QString& tooltip, const QPoint& pictureOffset, QWidget* parent);

    // The button is enabled exactly while not busy.
    void SetBusy(bool busy);
    QWidget* Button() const { return m_button; }

signals:
    void ClickedButtonAnalyticsGroup();

private:
    std::shared_ptr<GuiComponentsFactory> m_factory;
    QWidget* m_button = nullptr;
};

class AnalyticsTabPage : public TabPage {
    Q_OBJECT
public:
    AnalyticsTabPage(brisolt::TabHost& host, QWidget* parent);

    // While busy every block's button is disabled; once not busy they are enabled again and the
    // page's cursor goes back to the arrow.
    void SetAnalyticsState(bool busy);
    // Asks the dealing component to launch an application (16047 with the code), then shows the
    // wait cursor over the page.
    void RequestService(int code);

public slots:
    void OnAutochartistClicked();
    void OnTradingCentralClicked();
    void OnMoodIndicatorClicked();
    void OnWorldMarketClicked();
    void OnEconomicNewsCalendarClicked();
    void OnMarketPulseClicked();

private:
    brisolt::TabHost& m_host;
};

} // namespace Gui
