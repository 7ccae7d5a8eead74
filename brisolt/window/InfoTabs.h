// Gui::InfoTabs: the information tabs of a logged-in user beside "Home", always in the order Home,
// Academy, Analytics, Terminals: the Academy tab while the interface language is Russian, the
// Analytics tab while the level lets it in (the main module's level property 5 of group 0), the
// Terminals tab for an account of type 1 (only the logout removes it). Update builds what a login
// shows, Remove drops them all; where the Analytics tab is goes out as AnalyticsTabChanged for the
// tips and highlights.
#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace brisolt {
class TabHost;
class WindowHost;
}

namespace Gui {

class AcademyTabPage;
class AnalyticsTabPage;
class ElementGeometry;
class TabWidget;
class TerminalsTabPage;

class InfoTabs : public QObject {
    Q_OBJECT
public:
    // window: the pages' parent; tabs: the window's tab widget, "Home" at index 0.
    InfoTabs(brisolt::WindowHost& module, QWidget& window, TabWidget& tabs);
    ~InfoTabs() override;

    void Update();
    void Remove();
    // Adds the Academy tab under Russian and removes it under any other language.
    void FollowLanguage();
    // The Analytics tab (index 2, or 1 without Academy); the Terminals tab moves behind it.
    void UpdateAnalyticsTab();
    void UpdateTerminalsTab();
    // Hands the current account record to the Academy tab, when it exists.
    void UpdateAcademyServiceLevels();
    // The dealing component's analytics launch is under way (busy) or over.
    void SetAnalyticsState(bool busy);
    // Where the Analytics tab is on the tab bar: false without it.
    bool AnalyticsTabRect(ElementGeometry& out) const;

    AcademyTabPage* AcademyPage() const { return m_academyPage; }
    AnalyticsTabPage* AnalyticsPage() const { return m_analyticsPage; }
    TerminalsTabPage* TerminalsPage() const { return m_terminalsPage; }

signals:
    // The Analytics tab came in at this index (-1: it went).
    void AnalyticsTabChanged(int index);

private:
    void RemoveAcademyTab();
    void RemoveAnalyticsTab();

    brisolt::WindowHost& m_module;
    // What the pages see of the module.
    brisolt::TabHost* m_pageHost;
    QWidget& m_window;
    TabWidget& m_tabs;
    AcademyTabPage* m_academyPage = nullptr;
    AnalyticsTabPage* m_analyticsPage = nullptr;
    TerminalsTabPage* m_terminalsPage = nullptr;
};

} // namespace Gui
