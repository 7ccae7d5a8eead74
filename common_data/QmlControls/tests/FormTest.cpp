// Forms with the standard context objects, and the dialogs that host them.
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/ScreenPlace.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QVBoxLayout>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include <vector>

namespace {

// QUILL_TEST_DATA_DIR is a string literal joined with "/" at compile time.
QString DataFile(const char* name)
{
    return QStringLiteral(QUILL_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

class FormTest : public GuiTest::GuiFixture { };

// CanClose returns the public flag, false at first, so a dialog holding this form refuses to close
// until a test sets it.
class BusyForm : public Gui::BaseForm {
public:
    bool CanClose() override { return canClose; }
    bool canClose = false;
};

TEST_F(FormTest, QmlReadsFontsAndTranslationsFromTheContext)
{
    // The test translator knows one key: ma0001 reads back as "Welcome", and the unknown ma9999
    // comes back as itself.
    GuiTest::Module().translator->texts.insert(QStringLiteral("ma0001"), QStringLiteral("Welcome"));
    Gui::BaseForm form;
    form.SetSource(DataFile("FormReadsContext.qml"), QStringLiteral("form"));
    QQuickItem* root = form.rootObject();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("titleSize").toInt(), 18);
    EXPECT_EQ(root->property("titleFamily").toString(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(root->property("greeting").toString(), QStringLiteral("Welcome"));
    EXPECT_EQ(root->property("untranslated").toString(), QStringLiteral("ma9999"));
    // The comment text the QML passed is recorded by the translator.
    EXPECT_TRUE(GuiTest::Module().translator->comments.contains(QStringLiteral("note")));
    EXPECT_EQ(form.RootContext()->contextProperty(QStringLiteral("form")).value<QObject*>(), &form);
}

TEST_F(FormTest, NullContextNameOnlyLoads)
{
    Gui::BaseQmlForm form;
    // An empty context name loads the file but adds no "form" property.
    form.SetSource(DataFile("NoTitle.qml"), QString());
    ASSERT_TRUE(form.rootObject());
    EXPECT_FALSE(form.RootContext()->contextProperty(QStringLiteral("form")).isValid());
}

// A window being shown passes its form through several sizes before it is on screen: the form
// keeps its root item at each size but draws its scene at the size it is painted at, and its
// scene window (which input and accessibility map through) ends at the form's place on screen.
TEST_F(FormTest, FormDrawnAtTheSizeAndPlaceItIsFirstPaintedAt)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(30, 20, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* form = new Gui::BaseQmlForm();
    form->setResizeMode(QQuickWidget::SizeRootObjectToView);
    form->SetSource(DataFile("NoTitle.qml"), QString());
    layout->addWidget(form);
    ASSERT_TRUE(form->rootObject());
    std::vector<QSize> drawnAt;
    // afterRendering is emitted on the thread that renders, so the direct connection records the
    // form's size at each real draw.
    QObject::connect(form->quickWindow(), &QQuickWindow::afterRendering, form,
                     [&drawnAt, form] { drawnAt.push_back(form->size()); }, Qt::DirectConnection);
    window.resize(300, 200);
    window.show();
    window.resize(500, 400);
    // Not on screen yet: the root follows the view, nothing is drawn at the passing sizes.
    EXPECT_EQ(form->size(), QSize(470, 380));
    EXPECT_EQ(form->rootObject()->size(), QSizeF(470, 380));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(GuiTest::WaitUntil([&drawnAt] { return !drawnAt.empty(); }));
    // Events still queued after the first draw are handled before the sizes are checked.
    QCoreApplication::processEvents();
    for (const QSize& size : drawnAt)
        EXPECT_EQ(size, QSize(470, 380));
    EXPECT_EQ(form->rootObject()->size(), QSizeF(470, 380));
    EXPECT_EQ(form->quickWindow()->geometry(), QRect(form->mapToGlobal(QPoint(0, 0)), QSize(470, 380)));
    // The window moved (as a window manager does when it puts its frame round it): the scene
    // window follows, so input and a screen reader find the items where they are drawn.
    window.move(window.pos() + QPoint(40, 25));
    // The move reaches the scene window through the window system, so the position is polled
    // rather than read at once.
    EXPECT_TRUE(GuiTest::WaitUntil([form] { return form->quickWindow()->position() == form->mapToGlobal(QPoint(0, 0)); }))
        << "scene window at " << form->quickWindow()->position().x() << "," << form->quickWindow()->position().y();
    // Once painted the form follows every resize at once, as any view does.
    window.resize(400, 300);
    // 400 - 30 = 370 and 300 - 20 = 280, at once, with no wait.
    EXPECT_EQ(form->rootObject()->size(), QSizeF(370, 280));
    // The framebuffer grab shows the scene drawn at the new size, not only the root item resized.
    EXPECT_EQ(form->grabFramebuffer().size(), QSize(370, 280));
}

// A view's scene window (where its items are on screen, for popups and a screen reader) follows the
// moves of the widgets the view is shown in, for a form and for a view that only asked to follow.
TEST_F(FormTest, SceneWindowFollowsTheMovesOfTheWindowAndOfTheViewsParents)
{
    struct Case {
        const char* view;
        std::function<QQuickWidget*(QWidget*)> make;
    };
    // The same checks run for a form and for a plain QQuickWidget that asked to follow its place
    // on screen.
    const Case cases[] = {
        {"form", [](QWidget* parent) {
             auto* form = new Gui::BaseQmlForm(parent);
             form->SetSource(DataFile("NoTitle.qml"), QString());
             return static_cast<QQuickWidget*>(form);
         }},
        {"plain view", [](QWidget* parent) {
             auto* view = new QQuickWidget(parent);
             Gui::FollowScreenPlace(*view);
             Gui::FollowScreenPlace(*view); // once is enough
             return view;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        QWidget window;
        window.resize(400, 300);
        auto* outer = new QWidget(&window);
        outer->setGeometry(10, 10, 300, 200);
        auto* inner = new QWidget(outer);
        inner->setGeometry(5, 5, 250, 150);
        QQuickWidget* view = c.make(inner);
        view->setGeometry(7, 9, 100, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Placed means the scene window's top-left is the view's top-left on screen.
        const auto placed = [view] { return view->quickWindow()->position() == view->mapToGlobal(QPoint(0, 0)); };
        const auto where = [view] {
            return std::to_string(view->quickWindow()->position().x()) + "," + std::to_string(view->quickWindow()->position().y())
                   + " for " + std::to_string(view->mapToGlobal(QPoint(0, 0)).x()) + ","
                   + std::to_string(view->mapToGlobal(QPoint(0, 0)).y());
        };
        EXPECT_TRUE(GuiTest::WaitUntil(placed)) << "shown: " << where();
        // Each move shifts the view on screen: the window, its direct parent and the parent's
        // parent.
        const std::pair<const char*, std::function<void()>> moves[] = {
            {"window", [&window] { window.move(window.pos() + QPoint(40, 25)); }},
            {"parent", [inner] { inner->move(inner->pos() + QPoint(12, 6)); }},
            {"grandparent", [outer] { outer->move(outer->pos() + QPoint(3, 30)); }},
        };
        for (const auto& [moved, move] : moves) {
            move();
            EXPECT_TRUE(GuiTest::WaitUntil(placed)) << moved << " moved: " << where();
        }
        // Moved to another parent and shown again: the new parents are followed, the old are not.
        auto* other = new QWidget(&window);
        other->setGeometry(100, 100, 200, 150);
        other->show();
        view->setParent(other);
        view->show();
        EXPECT_TRUE(GuiTest::WaitUntil(placed)) << "reparented: " << where();
        other->move(other->pos() + QPoint(8, 8));
        EXPECT_TRUE(GuiTest::WaitUntil(placed)) << "new parent moved: " << where();
        // The view now lives under other only, so outer holds no QQuickWidget.
        EXPECT_FALSE(outer->findChild<QQuickWidget*>());
    }
}

// The dialog takes the root item's size from the QML file, not the 50 by 60 given to the widget,
// and fixes it: minimum and maximum are the same 400 by 230.
TEST_F(FormTest, DialogTakesTheRootsSizeAndTitle)
{
    auto* form = new Gui::BaseForm();
    form->resize(50, 60);
    form->SetSource(DataFile("FormReadsContext.qml"), QStringLiteral("form"));
    Gui::BaseQmlFormDialog dialog(nullptr, form);
    EXPECT_EQ(dialog.size(), QSize(400, 230));
    EXPECT_EQ(dialog.minimumSize(), QSize(400, 230));
    EXPECT_EQ(dialog.maximumSize(), QSize(400, 230));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Context form"));
    const Qt::WindowFlags flags = dialog.windowFlags();
    // A fixed-size dialog with a title and a close button only: no minimize or maximize button.
    for (Qt::WindowType hint : {Qt::MSWindowsFixedSizeDialogHint, Qt::WindowTitleHint, Qt::WindowCloseButtonHint,
                                Qt::CustomizeWindowHint})
        EXPECT_TRUE(flags.testFlag(hint)) << hint;
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// With a main window and game mode on, a form without a title gives the main window's title with
// the game mode title in brackets.
TEST_F(FormTest, TitleWithoutFormTitleIsTheMainWindowsAndEmptyLeavesIt)
{
    auto& core = GuiTest::Module().core;
    core.hasMainWindow = true;
    core.gameMode = true;
    core.gameModeTitle = QStringLiteral("Game");
    auto* plain = new Gui::BaseForm();
    plain->SetSource(DataFile("NoTitle.qml"), QString());
    Gui::BaseQmlFormDialog first(nullptr, plain);
    EXPECT_EQ(first.windowTitle(), QStringLiteral("Quillmar Trader (Game)"));
    EXPECT_EQ(first.size(), QSize(320, 140));

    auto* empty = new Gui::BaseForm();
    empty->SetSource(DataFile("EmptyTitle.qml"), QString());
    // A dialog made without a form keeps its own title when the form set later has an empty one.
    Gui::BaseQmlFormDialog second(nullptr, nullptr);
    second.setWindowTitle(QStringLiteral("Before"));
    second.SetForm(empty);
    EXPECT_EQ(second.windowTitle(), QStringLiteral("Before"));

    // A file that does not load keeps the widget's size.
    auto* broken = new Gui::BaseForm();
    broken->resize(123, 45);
    broken->SetSource(DataFile("Missing.qml"), QString());
    // The missing file logs warnings, which the fixture is told to expect.
    ExpectWarnings();
    Gui::BaseQmlFormDialog third(nullptr, broken);
    EXPECT_EQ(third.size(), QSize(123, 45));
}

// The view takes the keyboard for its controls: a screen reader reads it by the form's title, and
// by the name its maker gave it, which the title never replaces. A new title is followed.
TEST_F(FormTest, TheViewReadsTheFormsTitleUnlessItsMakerNamedIt)
{
    // Each case gives a file, names set before and after loading, the name read, and the name read
    // after the root's formTitle changes.
    struct Case {
        const char* file;
        const char* nameBefore; // given before the file loads; null for none
        const char* nameAfter;  // given after it loaded; null for none
        const char* read;
        const char* readAfterNewTitle;
    };
    const Case cases[] = {
        {"FormReadsContext.qml", nullptr, nullptr, "Context form", "Renamed form"},
        {"FormReadsContext.qml", "Chart instruments", nullptr, "Chart instruments", "Chart instruments"},
        {"FormReadsContext.qml", nullptr, "Quotes strip", "Quotes strip", "Quotes strip"},
        {"NoTitle.qml", nullptr, nullptr, "", ""},
        {"EmptyTitle.qml", nullptr, nullptr, "", "Renamed form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + (c.nameBefore ? c.nameBefore : "-") + " / "
                     + (c.nameAfter ? c.nameAfter : "-"));
        Gui::BaseForm form;
        if (c.nameBefore)
            form.setAccessibleName(QString::fromLatin1(c.nameBefore));
        form.SetSource(DataFile(c.file), QString());
        ASSERT_TRUE(form.rootObject());
        if (c.nameAfter)
            form.setAccessibleName(QString::fromLatin1(c.nameAfter));
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&form);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->text(QAccessible::Name), QString::fromLatin1(c.read));
        // A maker's name stays; otherwise the name follows the new title, except for NoTitle.qml,
        // whose name stays empty.
        form.rootObject()->setProperty("formTitle", QStringLiteral("Renamed form"));
        EXPECT_EQ(view->text(QAccessible::Name), QString::fromLatin1(c.readAfterNewTitle));
    }

    // A new file: the name follows its title, or goes with a form that has none.
    Gui::BaseForm form;
    form.SetSource(DataFile("FormReadsContext.qml"), QString());
    form.SetSource(DataFile("NoTitle.qml"), QString());
    EXPECT_EQ(form.accessibleName(), QString());
    form.SetSource(DataFile("FormReadsContext.qml"), QString());
    EXPECT_EQ(form.accessibleName(), QStringLiteral("Context form"));
}

TEST_F(FormTest, CanCloseFalseKeepsTheDialogOpenButAcceptEndsIt)
{
    auto* form = new BusyForm();
    form->SetSource(DataFile("CallsForm.qml"), QStringLiteral("form"));
    Gui::BaseQmlFormDialog dialog(nullptr, form);
    dialog.show();
    // CanClose is false, so close is refused and the dialog stays shown.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());

    // The single shot runs inside exec's event loop; accept from QML ends the dialog although
    // CanClose is still false.
    QTimer::singleShot(0, form, [form] { QMetaObject::invokeMethod(form->rootObject(), "accept"); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);

    QTimer::singleShot(0, form, [form] { QMetaObject::invokeMethod(form->rootObject(), "reject"); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);

    form->canClose = true;
    dialog.show();
    EXPECT_TRUE(dialog.close());
}

TEST_F(FormTest, DialogWithoutFormCannotBeClosed)
{
    // Without a form close is refused and there is nothing to take.
    Gui::BaseQmlFormDialog dialog(nullptr, nullptr);
    dialog.show();
    EXPECT_FALSE(dialog.close());
    EXPECT_EQ(dialog.TakeForm(), nullptr);
}

TEST_F(FormTest, TakenFormOutlivesTheDialog)
{
    auto* form = new Gui::BaseForm();
    form->SetSource(DataFile("NoTitle.qml"), QString());
    QPointer<Gui::BaseQmlForm> watch(form);
    {
        Gui::BaseQmlFormDialog dialog(nullptr, form);
        // TakeForm hands the form back with no parent, so the dialog's end does not delete it and
        // the test must.
        EXPECT_EQ(dialog.TakeForm(), form);
        EXPECT_EQ(form->parent(), nullptr);
    }
    ASSERT_TRUE(watch);
    delete form;

    auto* owned = new Gui::BaseForm();
    QPointer<Gui::BaseQmlForm> ownedWatch(owned);
    // A form not taken is deleted with its dialog.
    delete new Gui::BaseQmlFormDialog(nullptr, owned);
    EXPECT_FALSE(ownedWatch);
}

TEST_F(FormTest, ResizableDialogFollowsTheForm)
{
    auto* form = new Gui::BaseForm();
    form->SetSource(DataFile("CallsForm.qml"), QStringLiteral("form"));
    Gui::ResizableQmlFormDialog dialog(nullptr, form);
    // The dialog starts at the root's 200 by 100; the QML function grow widens the root, and the
    // dialog follows to 260.
    EXPECT_EQ(dialog.size(), QSize(200, 100));
    QMetaObject::invokeMethod(form->rootObject(), "grow");
    EXPECT_EQ(dialog.size(), QSize(260, 100));
    dialog.OnFormSceneResized(QSize(300, 120));
    EXPECT_EQ(dialog.size(), QSize(300, 120));
    const QPoint before = dialog.pos();
    // OnMoveFormDialog moves by the given offset, not to a position.
    dialog.OnMoveFormDialog(5, -3);
    EXPECT_EQ(dialog.pos(), before + QPoint(5, -3));
}

TEST_F(FormTest, QuestionFormAnswersThroughTheDialog)
{
    // Both answers: Apply ends exec with Accepted, CloseForm with Rejected.
    for (const bool accept : {true, false}) {
        auto* question = new Gui::QmlBaseFormDialog(QStringLiteral("Exit"), QStringLiteral("Leave the terminal?"),
                                                    QStringLiteral("Yes"), QStringLiteral("No"));
        QQuickItem* root = question->rootObject();
        ASSERT_TRUE(root);
        // The shared question form shows the texts it was given.
        auto* message = root->findChild<QQuickItem*>(QStringLiteral("messageText"));
        auto* ok = root->findChild<QQuickItem*>(QStringLiteral("buttonOk"));
        ASSERT_TRUE(message && ok);
        EXPECT_EQ(message->property("text").toString(), QStringLiteral("Leave the terminal?"));
        EXPECT_EQ(ok->property("text").toString(), QStringLiteral("Yes"));
        Gui::ResizableQmlFormDialog dialog(nullptr, question);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Exit"));
        // The answer is queued so it runs inside exec's event loop.
        QTimer::singleShot(0, question, [question, accept] {
            accept ? question->Apply() : question->CloseForm();
        });
        EXPECT_EQ(dialog.exec(), accept ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST_F(FormTest, ActivationIsReported)
{
    Gui::BaseQmlForm form;
    QSignalSpy spy(&form, &Gui::BaseQmlForm::activeWindowChanged);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The deactivation is sent directly, so no other window has to take focus; the first report is
    // the activation, true.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&form, &deactivate);
    ASSERT_GE(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
}

TEST_F(FormTest, CursorObjectChangesTheItemOrTheForm)
{
    Gui::BaseForm form;
    form.SetSource(DataFile("NoTitle.qml"), QString());
    auto* cursor = form.RootContext()->contextProperty(QStringLiteral("QmlCursor")).value<QmlCursor*>();
    ASSERT_TRUE(cursor);
    QQuickItem* item = form.rootObject();

    // Given an item, ChangeCursor sets the cursor on that item.
    cursor->ChangeCursor(QStringLiteral("PointingHandCursor"), item);
    EXPECT_EQ(item->cursor().shape(), Qt::PointingHandCursor);

    const struct {
        const char* name;
        Qt::CursorShape shape;
    } cases[] = {{"IBeamCursor", Qt::IBeamCursor}, {"PointingHandCursor", Qt::PointingHandCursor},
                 {"pointinghandcursor", Qt::ArrowCursor}, {"ArrowCursor", Qt::ArrowCursor}, {"Busy", Qt::ArrowCursor}};
    QObject plain;
    for (const auto& c : cases) {
        cursor->ChangeCursor(QString::fromLatin1(c.name));
        EXPECT_EQ(form.cursor().shape(), c.shape) << c.name;
        // A target that is not an item leaves the form's cursor as it was.
        cursor->ChangeCursor(QStringLiteral("IBeamCursor"), &plain);
        EXPECT_EQ(form.cursor().shape(), Qt::IBeamCursor);
    }

    // The cursor object gives its owner back the inherited cursor when it goes.
    QWidget owner;
    auto* ownCursor = new QmlCursor(&owner);
    ownCursor->ChangeCursor(QStringLiteral("IBeamCursor"));
    EXPECT_EQ(owner.cursor().shape(), Qt::IBeamCursor);
    // Deleting the cursor object unsets the owner's cursor, so the inherited arrow shows again.
    delete ownCursor;
    EXPECT_EQ(owner.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FormTest, TranslateModelFollowsTheLanguageSignal)
{
    auto model = Model::GetTranslateModel(&GuiTest::Module());
    ASSERT_TRUE(model);
    QSignalSpy spy(model.get(), &Model::TranslateModel::languageUpdated);
    // One languageUpdated per signal from the translator; an unknown key comes back as itself, and
    // the translator is asked with an empty comment.
    GuiTest::Module().translator->EmitLanguageUpdated();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(model->tr(QStringLiteral("nf0001")), QStringLiteral("nf0001"));
    EXPECT_EQ(GuiTest::Module().translator->comments.last(), QString());
}

} // namespace
