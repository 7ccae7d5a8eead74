// BrisoltEventHandler: while an account is logged in, passes three user steps to the component
// actions: the chart's candle button (element 5, "showCandleGraphElement") and news button
// (element 2, "showNewsElement") when they are pressed in, and a choice in the toolbar's
// add-component menu. The module's SetLoginState connects the sources at login and cuts them at
// logout; a source missing at that moment is skipped.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <functional>

namespace brisolt {
class ActionsHost;
}
class QAction;
class QWidget;

class BrisoltEventHandler : public QObject {
    Q_OBJECT
public:
    BrisoltEventHandler() = default;

    // The main window's element of a code (the widget the tips point at); by default the one its
    // host hands out.
    using ElementFinder = std::function<QWidget*(int code)>;
    void SetElementFinder(ElementFinder finder) { m_finder = std::move(finder); }
    QWidget* FindElement(brisolt::ActionsHost& host, int code) const;

    void Connect(brisolt::ActionsHost& host);
    void Disconnect();
    bool IsConnected() const { return !m_connections.isEmpty(); }

public slots:
    void SlotOnDrawCandleGraphics(bool);
    void SlotOnShowNewsOnGraphics(bool);
    void SlotOnAddComponent(QAction* action);

private:
    // The element when it is a push button that is pressed in.
    bool IsCheckedButton(int code) const;

    brisolt::ActionsHost* m_host = nullptr;
    ElementFinder m_finder;
    QList<QMetaObject::Connection> m_connections;
};
