#pragma once

#include <QApplication>
#include <QFont>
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

    // The font of the splash's text, published to its QML as "splashFont".
    static QFont TextFont();

    // Starts compiling qml on the QML engine's loader thread (importing Qt Quick is most of it) and,
    // while that runs, loads the face of the splash's font on this thread: faces are kept per
    // thread, and the splash's text, made here once the compilation is done, finds its face
    // loaded. The splash made afterwards takes the compilation over. Needs the application object.
    static void Prepare(const QUrl& qml);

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
