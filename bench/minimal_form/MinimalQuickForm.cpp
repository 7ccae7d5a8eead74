// The second baseline of bench_main_window_start: a minimal Qt Quick form, ended at its first
// paint. A QQuickWidget on the program's one QML engine and with the program's settings for it
// (shared OpenGL contexts, the software scene graph without a display of its own, a context of
// its own for the view), showing a small QML file that imports QtQuick: two text fields and a
// button, what any QML login form must cost. It links Qt Widgets, Qt Quick Widgets and the
// program's engine code, and nothing else.
//
// With QUILL_DRIVER_T0 (CLOCK_MONOTONIC nanoseconds of the start) and QUILL_DRIVER_PAINT_NS (a file
// name), the file gets the nanoseconds from the start to the first paint.
#include "common_data/AtomicWrite.h"
#include "common_data/QmlControls/SharedQmlEngine.h"

#include <QApplication>
#include <QQmlContext>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

long long monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Calls back once, after the watched widget's first paint.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> done) : m_done(std::move(done)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_done) {
            QTimer::singleShot(0, this, m_done);
            m_done = nullptr;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_done;
};

} // namespace

int main(int argc, char** argv)
{
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    if (platformName == "offscreen" || platformName == "minimal")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Q_INIT_RESOURCE(minimal_form);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QQuickWidget widget(Gui::SharedQmlEngine(), nullptr);
    widget.setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget.resize(1008, 701);
    QQmlContext* context = Gui::CreateViewContext(widget);
    Gui::LoadIntoView(widget, context, QStringLiteral("qrc:/MinimalForm.qml"));
    FirstPaint watcher([] {
        const char* start = std::getenv("QUILL_DRIVER_T0");
        const char* out = std::getenv("QUILL_DRIVER_PAINT_NS");
        if (start && out)
            Common::writeFileAtomically(QString::fromLocal8Bit(out), QByteArray::number(monotonicNs() - std::atoll(start)));
        QCoreApplication::quit();
    });
    widget.installEventFilter(&watcher);
    widget.show();
    const int result = app.exec();
    widget.setSource(QUrl());
    Gui::ReleaseSharedQmlEngine();
    return result;
}
