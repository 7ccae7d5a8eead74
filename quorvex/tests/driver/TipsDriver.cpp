// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "TipsDriver") and asks the message
// store for tips at widgets of the main window, as the main window's tips manager will, once an
// account is set ("DealingEvent" 16002). It notes what the store answers and what "Tips window
// event" reports, and can log in through the login form and close a tip as a user would.
//
// Environment:
//   QUILL_TIPS_INFO      "key=value" lines: form, gone, anchors, tip, count, children, toplevels,
//                        closed, left
//   QUILL_TIPS_ANCHORS   accessible names of the anchor widgets, separated by "|" (default: the
//                        first three visible widgets of the window that have an accessible name)
//   QUILL_TIPS_LOGIN     a login to type into the login form after 3066 (none: a user logs in)
//   QUILL_TIPS_CLOSE     "1": after the tips show, clicks the close button of the second one,
//                        then closes the main window
//   QUILL_TIPS_SHOT      PNG of the window with the tips
#include "brisolt/tests/driver/DriverSupport.h"
#include "common_data/Instruments.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/msgstore/MessageStoreMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void info(const QByteArray& line)
{
    driver::appendInfo("QUILL_TIPS_INFO", line);
}

using driver::waitFor;

} // namespace

class TipsDriver : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("TipsDriver"));
        SetInfo("Test.TipsDriver", "Test driver of the tip windows (tests only)", 2, 5, 5, 1);
    }
    void CreateServices(bool) override {}

    int OnStart(FX_WPARAM first, FX_LPARAM second) override
    {
        CModule::OnStart(first, second);
        CCoreModuleWrapper core(*this);
        core.RegisterEventReceiver(DEALING_EVENT_NAME);
        core.RegisterEventReceiver(Msg::EVENT_TIPS_WINDOW);
        return 0;
    }

    int ProcessMessage(intptr_t, int id, FX_WPARAM, FX_LPARAM) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent("TESTDRIVER", QUILLMAR_PROVIDER, "TipsDriver");
            return 0;
        case MSG_MAIN_WINDOW_CREATED:
            m_window = CMainWindowModuleWrapper(*this).GetMainWindowWidget();
            if (!qEnvironmentVariable("QUILL_TIPS_LOGIN").isEmpty())
                QTimer::singleShot(200, &m_context, [this] { LogIn(); });
            return 0;
        default:
            return 0;
        }
    }

    int OnEvent(const FXEvent* event) override
    {
        if (!event || event->module != reinterpret_cast<intptr_t>(this))
            return 0;
        if (event->code == EVT_ACCOUNT_SET && std::strcmp(event->name, DEALING_EVENT_NAME) == 0 && !m_asked) {
            m_asked = true;
            // After every module has heard of the account.
            QTimer::singleShot(500, &m_context, [this] { AskForTips(); });
        }
        if (event->code == EVT_TIP_CLOSED && std::strcmp(event->name, Msg::EVENT_TIPS_WINDOW) == 0) {
            int32_t left = -1;
            if (event->data && event->dataSize == int32_t(sizeof(left)))
                std::memcpy(&left, reinterpret_cast<const void*>(event->data), sizeof(left));
            info("closed=" + QByteArray::number(left) + " size=" + QByteArray::number(event->dataSize));
        }
        return 0;
    }

private:
    QQuickWidget* Form() const
    {
        return m_window ? m_window->findChild<QQuickWidget*>(QStringLiteral("FormAuthorization")) : nullptr;
    }
    QQuickItem* Item(const char* name) const
    {
        QQuickWidget* form = Form();
        return form && form->rootObject() ? form->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }

    void LogIn()
    {
        const bool found = waitFor([this] { return Item("passwordField") && Item("loginBox"); }, 10000);
        info(QByteArray("form=") + (found ? "1" : "0"));
        if (!found)
            return;
        const QString login = qEnvironmentVariable("QUILL_TIPS_LOGIN");
        Item("loginBox")->setProperty("text", login);
        Item("passwordField")->setProperty("text", QStringLiteral("any"));
        QMetaObject::invokeMethod(Form(), "LoginClicked", Q_ARG(QString, login), Q_ARG(QString, QStringLiteral("any")));
        const bool gone = waitFor([this] { return !Form() || !Form()->isVisible(); }, 10000);
        info(QByteArray("gone=") + (gone ? "1" : "0"));
    }

    std::vector<QWidget*> Anchors() const
    {
        std::vector<QWidget*> anchors;
        const QStringList names = qEnvironmentVariable("QUILL_TIPS_ANCHORS").split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (QWidget* widget : m_window->findChildren<QWidget*>()) {
            if (!widget->isVisible() || anchors.size() >= 3)
                continue;
            const QString name = widget->accessibleName();
            if (name.isEmpty() || (!names.isEmpty() && !names.contains(name)))
                continue;
            // One tip per element: a named widget inside an anchor already taken is skipped.
            if (std::any_of(anchors.begin(), anchors.end(), [widget](QWidget* a) { return a->isAncestorOf(widget); }))
                continue;
            anchors.push_back(widget);
        }
        return anchors;
    }

    std::vector<QWidget*> Tips() const
    {
        std::vector<QWidget*> tips;
        for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->inherits("MsgGui::TooltipWidget"))
                tips.push_back(child);
        return tips;
    }

    void AskForTips()
    {
        if (!m_window)
            return;
        CCoreModuleWrapper core(*this);
        const intptr_t store = core.FindModule(Msg::STORE_INTERFACE, Msg::STORE_PROVIDER, Msg::STORE_NAME);
        // The main window's own tips of the first login go first: the counts below are this
        // driver's tips alone.
        SendBusMessage(store, MSG_TIP_CLOSE_ALL, 0, 0);
        const std::vector<QWidget*> anchors = Anchors();
        QByteArrayList names;
        for (QWidget* anchor : anchors)
            names << anchor->accessibleName().toUtf8();
        info("anchors=" + names.join('|'));
        int step = 1;
        for (QWidget* anchor : anchors) {
            const std::u16string text = u"  Step " + std::u16string(1, char16_t(u'0' + step)) + u": this control is explained here. ";
            TipRequest request {};
            request.anchor = reinterpret_cast<intptr_t>(anchor);
            request.anchorKind = ANCHOR_WIDGET;
            request.width = 260;
            request.height = 200;
            request.style = step++;
            request.text = reinterpret_cast<intptr_t>(text.c_str());
            request.textLength = int32_t(text.size() + 1);
            // Below the anchor, pointing up from the tip's left corner, or from its right one
            // where the tip would leave the window on the right.
            const int centre = anchor->mapTo(m_window, anchor->rect().center()).x();
            request.pointerType = centre - 31 + 288 > m_window->width() ? 1 : 0;
            int32_t id = 0;
            const int answer = SendBusMessage(store, MSG_TIP_CREATE, reinterpret_cast<intptr_t>(&request), reinterpret_cast<intptr_t>(&id));
            info("tip=" + QByteArray::number(answer) + " id=" + QByteArray::number(id));
        }
        int32_t count = -1;
        SendBusMessage(store, MSG_TIP_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count));
        info("count=" + QByteArray::number(count));
        waitFor([] { return false; }, 300);
        int visible = 0;
        for (QWidget* tip : Tips())
            visible += tip->isVisible() && !tip->isWindow() && !tip->testAttribute(Qt::WA_NativeWindow);
        info("children=" + QByteArray::number(visible));
        int toplevels = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            toplevels += widget->isVisible();
        info("toplevels=" + QByteArray::number(toplevels));
        const QString shot = qEnvironmentVariable("QUILL_TIPS_SHOT");
        if (!shot.isEmpty())
            m_window->grab().save(shot, "PNG");
        if (qEnvironmentVariable("QUILL_TIPS_CLOSE") != QLatin1String("1"))
            return;
        const std::vector<QWidget*> tips = Tips();
        if (tips.size() >= 2)
            if (auto* close = tips[1]->findChild<QPushButton*>())
                close->click();
        waitFor([] { return false; }, 200);
        count = -1;
        SendBusMessage(store, MSG_TIP_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count));
        info("left=" + QByteArray::number(count));
        m_exitForms.Arm();
        m_window->close();
    }

    QPointer<QWidget> m_window;
    QObject m_context;
    bool m_asked = false;
    driver::ExitFormAnswerer m_exitForms;
};

QUILL_DECLARE_MODULE(TipsDriver)
