// The main tab page ("Home"): tab 0 of the main window. While no account is logged in it holds
// the login form; afterwards, until the component desktop moves in, it shows the product name on
// the window's background.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CXMLWorkData;

namespace Gui {

class MainTabPage : public QWidget {
    Q_OBJECT
public:
    explicit MainTabPage(QWidget* parent = nullptr);

    // Takes the login form and fills the page with it (a form already shown is replaced).
    void SetLoginForm(QWidget* form);
    // Removes the login form (deleted once its callbacks have returned); the desktop shows.
    void RemoveLoginForm();
    QWidget* LoginForm() const { return m_loginForm; }

    void SetCurrentInstrument(const QString& name) { m_currentInstrument = name; }
    const QString& CurrentInstrument() const { return m_currentInstrument; }
    // No component frames yet: nothing to show or to answer.
    bool ShowNewsOnGraph(bool) { return false; }
    bool GetBottomFrameCornerWinId(intptr_t*) { return false; }
    void SaveDesktop(CXMLWorkData&) {}
    void LoadDesktop(CXMLWorkData&) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_currentInstrument;
    QPointer<QWidget> m_loginForm;
};

} // namespace Gui
