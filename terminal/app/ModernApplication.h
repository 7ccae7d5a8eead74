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

protected:
    void mousePressEvent(QMouseEvent*) override {} // a click does not hide the splash
};

} // namespace Gui
