// The proxy test form: first a tunnel through the typed proxy to the broker's dealing server,
// then every registered component tries its own servers through the same proxy (3517); their
// answers are listed newest first under a progress bar. When the tunnel fails the components are
// not asked, and the form names the leg that failed: the proxy itself (not found, not reached,
// silent), its refusal of the user name or password, its refusal of the connection (with the
// status it answered), or the dealing server it could not reach.
//
// QML: "qrc:/FormTestProxy.qml", published as "formTestProxyModel", with the context properties
// "listModelProxy", "nameProxyVar", "nameProxyconnectedState" ("...", then "Ok" or "Wrong"),
// "proxyTestFinished", "proxyComponentsAsked", "proxyProblem" (what failed, in words) and
// "proxyTestStatus" (the line after "Status:": testing, then the test's result in words).
// The form cannot be closed while the test runs. The proxy's credentials stay in the form's copy
// of the record and in the tester; nothing logs them.
#pragma once

#include "brisolt/BrisoltMessages.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace brisolt {
class SettingsHost;
}

namespace ProxyConnectModel {

// One server a component tried.
class Item : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString nameServer READ nameServer WRITE setNameServer NOTIFY dataChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY dataChanged)
    Q_PROPERTY(QString result READ result WRITE setResult NOTIFY dataChanged)
public:
    explicit Item(QObject* owner) : QObject(owner) {}

    QString nameServer() const { return m_nameServer; }
    QString address() const { return m_address; }
    QString result() const { return m_result; }

signals:
    void dataChanged();

public slots:
    void setNameServer(const QString& text);
    void setAddress(const QString& text);
    void setResult(const QString& text);

private:
    QString m_nameServer;
    QString m_address;
    QString m_result;
};

// The answers, newest on top, and the share of components that have answered.
class ListProxyAnswer : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int percentFromModule READ percentFromModule WRITE setPercentFromModule NOTIFY percentFromModuleChanged)
public:
    enum Roles { NameServerRole = 33, AddressRole = 34, ResultRole = 35 };

    explicit ListProxyAnswer(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Inserts a row at the top; only when the model belongs to a widget (the form).
    void AddItem(const QString& name, const QString& address, const QString& result);
    int percentFromModule() const { return m_percentFromModule; }
    Item* At(int row) const { return row >= 0 && row < m_items.size() ? m_items[row] : nullptr; }

signals:
    void percentFromModuleChanged();

public slots:
    void handleItemChange();
    void setPercentFromModule(int value);

private:
    QList<Item*> m_items;
    int m_percentFromModule = 0;
};

} // namespace ProxyConnectModel

namespace Gui {

class ReceiveStartTestEvent : public QEvent {
public:
    static constexpr int kStartTest = 1001;
    explicit ReceiveStartTestEvent(int type) : QEvent(QEvent::Type(type)) {}
};

class FormTestProxy : public BaseForm {
    Q_OBJECT
public:
    static constexpr const char* SOURCE = "qrc:/FormTestProxy.qml";
    // The dealing server's address when "transport.cfg" names none.
    static constexpr const char* kDefaultDealingAddress = "127.0.0.1";
    static constexpr int kDefaultDealingPort = 1048;

    FormTestProxy(brisolt::SettingsHost& host, const brisolt::ProxySettingsRecord& proxy, int timeoutSeconds);
    ~FormTestProxy() override;

    bool CanClose() override { return m_busy == 0; }
    bool IsBusy() const { return m_busy != 0; }
    QString State() const { return m_state; }
    // What failed, as the form says it; empty when the tunnel stood.
    QString Problem() const { return m_problem; }
    // What the "Status:" line says.
    QString Status() const { return m_status; }
    ProxyConnectModel::ListProxyAnswer* Answers() const { return m_answers; }
    // The form's copy of the proxy record; its password is wiped once the test has ended.
    const brisolt::ProxySettingsRecord& Proxy() const { return m_proxy; }

    struct ServerAddress {
        QString address;
        int port = 0;
    };
    // "MFReal"/"First" of the "transport.cfg" in the folder; the file is only read, never
    // created or written.
    static ServerAddress DealingServer(const QString& folder);

    // Tests replace the allocation of the component handles (false: out of memory).
    using HandleAllocator = std::function<bool(std::vector<intptr_t>& handles, size_t count)>;
    static void SetHandleAllocator(HandleAllocator allocator);

public slots:
    void CloseForm();
    void Test();

protected:
    void customEvent(QEvent* event) override;

private:
    void RunTest();
    void SetState(const QString& state);
    void SetProblem(const QString& problem);
    void SetStatus(const QString& status);
    void Finish(const QString& state, int percent);
    // The test has ended: the form may close and the list says when nobody answered.
    void Done();

    brisolt::SettingsHost& m_host;
    std::vector<intptr_t> m_components;
    int m_timeout;
    int m_busy = 1;
    bool m_started = false;
    brisolt::ProxySettingsRecord m_proxy {};
    ProxyConnectModel::ListProxyAnswer* m_answers = nullptr; // a child of the form
    QString m_state;
    QString m_problem;
    QString m_status;
};

} // namespace Gui
