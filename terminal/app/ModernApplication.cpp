#include "ModernApplication.h"

#include "common_data/QmlControls/SharedQmlEngine.h"
#include "terminal/util/CoreLog.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <exception>

ModernApplication::ModernApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool ModernApplication::event(QEvent* event)
{
    if (event->type() == QEvent::Close) {
        for (QWidget* widget : topLevelWidgets()) {
            if (auto* mainWindow = qobject_cast<QMainWindow*>(widget)) {
                mainWindow->close();
                break;
            }
        }
        event->ignore();
        return true;
    }
    return QApplication::event(event);
}

bool ModernApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCWarning(lcCore) << "ModernApplication::notify:" << e.what();
        throw;
    } catch (...) {
        qCWarning(lcCore) << "ModernApplication::notify: unknown exception";
        throw;
    }
}

namespace Gui {

namespace {

const char* const kProgramName = "Velmora";
const char* const kProgramVersion = "2.5.5";
const char* const kTextFamily = "Arial";
constexpr int kTextPixelSize = 13;

QString SplashText()
{
    return QString::fromLatin1(kProgramName) + QLatin1Char(' ') + QString::fromLatin1(kProgramVersion);
}

} // namespace

QFont SplashScreen::TextFont()
{
    QFont font(QString::fromLatin1(kTextFamily));
    font.setPixelSize(kTextPixelSize);
    return font;
}

void SplashScreen::Prepare(const QUrl& qml)
{
    PreloadQml(qml.toString());
    QFontMetrics(TextFont()).horizontalAdvance(SplashText());
}

SplashScreen::SplashScreen(const QUrl& qml)
    : QSplashScreen(QPixmap(), Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
{
    QPalette p = palette();
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::Light, QPalette::Midlight,
                      QPalette::Dark, QPalette::Mid, QPalette::Shadow})
        p.setColor(role, Qt::transparent);
    setPalette(p);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background:transparent;"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The process's one QML engine: the forms of the modules find it built, with QtQuick imported.
    auto* view = new QQuickWidget(SharedQmlEngine(), this);
    m_view = view;
    // A picture: it never takes the keyboard. The window reads as the product and its version.
    view->setFocusPolicy(Qt::NoFocus);
    setAccessibleName(SplashText());
    view->setAttribute(Qt::WA_OpaquePaintEvent);
    view->setAttribute(Qt::WA_NoSystemBackground);
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setClearColor(Qt::transparent);
    QQmlContext* context = CreateViewContext(*view);
    context->setContextProperty(QStringLiteral("programmVersion"), QString::fromLatin1(kProgramVersion));
    context->setContextProperty(QStringLiteral("programmName"), QString::fromLatin1(kProgramName));
    context->setContextProperty(QStringLiteral("splashFont"), TextFont());
    LoadIntoView(*view, context, qml.toString());

    QSize size = this->size();
    if (QQuickItem* root = view->rootObject()) {
        const QVariant w = root->property("width");
        const QVariant h = root->property("height");
        if (w.isValid())
            size.setWidth(int(w.toReal()));
        if (h.isValid())
            size.setHeight(int(h.toReal()));
    }
    // The window takes the scene's size, centred on its screen. It has no picture of its own: a
    // transparent pixmap would only be filled and drawn under the scene.
    resize(size);
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - QRect(QPoint(), size).center());
    layout->addWidget(view);
}

void SplashScreen::ShowAndDraw(int timeoutMs)
{
    QEventLoop loop;
    bool drawn = m_view == nullptr;
    const auto check = [&] {
        if (drawn && windowHandle() && windowHandle()->isExposed())
            loop.quit();
    };
    // The view draws its scene on the GUI thread: the signal comes from within the events below,
    // or already from show(), which processes pending events once for a splash window.
    QMetaObject::Connection frame;
    // The frame is drawn while the exposed window paints: the wait ends with it; the poll below
    // only covers a frame drawn before the window reported its exposure.
    if (m_view)
        frame = connect(m_view->quickWindow(), &QQuickWindow::afterRendering, &loop, [&] {
            drawn = true;
            check();
        }, Qt::DirectConnection);
    show();
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, check);
    poll.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!(drawn && windowHandle() && windowHandle()->isExposed()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(frame);
    repaint();
}

} // namespace Gui
