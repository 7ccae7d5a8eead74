// A test module with one QML form built on Gui::BaseForm. Compiled twice (QML_FIXTURE_NAME), so
// that one process holds two copies of the GUI library, as it does with the real modules.
// Everything it does with the form's items goes through Qt's meta-object system, the way any
// module has to talk to items that another module's copy of the classes may have created; it
// only uses qobject_cast to find out whose class an item is.
#include "QmlFixtureModule.h"

#include "common_data/ModuleExports.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/QmlControls/QtStyleItem/QStyleItem.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QRect>
#include <QVariant>

#include <memory>
#include <string>

namespace {

// A module object driven entirely by the test's messages. The form sits in a QPointer, so once the
// form is deleted by any path, m_form reads null and Item, UseForm and OWNS_ITEM_CLASS see no
// form.
class QmlFormModule : public CModule {
public:
    // After CLOSE_FORM, the QPointer is already null, so deleting it here does nothing.
    ~QmlFormModule() override { delete m_form; }

    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral(QML_FIXTURE_NAME));
        SetInfo("Test." QML_FIXTURE_NAME, "Test module with a QML form", 2, 5, 5, 1);
    }
    void CreateServices(bool) override { }
    // The message id selects a step; unknown ids answer 0.
    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM) override
    {
        switch (id) {
        case QML_FIXTURE_SET_RECORDER:
            // first carries the recorder as a function pointer; until it is set, or when it is set
            // to null, every report is dropped.
            m_recorder = reinterpret_cast<QmlFixtureRecorder>(first);
            return 0;
        case QML_FIXTURE_REGISTER_TYPES:
            Gui::RegisterQmlTypes();
            return 0;
        case QML_FIXTURE_SHOW_FORM:
            return ShowForm() ? 0 : 1;
        case QML_FIXTURE_USE_FORM:
            return UseForm() ? 0 : 1;
        case QML_FIXTURE_CLOSE_FORM:
            delete m_form;
            return 0;
        case QML_FIXTURE_KEEP_LOADED_TO_THE_END: {
            // A thread_local with a destructor, made on first use on the calling thread; its
            // destructor is registered for that thread's exit. The answer is always 0, because the
            // string is built with 64 characters.
            thread_local std::string kept(64, 'k');
            return kept.empty() ? 1 : 0;
        }
        case QML_FIXTURE_OWNS_ITEM_CLASS: {
            QObject* item = Item("styleItem");
            // Answers 1 only when the item exists and qobject_cast succeeds against this copy's
            // QStyleItem; an item made by the other copy's class gives 0.
            return item && qobject_cast<QStyleItem*>(item) ? 1 : 0;
        }
        default:
            return 0;
        }
    }

private:
    // The detail's UTF-8 bytes are a temporary that lives only for the call, so a recorder has to
    // copy the text it keeps.
    void Report(const char* event, const QString& detail) const
    {
        if (m_recorder)
            m_recorder(QML_FIXTURE_NAME, event, detail.toUtf8().constData());
    }

    bool Fail(const QString& what) const
    {
        // Returns false so that a check can end with return Fail(...).
        Report("failure", what);
        return false;
    }

    QObject* Item(const char* property) const
    {
        // Null when there is no form, no root object, or the root's property is missing or does
        // not hold an object.
        QQuickItem* root = m_form ? m_form->rootObject() : nullptr;
        return root ? root->property(property).value<QObject*>() : nullptr;
    }

    bool ShowForm()
    {
        // Any earlier form is deleted first, so repeated SHOW_FORM messages keep one form.
        delete m_form;
        m_form = new Gui::BaseForm();
        // Warnings go to the recorder instead of stderr; the connection's context is the form, so
        // the lambda goes away with it.
        m_form->engine()->setOutputWarningsToStandardError(false);
        QObject::connect(m_form->engine(), &QQmlEngine::warnings, m_form, [this](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings)
                Report("warning", warning.toString());
        });
        m_form->SetSource(QStringLiteral("qrc:/QmlFixture/TwoModulesForm.qml"), QStringLiteral("form"));
        // A load that is not Ready reports each error as a warning and then fails.
        if (m_form->status() != QQuickWidget::Ready) {
            for (const QQmlError& error : m_form->errors())
                Report("warning", error.toString());
            return Fail(QStringLiteral("the form did not load"));
        }
        m_form->resize(m_form->GetFormSize());
        m_form->show();
        // Lets the shown form handle its pending events before "shown" is reported.
        QCoreApplication::processEvents();
        Report("shown", QString());
        return true;
    }

    bool UseForm()
    {
        if (!m_form || !m_form->rootObject())
            return Fail(QStringLiteral("no form"));
        QObject* styleItem = Item("styleItem");
        if (!styleItem)
            return Fail(QStringLiteral("no style item"));
        // The hit test of the scroll bar's handle and arrow, through the meta-object system.
        QRect handle;
        QRect add;
        QString atHandle;
        QString atAdd;
        // The || chain runs the calls in order, so the hitTest calls are evaluated only after
        // subControlRect has filled handle and add, and the first call that fails stops the rest.
        if (!QMetaObject::invokeMethod(styleItem, "subControlRect", Q_RETURN_ARG(QRect, handle), Q_ARG(QString, QStringLiteral("handle")))
            || !QMetaObject::invokeMethod(styleItem, "subControlRect", Q_RETURN_ARG(QRect, add), Q_ARG(QString, QStringLiteral("add")))
            || !QMetaObject::invokeMethod(styleItem, "hitTest", Q_RETURN_ARG(QString, atHandle), Q_ARG(int, handle.center().x()), Q_ARG(int, handle.center().y()))
            || !QMetaObject::invokeMethod(styleItem, "hitTest", Q_RETURN_ARG(QString, atAdd), Q_ARG(int, add.center().x()), Q_ARG(int, add.center().y())))
            return Fail(QStringLiteral("the style item does not answer"));
        // The handle's rectangle must be non-empty, its centre must hit "handle", and the centre
        // of the add rectangle must hit "down".
        if (handle.isEmpty() || atHandle != QLatin1String("handle") || atAdd != QLatin1String("down"))
            return Fail(QStringLiteral("hit tests gave '%1' and '%2'").arg(atHandle, atAdd));

        QObject* range = Item("range");
        if (!range || range->property("position").toReal() != 50.0)
            return Fail(QStringLiteral("the range model maps 25 to %1").arg(range ? range->property("position").toReal() : -1));
        QObject* wheel = Item("wheel");
        // Setting 150 must succeed and read back as 100, so the value has been clamped.
        if (!wheel || !wheel->setProperty("verticalValue", 150.0) || wheel->property("verticalValue").toReal() != 100.0)
            return Fail(QStringLiteral("the wheel area does not clamp"));
        QObject* validator = Item("validator");
        // Only checks that the validator exposes a "top" property.
        if (!validator || !validator->property("top").isValid())
            return Fail(QStringLiteral("no validator"));
        QObject* scrollBar = Item("scrollBar");
        if (!scrollBar || scrollBar->property("value").toInt() != 10)
            return Fail(QStringLiteral("the shared scroll bar does not work"));

        // Paints every item, the style item's paint() included.
        const QImage image = m_form->grabFramebuffer();
        // A null image, or one narrower than 200 pixels, counts as not rendered.
        if (image.isNull() || image.width() < 200)
            return Fail(QStringLiteral("the form did not render"));
        Report("used", QString());
        return true;
    }

    QPointer<Gui::BaseForm> m_form;
    QmlFixtureRecorder m_recorder = nullptr;
};

} // namespace

QUILL_DECLARE_MODULE(QmlFormModule)
