// The main tab page ("Home"): tab 0 of the main window. Until the login form and the component
// desktop move in, it shows the product name on the window's background.
#pragma once

#include <QString>
#include <QWidget>

class CXMLWorkData;

namespace Gui {

class MainTabPage : public QWidget {
    Q_OBJECT
public:
    explicit MainTabPage(QWidget* parent = nullptr);

    void SetCurrentInstrument(const QString& name) { m_currentInstrument = name; }
    const QString& CurrentInstrument() const { return m_currentInstrument; }
    // No component frames yet: nothing to show or to answer.
    bool ShowNewsOnGraph(bool) { return false; }
    bool GetBottomFrameCornerWinId(intptr_t*) { return false; }
    void SaveDesktop(CXMLWorkData&) {}
    void LoadDesktop(CXMLWorkData&) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_currentInstrument;
};

} // namespace Gui
