#pragma once

#include <QApplication>
#include <QSplashScreen>

class QQuickWidget;

class ModernApplication : public QApplication {
    Q_OBJECT
public:
    ModernApplication(int& argc, char** argv);
    bool event(QEvent* event) override;
    bool notify(QObject* receiver, QEvent* event) override;
};

namespace Gui {

// The start-up splash: a frameless, transparent window around a QML view.
class SplashScreen : public QSplashScreen {
    Q_OBJECT
public:
    explicit SplashScreen(const QUrl& qml);

    // Shows the splash and draws it before returning. The start-up steps that follow run without
    // an event loop, and without one the window system's expose and the view's first frame never
    // arrive: this processes the events needed for them (never user input) until the window is
    // exposed and the view has drawn a frame, for at most timeoutMs.
    void ShowAndDraw(int timeoutMs = 1000);

protected:
    void mousePressEvent(QMouseEvent*) override {} // a click does not hide the splash

private:
    QQuickWidget* m_view = nullptr;
};

} // namespace Gui
