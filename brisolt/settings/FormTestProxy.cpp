/*
 * Runs the proxy test behind the QML form and keeps its list of answers. The constructor copies
 * the proxy record, publishes the answer model and the context properties, then posts a start
 * event so the test begins only after construction, from the event loop. RunTest first tunnels
 * through the proxy to the dealing server read from "transport.cfg". If the tunnel fails, it names
 * the failed leg and stops. If it stands, it sends each registered component a test request and
 * adds that component's server answers to the list, newest on top, moving the progress bar. Done
 * releases the form for closing, and the password copies are zeroed after the test and again in
 * the destructor.
 */
#include "brisolt/settings/FormTestProxy.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/settings/SettingsHost.h"
#include "common_data/CoreMessages.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/communication3/SocketProxyTester.h"
#include "common_data/settings/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlContext>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace ProxyConnectModel {

void Item::setNameServer(const QString& text)
{
    // Each setter emits the item's single change signal, which the list turns into a row change.
    m_nameServer = text;
    emit dataChanged();
}

void Item::setAddress(const QString& text)
{
    m_address = text;
    emit dataChanged();
}

void Item::setResult(const QString& text)
{
    m_result = text;
    emit dataChanged();
}

int ListProxyAnswer::rowCount(const QModelIndex& parent) const
{
    // A flat list: any valid parent has no children, as Qt expects of list models.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ListProxyAnswer::data(const QModelIndex& index, int role) const
{
    const Item* item = At(index.row());
    if (!item)
        return {};
    switch (role) {
    case NameServerRole:
        return item->nameServer();
    case AddressRole:
        return item->address();
    case ResultRole:
        return item->result();
    default:
        return {};
    }
}

QHash<int, QByteArray> ListProxyAnswer::roleNames() const
{
    // These names are the roles the QML delegate reads; the numbers must match the Roles enum in
    // the header.
    return {{NameServerRole, "nameServer"}, {AddressRole, "address"}, {ResultRole, "result"}};
}

void ListProxyAnswer::AddItem(const QString& name, const QString& address, const QString& result)
{
    // Items are parented to the list's owner, which must be a widget, so the form owns them;
    // without one nothing is added.
    QObject* owner = parent();
    if (!owner || !owner->isWidgetType())
        return;
    auto* item = new Item(owner);
    item->setNameServer(name);
    item->setAddress(address);
    item->setResult(result);
    connect(item, &Item::dataChanged, this, &ListProxyAnswer::handleItemChange);
    // Inserting at row 0 keeps the newest answer on top; the begin and end calls let views shift
    // their existing rows.
    beginInsertRows(QModelIndex(), 0, 0);
    m_items.prepend(item);
    endInsertRows();
}

void ListProxyAnswer::handleItemChange()
{
    // A sender not in the list gives -1, whose index is invalid, so nothing is emitted.
    const int row = int(m_items.indexOf(qobject_cast<Item*>(sender())));
    const QModelIndex changed = index(row);
    if (changed.isValid())
        emit dataChanged(changed, changed);
}

void ListProxyAnswer::setPercentFromModule(int value)
{
    m_percentFromModule = value;
    emit percentFromModuleChanged();
}

} // namespace ProxyConnectModel

namespace Gui {

namespace {

// A text field written by another module: read within its width, terminated or not.
QString fieldText(const char* field, size_t width)
{
    // qstrnlen stops at the width, so a field filled to the brim without a terminator is still
    // read in bounds.
    return QString::fromLocal8Bit(field, qsizetype(qstrnlen(field, width)));
}

QByteArray fieldBytes(const char* field, size_t width)
{
    return QByteArray(field, qsizetype(qstrnlen(field, width)));
}

// Overwrites a secret so that the compiler cannot drop the stores as dead.
void wipe(void* data, size_t size)
{
    // Writes through a volatile pointer count as observable, so the zeroing survives even when the
    // memory is freed right after.
    auto* bytes = static_cast<volatile char*>(data);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}

FormTestProxy::HandleAllocator& handleAllocator()
{
    static FormTestProxy::HandleAllocator allocator;
    return allocator;
}

bool allocateHandles(std::vector<intptr_t>& handles, size_t count)
{
    // A replacement set through SetHandleAllocator takes over completely; the default reports an
    // allocation failure as false instead of throwing.
    if (handleAllocator())
        return handleAllocator()(handles, count);
    try {
        handles.assign(count, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

FormTestProxy::FormTestProxy(brisolt::SettingsHost& host, const brisolt::ProxySettingsRecord& proxy, int timeoutSeconds)
    : BaseForm(nullptr), m_host(host), m_timeout(timeoutSeconds)
{
    RegisterQmlTypes();
    // The form keeps its own copy of the record, so the caller's record may go away; only this
    // copy's password is wiped later.
    std::memcpy(&m_proxy, &proxy, sizeof(m_proxy));
    m_answers = new ProxyConnectModel::ListProxyAnswer(this);
    m_state = QStringLiteral("...");

    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("listModelProxy"), m_answers);
    context->setContextProperty(QStringLiteral("nameProxyVar"),
                                fieldText(m_proxy.host, sizeof(m_proxy.host)) + QLatin1Char(':')
                                    + QString::number(m_proxy.port));
    context->setContextProperty(QStringLiteral("nameProxyconnectedState"), m_state);
    context->setContextProperty(QStringLiteral("proxyTestFinished"), false);
    context->setContextProperty(QStringLiteral("proxyComponentsAsked"), false);
    context->setContextProperty(QStringLiteral("proxyProblem"), QString());
    SetStatus(m_host.Text("ma0680"));
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("formTestProxyModel"));

    m_answers->setPercentFromModule(0);
    // The start event reaches customEvent from the event loop, after the constructor has returned
    // and the QML source is set.
    QCoreApplication::postEvent(this, new ReceiveStartTestEvent(ReceiveStartTestEvent::kStartTest));
}

FormTestProxy::~FormTestProxy()
{
    // The QML lets go of the answer list before it goes.
    setSource(QUrl());
    // Wiping again covers a form destroyed before its test ever ran.
    wipe(m_proxy.password, sizeof(m_proxy.password));
}

void FormTestProxy::SetHandleAllocator(HandleAllocator allocator)
{
    handleAllocator() = std::move(allocator);
}

void FormTestProxy::customEvent(QEvent* event)
{
    // Only the start event type (1001) is handled here; every other custom event goes to the base
    // form.
    if (event->type() == QEvent::Type(ReceiveStartTestEvent::kStartTest)) {
        Test();
        return;
    }
    BaseForm::customEvent(event);
}

void FormTestProxy::CloseForm()
{
    // CanClose stays false until Done clears m_busy, so a close request during the test is
    // ignored.
    if (CanClose())
        emit Reject();
}

FormTestProxy::ServerAddress FormTestProxy::DealingServer(const QString& folder)
{
    // The defaults stand when the folder is empty, the file cannot be opened or does not parse;
    // each key missing from "MFReal"/"First" also keeps its own default.
    ServerAddress server {QString::fromLatin1(kDefaultDealingAddress), kDefaultDealingPort};
    if (folder.isEmpty())
        return server;
    // Read into memory: the document never touches the file (no conversion, no write-back).
    QFile file(folder + QStringLiteral("/transport.cfg"));
    if (!file.open(QIODevice::ReadOnly))
        return server;
    Common::CSettingsIO document(Common::CSettings::DoNotCreate, QStringLiteral("File"));
    if (!document.ParseBytes(file.readAll()))
        return server;
    Common::CSettings first = document.GetChild(QStringLiteral("MFReal"), false, Common::CSettings::DoNotCreate)
                                        .GetChild(QStringLiteral("First"), false, Common::CSettings::DoNotCreate);
    server.address = first.GetValueOrCreate<QString>(QStringLiteral("Address"), server.address,
                                                     Common::CSettings::DoNotCreate);
    server.port = first.GetValueOrCreate<int32_t>(QStringLiteral("Port"), server.port, Common::CSettings::DoNotCreate);
    return server;
}

void FormTestProxy::SetState(const QString& state)
{
    m_state = state;
    RootContext()->setContextProperty(QStringLiteral("nameProxyconnectedState"), state);
}

void FormTestProxy::SetProblem(const QString& problem)
{
    m_problem = problem;
    RootContext()->setContextProperty(QStringLiteral("proxyProblem"), problem);
}

void FormTestProxy::SetStatus(const QString& status)
{
    m_status = status;
    RootContext()->setContextProperty(QStringLiteral("proxyTestStatus"), status);
}

void FormTestProxy::Finish(const QString& state, int percent)
{
    SetState(state);
    SetStatus(m_host.Text("ma0682"));
    m_answers->setPercentFromModule(percent);
    Done();
}

void FormTestProxy::Done()
{
    m_busy = 0;
    RootContext()->setContextProperty(QStringLiteral("proxyTestFinished"), true);
}

void FormTestProxy::Test()
{
    // The test runs once per form.
    if (m_started)
        return;
    // Set before running, so a second start event or slot call returns at once.
    m_started = true;
    RunTest();
    // The password served this one test: the form keeps no copy of it.
    wipe(m_proxy.password, sizeof(m_proxy.password));
}

void FormTestProxy::RunTest()
{
    // Every registered component: empty identifier fields match them all.
    m_components.clear();
    // A zero-initialised query has empty identity fields, which match every component.
    ComponentQuery query {};
    m_host.CountComponents(query);
    // A negative count from the host is taken as 0.
    const size_t count = size_t(std::max(int32_t(query.count), int32_t(0)));
    if (!allocateHandles(m_components, count)) {
        m_host.WriteCoreLog("proxy test", "no memory for the component list");
        Finish(m_host.Text("ma0561"), 100);
        return;
    }
    if (count > 0) {
        query.count = int32_t(count);
        query.handles = m_components.data();
        m_host.FindComponents(query);
        // The list shrinks to the count actually written, never beyond the allocation: with 5
        // allocated, a reported 3 keeps 3 and a reported 7 keeps 5.
        m_components.resize(std::clamp<size_t>(size_t(std::max(int32_t(query.count), int32_t(0))), 0, count));
    }

    const ServerAddress dealing = DealingServer(m_host.FolderPath(brisolt::FOLDER_SERVER_FILES));
    const QByteArray proxyHost = fieldBytes(m_proxy.host, sizeof(m_proxy.host));
    bool reached = false;
    Communication::SocketProxyTester::Outcome outcome = Communication::SocketProxyTester::Outcome::NotTried;
    int refusal = 0;
    {
        const QByteArray serverHost = dealing.address.toLocal8Bit();
        const QByteArray user = fieldBytes(m_proxy.user, sizeof(m_proxy.user));
        QByteArray password = fieldBytes(m_proxy.password, sizeof(m_proxy.password));
        Communication::SocketProxyTester tester(m_timeout, serverHost.constData(), dealing.port, proxyHost.constData(),
                                                m_proxy.port, user.constData(), password.constData());
        // The local password copy is zeroed as soon as the tester has been constructed, before the
        // test runs.
        wipe(password.data(), size_t(password.size()));
        reached = tester.Test();
        outcome = tester.LastOutcome();
        refusal = tester.RefusalStatus();
    }
    const QString proxyName = QString::fromLocal8Bit(proxyHost) + QLatin1Char(':') + QString::number(m_proxy.port);
    const QString serverName = dealing.address + QLatin1Char(':') + QString::number(dealing.port);
    // The log line names the proxy and server and the outcome; the user name and password never
    // enter it.
    QByteArray line = "tunnel through " + proxyName.toLocal8Bit() + " to " + serverName.toLocal8Bit() + ": "
        + (reached ? "Ok" : "Wrong");
    if (refusal != 0)
        line += " (proxy answered " + QByteArray::number(refusal) + ")";
    m_host.WriteCoreLog("proxy test", line.constData());
    if (!reached) {
        using Outcome = Communication::SocketProxyTester::Outcome;
        // Each failed leg gets its own message; NotTried and Reached, which cannot explain a
        // failure here, fall back to a general one.
        switch (outcome) {
        case Outcome::ProxyNotFound:
            SetProblem(m_host.Text("ma0584").arg(proxyName));
            break;
        case Outcome::ProxyUnreachable:
            SetProblem(m_host.Text("ma0585").arg(proxyName));
            break;
        case Outcome::CredentialsRefused:
            SetProblem(m_host.Text("ma0586"));
            break;
        case Outcome::TunnelRefused:
            SetProblem(m_host.Text("ma0646").arg(proxyName, serverName, QString::number(refusal)));
            break;
        case Outcome::ServerUnreachable:
            SetProblem(m_host.Text("ma0587").arg(serverName));
            break;
        case Outcome::NoAnswer:
            SetProblem(m_host.Text("ma0588").arg(proxyName).arg(m_timeout));
            break;
        case Outcome::NotTried:
        case Outcome::Reached:
            SetProblem(m_host.Text("ma0589"));
            break;
        }
        // A failed tunnel ends the test at 100 percent without asking any component.
        Finish(m_host.Text("ma0561"), 100);
        return;
    }

    SetState(m_host.Text("ma0560"));
    const size_t total = m_components.size();
    for (size_t i = 0; i < total; ++i) {
        // Each component gets a fresh zeroed request; its answers are read from that request as
        // soon as the send returns.
        auto request = std::make_unique<brisolt::ProxyTestRequest>();
        std::memset(request.get(), 0, sizeof(*request));
        std::memcpy(&request->proxy, &m_proxy, sizeof(m_proxy));
        request->timeoutSeconds = m_timeout;
        m_host.SendToComponent(m_components[i], brisolt::MSG_TEST_PROXY, reinterpret_cast<intptr_t>(request.get()), 0);
        // The count the component wrote is clamped to 0..PROXY_ANSWER_CAPACITY before indexing the
        // answers array.
        const int filled = std::clamp<int32_t>(request->answerCount, 0, brisolt::PROXY_ANSWER_CAPACITY);
        for (int entry = 0; entry < filled; ++entry) {
            const brisolt::ProxyAnswerEntry& answer = request->answers[entry];
            int32_t result = 0;
            // The result is copied out byte by byte from its offset, so its alignment inside the
            // entry does not matter.
            std::memcpy(&result, reinterpret_cast<const char*>(&answer) + offsetof(brisolt::ProxyAnswerEntry, result),
                        sizeof(result));
            m_answers->AddItem(fieldText(answer.serverName, sizeof(answer.serverName)),
                               fieldText(answer.serverAddress, sizeof(answer.serverAddress)),
                               result == 0 ? m_host.Text("ma0560") : m_host.Text("ma0561"));
        }
        // The credentials do not outlive the request.
        wipe(request->proxy.password, sizeof(request->proxy.password));
        // Rounds 100*(i+1)/total to the nearest integer: with 3 components the bar reads 33, 67,
        // then 100.
        m_answers->setPercentFromModule(int((200 * (i + 1) + total) / (2 * total)));
    }
    // Only now may the list say that nobody answered.
    RootContext()->setContextProperty(QStringLiteral("proxyComponentsAsked"), true);
    int failed = 0;
    // Failures are counted over all rows of all components by comparing each row's text with the
    // success text.
    for (int row = 0; row < m_answers->rowCount(); ++row)
        failed += m_answers->At(row)->result() == m_host.Text("ma0560") ? 0 : 1;
    // With no rows at all, failed stays 0 and the success status is shown.
    SetStatus(failed == 0 ? m_host.Text("ma0681")
                          : m_host.Text("ma0683").arg(failed).arg(m_answers->rowCount()));
    Done();
}

} // namespace Gui
