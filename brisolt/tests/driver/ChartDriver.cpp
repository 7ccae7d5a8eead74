// Test-only module: it registers ("TESTDRIVER", "QUILLMAR", "ChartDriver") and, after 3066, uses
// the Home page's chart tab as a user would: logs in through the login form, reads the strip of
// instrument buttons, presses the chart's "News" corner button, chooses the second instrument,
// and ends with File → Exit.
//
// Environment:
//   QUILL_LOGIN_USER, QUILL_LOGIN_PASSWORD   what to type into the login form
//   QUILL_CHART_INFO                         "key=value" lines: in, buttons, arrow, news, follows
//   QUILL_STANDIN_PRICES                     the quotes stand-in's price file: a rise of EURUSD is
//                                            appended to it once the strip shows
#include "WindowDriver.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

void info(const QByteArray& line)
{
    driver::appendInfo("QUILL_CHART_INFO", line);
}

using driver::waitFor;

// Every text shown by the items below the item.
QStringList texts(QQuickItem* item)
{
    QStringList found;
    if (!item)
        return found;
    const QVariant text = item->property("text");
    if (text.isValid())
        found << text.toString();
    for (QQuickItem* child : item->childItems())
        found << texts(child);
    return found;
}

} // namespace

class ChartDriver : public driver::WindowDriver {
public:
    ChartDriver() : WindowDriver("ChartDriver", "Test driver of the chart tab (tests only)") {}

private:

    // The strip's list view: the QML view holding "instrumentsView".
    QQuickItem* Strip() const
    {
        if (!m_window)
            return nullptr;
        for (QQuickWidget* view : m_window->findChildren<QQuickWidget*>())
            if (view->rootObject())
                if (auto* list = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("instrumentsView")))
                    return list;
        return nullptr;
    }
    // The picture beside the first button's name.
    QString FirstArrow() const
    {
        for (QQuickItem* button : ButtonItems())
            if (button->objectName() == QLatin1String("instrumentButton_0")) {
                QList<QQuickItem*> pending {button};
                while (!pending.isEmpty()) {
                    QQuickItem* item = pending.takeFirst();
                    if (item->objectName() == QLatin1String("arrow"))
                        return item->property("source").toString();
                    pending << item->childItems();
                }
            }
        return {};
    }
    QStringList Buttons() const
    {
        QStringList names;
        for (QQuickItem* button : ButtonItems())
            names << button->property("shownName").toString();
        return names;
    }
    QList<QQuickItem*> ButtonItems() const
    {
        QQuickItem* strip = Strip();
        if (!strip)
            return {};
        // Delegates are visual children of the view's content, not object children.
        QList<QQuickItem*> buttons;
        QList<QQuickItem*> pending {strip};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName().startsWith(QLatin1String("instrumentButton_")))
                buttons << item;
            pending << item->childItems();
        }
        std::sort(buttons.begin(), buttons.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        return buttons;
    }
    QWidget* Viewer() const { return m_window ? m_window->findChild<QWidget*>(QStringLiteral("newsViewer")) : nullptr; }
    bool ViewerShows(const QString& text) const
    {
        QWidget* viewer = Viewer();
        if (!viewer)
            return false;
        for (QQuickWidget* view : viewer->findChildren<QQuickWidget*>())
            for (const QString& shown : texts(view->rootObject()))
                if (shown.contains(text))
                    return true;
        return false;
    }

    void Run() override
    {
        if (!m_window)
            return;
        info(QByteArray("in=") + (driver::logIn(m_window) ? "1" : "0"));
        waitFor([this] { return Buttons().size() >= 3; }, 10000);
        info("buttons=" + Buttons().join(QLatin1Char('|')).toUtf8());
        QFile prices(qEnvironmentVariable("QUILL_STANDIN_PRICES"));
        if (prices.open(QIODevice::Append | QIODevice::Text)) {
            prices.write("EURUSD 1.3010\n");
            prices.close();
        }
        const bool up = waitFor([this] { return FirstArrow().endsWith(QLatin1String("arrowUp.png")); }, 10000);
        info("arrow=" + (up ? QByteArray("up") : FirstArrow().toUtf8()));
        auto* news = m_window->findChild<QPushButton*>(QStringLiteral("showNewsElement"));
        if (news)
            news->click();
        info(QByteArray("news=") + (waitFor([this] { return Viewer() && Viewer()->isVisible(); }, 10000) ? "1" : "0"));
        if (QQuickItem* strip = Strip())
            strip->setProperty("currentIndex", 1);
        info(QByteArray("follows=") + (waitFor([this] { return ViewerShows(QStringLiteral("GBP/USD")); }, 10000) ? "1" : "0"));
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

QUILL_DECLARE_MODULE(ChartDriver)
