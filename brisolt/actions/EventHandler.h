// BrisoltEventHandler: while an account is logged in, passes three user steps to the component
// actions: the chart's candle button (element 5, "showCandleGraphElement") and news button
// (element 2, "showNewsElement") when they are pressed in, and a choice in the toolbar's
// add-component menu. The module's SetLoginState connects the sources at login and cuts them at
// logout; a source missing at that moment is skipped.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

namespace brisolt {
class ActionsHost;
}
class QAction;

class BrisoltEventHandler : public QObject {
    Q_OBJECT
public:
    BrisoltEventHandler() = default;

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
    QList<QMetaObject::Connection> m_connections;
};
