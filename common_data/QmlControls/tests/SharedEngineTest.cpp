// The process's one QML engine: every form takes it, and what a form publishes stays its own.
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/QmlControls/SharedQmlEngine.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqml.h>

#include <memory>

namespace {

QString DataFile(const char* name)
{
    return QStringLiteral(QUILL_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

class SharedEngineTest : public GuiTest::GuiFixture { };

class LateItem : public QQuickItem {
};

// The engine's components for a data file: what PreloadQml left waiting for a view.
QList<QQmlComponent*> PreloadsOf(const char* file)
{
    QList<QQmlComponent*> found;
    const auto components = Gui::SharedQmlEngine()->findChildren<QQmlComponent*>(QString(), Qt::FindDirectChildrenOnly);
    for (QQmlComponent* component : components) {
        if (component->url() == QUrl::fromLocalFile(DataFile(file)))
            found.append(component);
    }
    return found;
}

bool PreloadDone(const char* file)
{
    const QList<QQmlComponent*> preloads = PreloadsOf(file);
    return preloads.size() == 1 && !preloads.first()->isLoading();
}

TEST_F(SharedEngineTest, FormsShareTheEngineButNotWhatTheyPublish)
{
    Gui::BaseForm first;
    Gui::BaseQmlForm second;
    ASSERT_TRUE(Gui::SharedQmlEngine());
    EXPECT_EQ(first.engine(), Gui::SharedQmlEngine());
    EXPECT_EQ(second.engine(), Gui::SharedQmlEngine());

    first.RootContext()->setContextProperty(QStringLiteral("value"), 1);
    second.RootContext()->setContextProperty(QStringLiteral("value"), QStringLiteral("two"));
    first.SetSource(DataFile("ShowsValue.qml"), QStringLiteral("form"));
    second.SetSource(DataFile("ShowsValue.qml"), QStringLiteral("form"));
    ASSERT_TRUE(first.rootObject());
    ASSERT_TRUE(second.rootObject());
    EXPECT_EQ(first.rootObject()->property("shown").toInt(), 1);
    EXPECT_EQ(second.rootObject()->property("shown").toString(), QStringLiteral("two"));
    EXPECT_EQ(first.RootContext()->contextProperty(QStringLiteral("form")).value<QObject*>(), &first);
    EXPECT_EQ(second.RootContext()->contextProperty(QStringLiteral("form")).value<QObject*>(), &second);

    // Nothing of either form reached the context that every view shares.
    QQmlContext* shared = Gui::SharedQmlEngine()->rootContext();
    for (const char* name : {"value", "form", "translate", "fontModel", "QmlCursor"})
        EXPECT_FALSE(shared->contextProperty(QString::fromLatin1(name)).isValid()) << name;
}

TEST_F(SharedEngineTest, ARootMadeAgainByTheViewSeesWhatTheFormPublished)
{
    // With a hardware scene graph the view makes its root object again by itself when it moves
    // to another window, asking its component for an object without naming a context.
    Gui::BaseQmlForm form;
    form.RootContext()->setContextProperty(QStringLiteral("value"), 42);
    form.SetSource(DataFile("ShowsValue.qml"), QStringLiteral("form"));
    auto* component = form.findChild<QQmlComponent*>();
    ASSERT_TRUE(component);
    std::unique_ptr<QObject> again(component->create());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->property("shown").toInt(), 42);
    EXPECT_TRUE(ExpectWarnings().isEmpty());
}

TEST_F(SharedEngineTest, LoadingAgainReplacesTheRootAndAFailedLoadLeavesNone)
{
    struct Case {
        const char* file;
        QQuickWidget::Status status;
    };
    const Case cases[] = {
        {"NoTitle.qml", QQuickWidget::Ready},
        {"ShowsValue.qml", QQuickWidget::Ready},
        {"Broken.qml", QQuickWidget::Error},
        {"Missing.qml", QQuickWidget::Error},
        {"NoTitle.qml", QQuickWidget::Ready},
    };
    Gui::BaseQmlForm form;
    form.RootContext()->setContextProperty(QStringLiteral("value"), 3);
    QSignalSpy status(&form, &QQuickWidget::statusChanged);
    QPointer<QQuickItem> previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        form.SetSource(DataFile(c.file), QString());
        EXPECT_TRUE(previous.isNull()) << "the earlier root object is gone";
        EXPECT_EQ(form.status(), c.status);
        EXPECT_EQ(status.isEmpty() ? -1 : status.takeLast().at(0).toInt(), int(c.status));
        if (c.status == QQuickWidget::Ready) {
            ASSERT_TRUE(form.rootObject());
            EXPECT_TRUE(form.errors().isEmpty());
        } else {
            EXPECT_FALSE(form.rootObject());
            EXPECT_FALSE(form.errors().isEmpty());
        }
        previous = form.rootObject();
        // The view reports the failed loads as warnings, naming the file.
        const QStringList warnings = ExpectWarnings();
        if (c.status == QQuickWidget::Error) {
            ASSERT_FALSE(warnings.isEmpty());
            EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QLatin1String(c.file)));
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(SharedEngineTest, AReleasedEngineIsMadeAgainForLaterForms)
{
    QPointer<QQmlEngine> engine = Gui::SharedQmlEngine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->parent(), QCoreApplication::instance());
    {
        Gui::BaseForm form;
        form.SetSource(DataFile("NoTitle.qml"), QStringLiteral("form"));
        ASSERT_TRUE(form.rootObject());
    }
    // A form still alive at the release (a module's window that goes only with its library) loses
    // its content with the engine, and can still be deleted afterwards.
    auto survivor = std::make_unique<Gui::BaseForm>();
    survivor->SetSource(DataFile("NoTitle.qml"), QStringLiteral("form"));
    QPointer<QQuickItem> survivorRoot = survivor->rootObject();
    ASSERT_TRUE(survivorRoot);
    Gui::ReleaseSharedQmlEngine();
    EXPECT_TRUE(engine.isNull());
    EXPECT_TRUE(survivorRoot.isNull());
    EXPECT_FALSE(survivor->rootObject());
    survivor.reset();
    Gui::ReleaseSharedQmlEngine(); // nothing left to release

    Gui::BaseForm later;
    EXPECT_TRUE(later.engine());
    EXPECT_EQ(later.engine(), Gui::SharedQmlEngine());
    later.SetSource(DataFile("NoTitle.qml"), QStringLiteral("form"));
    EXPECT_TRUE(later.rootObject());
    EXPECT_TRUE(PreloadsOf("NoTitle.qml").isEmpty());
}

TEST_F(SharedEngineTest, AFormDestroyedBeforeItsNeighbourLeavesTheNeighbourWorking)
{
    auto first = std::make_unique<Gui::BaseForm>();
    Gui::BaseForm second;
    first->RootContext()->setContextProperty(QStringLiteral("value"), 5);
    second.RootContext()->setContextProperty(QStringLiteral("value"), 6);
    first->SetSource(DataFile("ShowsValue.qml"), QStringLiteral("form"));
    second.SetSource(DataFile("ShowsValue.qml"), QStringLiteral("form"));
    first.reset();
    ASSERT_TRUE(second.rootObject());
    second.RootContext()->setContextProperty(QStringLiteral("value"), 7);
    EXPECT_EQ(second.rootObject()->property("shown").toInt(), 7);
}

TEST_F(SharedEngineTest, APreloadedFileIsTakenOverByTheFirstViewThatLoadsIt)
{
    Gui::PreloadQml(DataFile("ShowsValue.qml"));
    Gui::PreloadQml(DataFile("ShowsValue.qml")); // once is enough
    EXPECT_EQ(PreloadsOf("ShowsValue.qml").size(), 1);

    // Loaded at once, while the preload may still be compiling: the view has its root object on
    // return, as without a preload.
    Gui::BaseQmlForm form;
    form.RootContext()->setContextProperty(QStringLiteral("value"), 9);
    form.SetSource(DataFile("ShowsValue.qml"), QStringLiteral("form"));
    ASSERT_TRUE(form.rootObject());
    EXPECT_EQ(form.rootObject()->property("shown").toInt(), 9);
    EXPECT_EQ(PreloadsOf("ShowsValue.qml").size(), 0);
    EXPECT_TRUE(ExpectWarnings().isEmpty());

    // A preload finished before the view asks works the same.
    Gui::PreloadQml(DataFile("NoTitle.qml"));
    ASSERT_TRUE(GuiTest::WaitUntil([] { return PreloadDone("NoTitle.qml"); }));
    Gui::BaseQmlForm later;
    later.SetSource(DataFile("NoTitle.qml"), QStringLiteral("form"));
    EXPECT_TRUE(later.rootObject());
    EXPECT_TRUE(PreloadsOf("NoTitle.qml").isEmpty());
}

TEST_F(SharedEngineTest, APreloadThatFailedIsNotKeptForTheView)
{
    // Preloaded before the type its file uses is registered: the compilation fails.
    Gui::PreloadQml(DataFile("UsesLateType.qml"));
    ASSERT_TRUE(GuiTest::WaitUntil([] { return PreloadDone("UsesLateType.qml"); }));
    ASSERT_TRUE(PreloadsOf("UsesLateType.qml").first()->isError());
    qmlRegisterType<LateItem>("PreloadFixture", 1, 0, "LateItem");

    Gui::BaseQmlForm form;
    form.SetSource(DataFile("UsesLateType.qml"), QStringLiteral("form"));
    ASSERT_TRUE(form.rootObject()) << form.errors().size();
    EXPECT_EQ(form.rootObject()->width(), 40);
    EXPECT_EQ(form.status(), QQuickWidget::Ready);
    EXPECT_EQ(PreloadsOf("UsesLateType.qml").size(), 0);
    EXPECT_TRUE(ExpectWarnings().isEmpty());
}

} // namespace
