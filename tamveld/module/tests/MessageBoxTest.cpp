// The message box form: its layout, the module objects its QML reads, links, and the ways it
// closes its dialog. No test may leave a Qt warning behind.
#include "tamveld/module/QmlMessageBox.h"
#include "tamveld/module/TamveldModule.h"

#include "FakeCore.h"
#include "TestApp.h"

#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/fonts/FontModel.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

// Finds a named QQuickItem anywhere under the form's root. It returns null when the QML produced
// no root, so every caller asserts on the result before using it.
QQuickItem* child(Gui::BaseQmlForm& form, const char* name)
{
    return form.rootObject() ? form.rootObject()->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

// Receives the links the box hands to the desktop.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    // Holds URLs in the order they arrive. The link test clears it before each case.
    QList<QUrl> opened;
public slots:
    // This must be a slot, because QDesktopServices::setUrlHandler calls the handler by its method
    // name, here "Open".
    void Open(const QUrl& url) { opened << url; }
};

// Builds a real CTamveldModule wired to a FakeCore and creates its services. No register or start
// message is sent, because the forms need only the services.
struct MessageBoxFixture : ::testing::Test {
    FakeCore core;
    std::unique_ptr<CTamveldModule> module;

    void SetUp() override
    {
        ensureApplication();
        FakeCore::Current() = &core;
        module = std::make_unique<CTamveldModule>();
        module->FillModuleInfo();
        // getModuleInstance returns this pointer, so shared GUI code such as Model::GetFontModel
        // finds the fixture's module.
        testModuleInstance() = module.get();
        // Messages the fake core sends are forwarded into the module, which closes the loop for
        // calls the module makes to the core.
        core.receive = [this](intptr_t handle, int id, intptr_t first, intptr_t second) {
            return module->ReceiveMessage(handle, id, first, second);
        };
        module->Attach(&FakeCore::Callback, core.coreHandle, core.moduleRef);
        module->CreateServices(true);
    }
    void TearDown() override
    {
        // Warnings are collected before the module is destroyed. testModuleInstance is then
        // cleared before module.reset, so nothing reaches the module through it while it is being
        // deleted. Current is cleared last.
        const QStringList warnings = takeWarnings();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        testModuleInstance() = nullptr;
        module.reset();
        FakeCore::Current() = nullptr;
    }
};

} // namespace

TEST_F(MessageBoxFixture, IconOnlyForKindsTwoAndThree)
{
    // Kinds 0 to 4 include the values on both sides of the icon pair. Only kinds 2 and 3 show the
    // icon.
    for (int kind : {0, 1, 2, 3, 4}) {
        Gui::QmlMessageBox form(kind, QStringLiteral("Port 1059 is occupied."), QStringLiteral("Error"),
                                QStringLiteral("Ok"));
        ASSERT_EQ(form.status(), QQuickWidget::Ready) << kind;
        const bool icon = kind == 2 || kind == 3;
        EXPECT_EQ(form.ShowsIcon(), icon) << kind;
        EXPECT_EQ(form.RootContext()->contextProperty(QStringLiteral("isShowIconError")).toBool(), icon) << kind;
        QQuickItem* iconItem = child(form, "iconItem");
        QQuickItem* message = child(form, "messageItem");
        ASSERT_TRUE(iconItem && message);
        // The row is 360 wide. With the icon, 52 for the icon and 20 of spacing leave 288 for the
        // message. Without it, the icon is 0 wide and the message gets all 360. The root is 400
        // wide in every kind.
        EXPECT_EQ(iconItem->width(), icon ? 52.0 : 0.0) << kind;
        // Without the icon the message takes the full width of the row.
        EXPECT_EQ(message->width(), icon ? 360.0 - 52.0 - 20.0 : 360.0) << kind;
        EXPECT_EQ(form.rootObject()->width(), 400.0);
    }
}

TEST_F(MessageBoxFixture, LongMessageScrollsAndLeavesRoomForTheScrollBar)
{
    // Sixty lines joined by <br> are taller than the scroll area's fixed 150, so this box scrolls.
    Gui::QmlMessageBox longBox(2, QStringLiteral("line<br>").repeated(60), QStringLiteral("Error"), QStringLiteral("Ok"));
    QQuickItem* area = child(longBox, "scrollArea");
    QQuickItem* text = child(longBox, "messageText");
    QQuickItem* bar = child(longBox, "verticalScrollBar");
    ASSERT_TRUE(area && text && bar);
    EXPECT_EQ(area->height(), 150.0);
    // The text is 20 narrower than the area, which leaves a strip for the scroll bar. The bar must
    // start at or past the text's right edge.
    EXPECT_EQ(text->width(), area->width() - 20.0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GE(bar->x(), text->width()); // the bar sits in the strip beside the text

    Gui::QmlMessageBox shortBox(2, QStringLiteral("short"), QStringLiteral("Error"), QStringLiteral("Ok"));
    QQuickItem* shortArea = child(shortBox, "scrollArea");
    QQuickItem* shortText = child(shortBox, "messageText");
    QQuickItem* shortBar = child(shortBox, "verticalScrollBar");
    ASSERT_TRUE(shortArea && shortText && shortBar);
    // With a short message the area shrinks to the text's height and the text takes the full
    // width. The bar is hidden, so the whole box is shorter than the long one.
    EXPECT_EQ(shortArea->height(), shortText->height());
    EXPECT_EQ(shortText->width(), shortArea->width());
    EXPECT_FALSE(shortBar->isVisible());
    EXPECT_LT(shortBox.rootObject()->height(), longBox.rootObject()->height());
}

TEST_F(MessageBoxFixture, ReadsTheModulesFontModelAndItsOwnCursor)
{
    Gui::QmlMessageBox form(2, QStringLiteral("text"), QStringLiteral("Title"), QStringLiteral("Ok"));
    // The class name and the direct superclass show that QmlMessageBox has its own meta-object and
    // derives straight from BaseQmlForm.
    EXPECT_STREQ(form.metaObject()->className(), "Gui::QmlMessageBox");
    EXPECT_EQ(form.metaObject()->superClass(), &Gui::BaseQmlForm::staticMetaObject);

    QQmlContext* context = form.RootContext();
    auto fontModel = Model::GetFontModel(module.get());
    ASSERT_TRUE(fontModel);
    // The context's fontModel must be the module's own service object, compared by address.
    EXPECT_EQ(qvariant_cast<QObject*>(context->contextProperty(QStringLiteral("fontModel"))), fontModel.get());
    auto* cursor = qobject_cast<QmlCursor*>(qvariant_cast<QObject*>(context->contextProperty(QStringLiteral("QmlCursor"))));
    ASSERT_TRUE(cursor);
    // The cursor is parented to the form, so Qt deletes it along with the form.
    EXPECT_EQ(cursor->parent(), &form);
    EXPECT_EQ(qvariant_cast<QObject*>(context->contextProperty(QStringLiteral("formMessageBoxModel"))), &form);
    EXPECT_EQ(context->contextProperty(QStringLiteral("titleForm")).toString(), QStringLiteral("Title"));

    QQuickItem* text = child(form, "messageText");
    ASSERT_TRUE(text);
    const QFont font = text->property("font").value<QFont>();
    // The message body uses the semibold 12-pixel face, and the title below uses 18 pixels.
    EXPECT_EQ(font.family(), QStringLiteral("Segoe UI Semibold"));
    EXPECT_EQ(font.pixelSize(), 12);
    QQuickItem* title = child(form, "titleText");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Title"));
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 18);
}

TEST_F(MessageBoxFixture, WorksWithoutAFontModelService)
{
    // The font service is removed before the form is built. The QML must still load Ready and fall
    // back to a 12-pixel font.
    module->UnregisterService(SERVICE_FONT_MODEL);
    Gui::QmlMessageBox form(0, QStringLiteral("text"), QStringLiteral("Title"), QStringLiteral("Ok"));
    ASSERT_EQ(form.status(), QQuickWidget::Ready);
    QQuickItem* text = child(form, "messageText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("font").value<QFont>().pixelSize(), 12);
}

TEST_F(MessageBoxFixture, LinksOpenOnlyForWebAndMailAndTheBoxStaysOpen)
{
    LinkRecorder recorder;
    // All four schemes get a handler, file included, so a refused file link shows up as zero
    // recorded calls.
    for (const char* scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "Open");
    struct Case { const char* link; bool opens; };
    const Case cases[] = {
        {"https://example.com/help", true},
        {"http://example.com", true},
        {"mailto:support@example.com", true},
        {"file:///etc/passwd", false},
    };
    // The text holds one link, but each case emits linkActivated on the text item directly with
    // its own URL. The href in the text therefore does not limit the cases.
    Gui::QmlMessageBox form(2, QStringLiteral("<a href=\"https://example.com/help\">help</a>"), QStringLiteral("Error"),
                            QStringLiteral("Ok"));
    int rejects = 0;
    // Counting Reject checks that following a link never closes the box.
    QObject::connect(&form, &Gui::BaseQmlForm::Reject, [&] { ++rejects; });
    QQuickItem* text = child(form, "messageText");
    ASSERT_TRUE(text);
    for (const Case& c : cases) {
        recorder.opened.clear();
        ASSERT_TRUE(QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, QString::fromLatin1(c.link))));
        EXPECT_EQ(recorder.opened.size(), c.opens ? 1 : 0) << c.link;
        // This guard avoids calling front() on an empty list when the size expectation has already
        // failed.
        if (c.opens && !recorder.opened.isEmpty()) {
            EXPECT_EQ(recorder.opened.front(), QUrl(QString::fromLatin1(c.link))) << c.link;
        }
    }
    EXPECT_EQ(rejects, 0);
    // The handlers are removed so that later tests do not route URLs to this recorder after it is
    // destroyed.
    for (const char* scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

TEST_F(MessageBoxFixture, ButtonAndFrameSignalsEndTheDialogAsRejected)
{
    // Each case is one way of closing the box. All four must make exec return Rejected, acceptForm
    // included.
    struct Case { const char* name; std::function<void(Gui::QmlMessageBox*)> close; };
    const std::vector<Case> cases = {
        {"button", [](Gui::QmlMessageBox* form) {
             QQuickItem* button = child(*form, "button");
             ASSERT_TRUE(button);
             // Press and release at the button's centre are sent to the form widget, so the click
             // goes through QQuickWidget's own event delivery. The release carries NoButton
             // because no button is still held after it.
             const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
             QMouseEvent press(QEvent::MouseButtonPress, centre, form->mapToGlobal(centre.toPoint()), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QMouseEvent release(QEvent::MouseButtonRelease, centre, form->mapToGlobal(centre.toPoint()),
                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(form, &press);
             QCoreApplication::sendEvent(form, &release);
         }},
        {"acceptForm", [](Gui::QmlMessageBox* form) { QMetaObject::invokeMethod(form->rootObject(), "acceptForm"); }},
        {"rejectForm", [](Gui::QmlMessageBox* form) { QMetaObject::invokeMethod(form->rootObject(), "rejectForm"); }},
        {"CloseForm", [](Gui::QmlMessageBox* form) { form->CloseForm(); }},
    };
    for (const Case& c : cases) {
        // The form is created with new and handed to the dialog; the presenter test shows it is
        // destroyed together with its dialog. The dialog lives on the stack for one iteration.
        auto* form = new Gui::QmlMessageBox(2, QStringLiteral("text"), QStringLiteral("Title"), QStringLiteral("Ok"));
        Gui::ResizableQmlFormDialog dialog(nullptr, form);
        EXPECT_EQ(dialog.Form(), form) << c.name;
        // The dialog takes the root item's size: 400 wide and as tall as the QML height.
        EXPECT_EQ(dialog.size(), QSize(400, static_cast<int>(form->rootObject()->height()))) << c.name;
        // The box's title is the dialog's, and a screen reader reads its text as the dialog's
        // description.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Title")) << c.name;
        EXPECT_EQ(dialog.accessibleDescription(), QStringLiteral("text")) << c.name;
        bool ran = false;
        // A zero-delay timer fires once exec's event loop is running. Because form is the context
        // object, the timer is dropped if the form is deleted first. ran shows the close step
        // itself ended the dialog.
        QTimer::singleShot(0, form, [&] { ran = true; c.close(form); });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << c.name;
        EXPECT_TRUE(ran) << c.name;
    }
}

TEST_F(MessageBoxFixture, PresenterShowsTheBoxModallyOverTheParentAndFreesIt)
{
    QWidget mainWindow;
    QPointer<QWidget> shownForm;
    QWidget* shownParent = nullptr;
    QString shownMessage;
    // Show blocks in a modal loop, so the checks run from a timer inside that loop. There, the
    // active modal widget should be the presenter's dialog.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Gui::ResizableQmlFormDialog*>(modal);
        auto* form = dialog ? qobject_cast<Gui::QmlMessageBox*>(dialog->Form()) : nullptr;
        // If some other dialog is modal, it is rejected so that Show returns and the test does not
        // hang.
        if (!form) {
            ADD_FAILURE() << "no message box dialog is shown";
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        shownParent = dialog->parentWidget();
        shownForm = form;
        EXPECT_TRUE(form->ShowsIcon());
        shownMessage = form->RootContext()->contextProperty(QStringLiteral("messageBody")).toString();
        EXPECT_EQ(form->RootContext()->contextProperty(QStringLiteral("buttonText")).toString(), QStringLiteral("Ok"));
        // CloseForm ends the modal loop and lets Show return.
        form->CloseForm();
    });
    main_module::QmlPortMessagePresenter().Show(&mainWindow, QStringLiteral("Error"), QStringLiteral("Port 5 taken"),
                                                QStringLiteral("Ok"));
    EXPECT_EQ(shownParent, &mainWindow);
    EXPECT_EQ(shownMessage, QStringLiteral("Port 5 taken"));
    // The QPointer becomes null when the form is deleted, so isNull shows the form was freed
    // before Show returned. A non-null shownParent shows the timer found the box.
    EXPECT_TRUE(shownParent && shownForm.isNull()); // destroyed with its dialog
}

#include "MessageBoxTest.moc"
