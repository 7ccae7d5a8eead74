// The baseline of bench_main_window_start: an empty QQuickWidget window, ended at its first paint.
// A program of its own that links Qt Widgets and Qt Quick Widgets and nothing else, so the
// baseline maps only what such a window needs (the bench itself links every library of the tree).
//
// With QUILL_DRIVER_T0 (CLOCK_MONOTONIC nanoseconds of the start) and QUILL_DRIVER_PAINT_NS (a file
// name), the file gets the nanoseconds from the start to the first paint.
#include "common_data/AtomicWrite.h"

#include <QApplication>
#include <QQuickWidget>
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

// Calls back once, after the watched widget's first paint (as the test driver does for the main
// window).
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
    QApplication app(argc, argv);
    QQuickWidget widget;
    widget.setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget.resize(1008, 701);
    FirstPaint watcher([] {
        const char* start = std::getenv("QUILL_DRIVER_T0");
        const char* out = std::getenv("QUILL_DRIVER_PAINT_NS");
        if (start && out)
            Common::writeFileAtomically(QString::fromLocal8Bit(out), QByteArray::number(monotonicNs() - std::atoll(start)));
        QCoreApplication::quit();
    });
    widget.installEventFilter(&watcher);
    widget.show();
    return app.exec();
}
