// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "SheetsDriver") and, after 3066, uses
// the level-5 work sheets as a user would. Step "build": logs in, adds a sheet from the tab bar's
// context menu (it becomes current), goes back to the first sheet, puts a chart from "Add Component" into the default sheet's empty frame with the
// navigator's central button, renames the new sheet to "Mine", switches to level 4 and back to 5
// and exits through File → Exit. Step "check": logs in, reads the tabs and exits.
//
// Environment:
//   QUILL_LOGIN_USER, QUILL_LOGIN_PASSWORD   what to type into the login form
//   QUILL_SHEETS_STEP                        "build" or "check"
//   QUILL_SHEETS_INFO                        "key=value" lines: in, tabs, current, placed, renamed,
//                                            back, chart, exit
#include "WindowDriver.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace {

void info(const QByteArray& line)
{
    driver::appendInfo("QUILL_SHEETS_INFO", line);
}

using driver::waitFor;

} // namespace

class SheetsDriver : public driver::WindowDriver {
public:
    SheetsDriver() : WindowDriver("SheetsDriver", "Test driver of the level-5 work sheets (tests only)") {}

private:

    QTabWidget* Sheets() const
    {
        return m_window ? m_window->findChild<QTabWidget*>(QStringLiteral("sheetTabWidget")) : nullptr;
    }
    QByteArray Tabs() const
    {
        QStringList texts;
        QTabWidget* sheets = Sheets();
        for (int i = 0; sheets && sheets->isVisible() && i < sheets->count(); ++i)
            texts << sheets->tabText(i);
        return texts.join(QLatin1Char('|')).toUtf8();
    }
    QAction* MenuEntry(const char* text) const
    {
        QMenu* menu = m_window ? m_window->findChild<QMenu*>(QStringLiteral("sheetContextMenu")) : nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
            if (action->text() == QLatin1String(text))
                return action;
        return nullptr;
    }
    // The component's window on the sheet, as the stand-in names it.
    static bool Holds(QWidget* sheet, const char* component)
    {
        return sheet && sheet->findChild<QWidget*>(QLatin1String(component));
    }
    QWidget* Navigator() const
    {
        return m_window ? m_window->findChild<QWidget*>(QStringLiteral("camomileNavigator")) : nullptr;
    }

    // "Add Component", then the component of that name.
    bool ChooseComponent(const char* name)
    {
        auto* button = m_window->findChild<QToolButton*>(QStringLiteral("addComponentButton"));
        if (!button || !button->menu())
            return false;
        for (QAction* action : button->menu()->actions())
            if (action->text() == QLatin1String(name)) {
                emit button->triggered(action);
                return true;
            }
        return false;
    }

    // The navigator's central button over the sheet's empty frame.
    bool PlaceInEmptyFrame(QWidget* sheet)
    {
        QWidget* navigator = Navigator();
        QWidget* empty = sheet ? sheet->findChild<QWidget*>(QStringLiteral("emptyCamomileWidget")) : nullptr;
        if (!navigator || !navigator->isVisible() || !empty)
            return false;
        const QPoint global = empty->mapToGlobal(empty->rect().center());
        QMouseEvent move(QEvent::MouseMove, navigator->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(navigator, &move);
        auto* central = navigator->findChild<QAbstractButton*>(QStringLiteral("navigatorCentralButton"));
        if (!central || !central->isVisible())
            return false;
        central->click();
        return !navigator->isVisible();
    }

    bool Rename(int index, const QString& name)
    {
        QTabWidget* sheets = Sheets();
        QAction* rename = MenuEntry("Rename");
        if (!sheets || !rename)
            return false;
        sheets->setCurrentIndex(index);
        QTimer::singleShot(100, &m_context, [name] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("RenameDlg"))
                return;
            if (auto* edit = dialog->findChild<QLineEdit*>())
                edit->setText(name);
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                buttons->button(QDialogButtonBox::Ok)->click();
        });
        rename->trigger();
        return sheets->tabText(index) == name;
    }

    // A level from the bus, every level form accepted (the switch to level 5 asks first), until
    // the condition holds.
    bool ChangeLevel(int level, const std::function<bool()>& reached)
    {
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, &answer, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        answer.start();
        CMainWindowModuleWrapper(*this).RequestLevel(level);
        return waitFor(reached, 5000);
    }


    void Build()
    {
        if (QAction* create = MenuEntry("Create new sheet"))
            create->trigger();
        waitFor([this] { return Tabs().count('|') == 1; }, 5000);
        info("tabs=" + Tabs());
        QTabWidget* sheets = Sheets();
        // The added sheet is the current one; the user goes back to the first to place a chart.
        info(QByteArray("current=") + QByteArray::number(sheets ? sheets->currentIndex() : -1));
        if (sheets)
            sheets->setCurrentIndex(0);
        QPointer<QWidget> first = sheets ? sheets->widget(0) : nullptr;
        // The chart component's entry reads the name it gives.
        bool placed = ChooseComponent("Chart")
                      && waitFor([this] { return Navigator() && Navigator()->isVisible(); }, 5000);
        placed = placed && PlaceInEmptyFrame(first);
        info(QByteArray("placed=") + (placed && Holds(first, "Graphics Modern") ? "1" : "0"));
        info(QByteArray("renamed=") + (Rename(1, QStringLiteral("Mine")) ? "1" : "0"));
        const bool left = ChangeLevel(4, [this] { return !Sheets() || !Sheets()->isVisible(); });
        ChangeLevel(5, [this] { return Tabs().count('|') == 1; });
        info(QByteArray("back=") + (left ? "1 " : "0 ") + Tabs());
        QWidget* sheet = Sheets() ? Sheets()->widget(0) : nullptr;
        info(QByteArray("chart=") + (Holds(sheet, "Graphics Modern") && Holds(sheet, "QuoteModernTable") ? "1" : "0"));
    }

    void Run() override
    {
        if (!m_window)
            return;
        info(QByteArray("in=") + (driver::logIn(m_window) ? "1" : "0"));
        waitFor([this] { return !Tabs().isEmpty(); }, 10000);
        if (qEnvironmentVariable("QUILL_SHEETS_STEP") == QLatin1String("build"))
            Build();
        else
            info("tabs=" + Tabs());
        m_exitForms.Arm();
        if (QAction* exit = driver::fileEntry(m_window, QStringLiteral("Exit")))
            exit->trigger();
        m_fallback.setSingleShot(true);
        QObject::connect(&m_fallback, &QTimer::timeout, &m_context, [this] {
            if (m_window && m_window->isVisible()) {
                info("exit=0");
                m_window->close();
            }
        });
        m_fallback.start(3000);
    }

    QTimer m_fallback;
};

QUILL_DECLARE_MODULE(SheetsDriver)
