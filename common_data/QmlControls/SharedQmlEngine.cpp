#include "common_data/QmlControls/SharedQmlEngine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickWidget>
#include <QUrl>

namespace Gui {

namespace {

// The engine is found by name among the application object's children rather than kept in a
// variable: every module carries its own copy of this code, and a child is gone from the list the
// moment it is deleted, whoever deletes it.
const char* const kEngineName = "Gui::SharedQmlEngine";
// Marks a view whose content lives in a context of the shared engine.
const char* const kViewMark = "_quill_shared_engine_view";
// Marks a component of PreloadQml (a child of the engine).
const char* const kPreloadMark = "_quill_preload";

QQmlEngine* FindEngine(QCoreApplication* application)
{
    return application->findChild<QQmlEngine*>(QString::fromLatin1(kEngineName), Qt::FindDirectChildrenOnly);
}

// A component that makes its objects in the view's own context even when asked for none: the view
// makes its root object again by itself (create() without a context) when it moves to another
// window with a hardware scene graph, and that object must see what the view published.
class ViewComponent final : public QQmlComponent {
public:
    ViewComponent(QQmlEngine* engine, const QUrl& url, QQmlContext* context, QObject* parent)
        : QQmlComponent(engine, url, QQmlComponent::PreferSynchronous, parent), m_context(context)
    {
    }
    QObject* create(QQmlContext* context = nullptr) override
    {
        return QQmlComponent::create(context ? context : m_context.data());
    }
    QObject* beginCreate(QQmlContext* context) override
    {
        return QQmlComponent::beginCreate(context ? context : m_context.data());
    }

private:
    QPointer<QQmlContext> m_context;
};

QUrl ToUrl(const QString& url)
{
    const QUrl parsed(url);
    return parsed.scheme().isEmpty() ? QUrl::fromLocalFile(url) : parsed;
}

QQmlComponent* FindPreload(QQmlEngine* engine, const QUrl& url)
{
    const auto components = engine->findChildren<QQmlComponent*>(QString(), Qt::FindDirectChildrenOnly);
    for (QQmlComponent* component : components) {
        if (component->property(kPreloadMark).toBool() && component->url() == url)
            return component;
    }
    return nullptr;
}

void CreateRoot(QQuickWidget& view, QQmlComponent* component, QQmlContext* context, const QUrl& source)
{
    QObject* root = component->isReady() ? component->create(context) : nullptr;
    // The view reports the component's errors and takes the root object (and deletes it).
    view.setContent(source, component, root);
}

} // namespace

QQmlEngine* SharedQmlEngine()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    if (QQmlEngine* engine = FindEngine(application))
        return engine;
    auto* engine = new QQmlEngine(application);
    engine->setObjectName(QString::fromLatin1(kEngineName));
    return engine;
}

void ReleaseSharedQmlEngine()
{
    QCoreApplication* application = QCoreApplication::instance();
    QQmlEngine* engine = application ? FindEngine(application) : nullptr;
    if (!engine)
        return;
    // A view still alive (a module's window that its module deletes only when it is unloaded) drops
    // its content first: nothing made by the engine outlives it.
    if (qobject_cast<QApplication*>(application)) {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* view = qobject_cast<QQuickWidget*>(widget);
            if (view && view->property(kViewMark).toBool() && view->engine() == engine)
                view->setSource(QUrl());
        }
    }
    delete engine;
}

QQmlContext* CreateViewContext(QQuickWidget& view)
{
    view.setProperty(kViewMark, true);
    return new QQmlContext(view.engine()->rootContext(), &view);
}

void LoadIntoView(QQuickWidget& view, QQmlContext* context, const QString& url)
{
    const QUrl source = ToUrl(url);
    // An empty source drops the earlier root object and component.
    view.setSource(QUrl());
    // The engine keeps a file's compilation while a component holds it: the view's component takes
    // over a preload's (a preload still compiling is finished first).
    QQmlComponent* preload = FindPreload(view.engine(), source);
    auto* component = new ViewComponent(view.engine(), source, context, &view);
    if (preload) {
        delete preload;
        // A preload that failed (a type it needed registered only since) is not kept: the file
        // is compiled again from its text.
        if (component->isError()) {
            delete component;
            view.engine()->trimComponentCache();
            component = new ViewComponent(view.engine(), source, context, &view);
        }
    }
    if (!component->isLoading()) {
        CreateRoot(view, component, context, source);
        return;
    }
    QObject::connect(component, &QQmlComponent::statusChanged, &view,
                     [view = &view, component, context, source](QQmlComponent::Status status) {
                         if (status != QQmlComponent::Loading)
                             CreateRoot(*view, component, context, source);
                     });
}

void PreloadQml(const QString& url)
{
    QQmlEngine* engine = SharedQmlEngine();
    if (!engine)
        return;
    const QUrl source = ToUrl(url);
    if (FindPreload(engine, source))
        return;
    auto* component = new QQmlComponent(engine, engine);
    component->setProperty(kPreloadMark, true);
    component->loadUrl(source, QQmlComponent::Asynchronous);
}

} // namespace Gui
