#include "GameModeSession.h"

#include "tools/idsclient/IdsClient.h"

#include "common_data/ids/IdsPacketTypes.h"

#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QXmlStreamReader>

#include <cstring>

namespace standin {

namespace {

constexpr float kTradeLot = 0.1f;
// Lots travel as lots in the requests and as lots x 10000 in the answers.
constexpr double kLotUnits = 10000.0;

template <typename T>
T at(const QByteArray& body, int offset)
{
    T value {};
    if (offset >= 0 && offset + int(sizeof(T)) <= body.size())
        std::memcpy(&value, body.constData() + offset, sizeof(T));
    return value;
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 10);
}

} // namespace

std::vector<GameInstrument> parseInstruments(const QString& xml)
{
    std::vector<GameInstrument> instruments;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("InstrItem"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        bool ok = false;
        GameInstrument instrument;
        instrument.id = a.value(QLatin1String("Id")).toInt(&ok);
        if (!ok || instrument.id < 0 || instrument.id > 255)
            continue;
        instrument.baseCurrency = a.value(QLatin1String("BaseVal")).toString().left(3);
        instrument.quoteCurrency = a.value(QLatin1String("QuoteVal")).toString().left(3);
        instrument.alias = a.value(QLatin1String("Alias")).toString();
        instrument.sortId = a.value(QLatin1String("SortId")).toInt();
        instruments.push_back(instrument);
    }
    return instruments;
}

std::optional<double> parseDeposit(const QString& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto value = reader.attributes().value(QLatin1String("Deposit"));
        if (value.isNull())
            continue;
        bool ok = false;
        const double deposit = value.toDouble(&ok);
        if (ok)
            return deposit;
    }
    return std::nullopt;
}

QString parseLoginName(const QString& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto value = reader.attributes().value(QLatin1String("LoginName"));
        if (!value.isNull())
            return value.toString();
    }
    return {};
}

QByteArray describeAnswer(const IdsClient::Message& m)
{
    const QByteArray type = QByteArray::number(m.type);
    switch (static_cast<IdsPacketType>(m.type)) {
    case IdsPacketType::Price:
        return type + " price instrument " + QByteArray::number(at<uint8_t>(m.body, 0)) + " points "
            + QByteArray::number(at<uint16_t>(m.body, 5)) + " commission " + number(at<double>(m.body, 8));
    case IdsPacketType::Position:
        return type + " deal instrument " + QByteArray::number(at<uint8_t>(m.body, 4)) + " lot "
            + number(double(at<int64_t>(m.body, 5)) / kLotUnits) + " points "
            + QByteArray::number(at<int32_t>(m.body, 13)) + " commission " + number(at<double>(m.body, 35))
            + " profit " + number(at<double>(m.body, 60));
    case IdsPacketType::Deposit:
        return type + " deposit " + number(at<double>(m.body, 0));
    case IdsPacketType::ReportHeader:
        return type + " report " + QByteArray::number(at<int32_t>(m.body, 0)) + " initial deposit "
            + number(at<double>(m.body, 6)) + " deposit " + number(at<double>(m.body, 14));
    case IdsPacketType::ReportLines: {
        // The request's id, then 85-byte lines each followed by its text.
        QByteArray line = type + " report lines";
        for (int offset = 4; offset + 85 <= m.body.size();) {
            const int textLength = at<uint8_t>(m.body, offset + 84);
            line += " [kind " + QByteArray::number(at<uint8_t>(m.body, offset)) + " operation "
                + QByteArray::number(at<int32_t>(m.body, offset + 9)) + " lot "
                + number(at<double>(m.body, offset + 13)) + ']';
            offset += 85 + textLength;
        }
        return line;
    }
    case IdsPacketType::ReportEnd:
        return type + " report end " + QByteArray::number(at<int32_t>(m.body, 0));
    default:
        return IdsClient::describe(m).toUtf8();
    }
}

GameModeSession::GameModeSession(const Packet::ScramblerKey& key, Callbacks callbacks)
    : m_callbacks(std::move(callbacks)), m_client(std::make_unique<IdsClient::Client>(key))
{
}

GameModeSession::~GameModeSession()
{
    m_notifier.reset();
    m_client->Close();
}

bool GameModeSession::Start(const QString& host, int port, const QString& login, const QString& password)
{
    Stop();
    if (port <= 0 || port > 65535 || !m_client->Connect(host, port, 3000))
        return false;
    m_account = GameAccount {};
    m_account.login = login;
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_client->Descriptor()), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { ReadAnswers(); });
    if (m_callbacks.connectionChanged)
        m_callbacks.connectionChanged(true);
    if (!m_client->Authorize(login, password)) {
        Closed();
        return false;
    }
    return true;
}

void GameModeSession::Stop()
{
    if (!m_client->IsConnected())
        return;
    // The server drops the session and its pending operations when its peer closes.
    m_client->Close();
    Closed();
}

bool GameModeSession::IsConnected() const
{
    return m_client->IsConnected();
}

void GameModeSession::Closed()
{
    m_notifier.reset();
    m_client->Close();
    m_loggedIn = false;
    m_pending = Pending::None;
    m_open.clear();
    if (m_callbacks.connectionChanged)
        m_callbacks.connectionChanged(false);
}

bool GameModeSession::Open()
{
    if (!m_loggedIn || m_account.instruments.empty())
        return false;
    // EUR/USD when the server lists it, else the first instrument.
    const GameInstrument* chosen = &m_account.instruments.front();
    for (const GameInstrument& instrument : m_account.instruments)
        if (instrument.baseCurrency == QLatin1String("EUR") && instrument.quoteCurrency == QLatin1String("USD"))
            chosen = &instrument;
    m_pending = Pending::Open;
    return m_client->GetPrice(uint8_t(chosen->id));
}

bool GameModeSession::CloseLast()
{
    if (!m_loggedIn || m_open.empty())
        return false;
    m_pending = Pending::Close;
    return m_client->GetPrice(uint8_t(m_open.back().instrument));
}

bool GameModeSession::Report()
{
    // Every line from the first day of the date count to far ahead.
    return m_loggedIn && m_client->Report(3, 0, 1e6);
}

QString GameModeSession::GenerateLogin()
{
    return QStringLiteral("game%1").arg(QRandomGenerator::system()->bounded(100000000u), 8, 10, QLatin1Char('0'));
}

void GameModeSession::ReadAnswers()
{
    const bool read = m_client->ReadAvailable();
    while (m_client->IsConnected()) {
        auto message = m_client->Next(0);
        if (!message)
            break;
        Handle(*message);
    }
    if (!read && m_client->PeerClosed())
        Closed();
}

void GameModeSession::Handle(const IdsClient::Message& message)
{
    if (!m_loggedIn) {
        if (message.type == idsType(IdsPacketType::XmlChunk) && message.kind == XmlKind::Account) {
            if (auto deposit = parseDeposit(message.xml))
                m_account.deposit = *deposit;
            m_account.serverLogin = parseLoginName(message.xml);
        } else if (message.type == idsType(IdsPacketType::XmlChunk) && message.kind == XmlKind::Instruments) {
            m_account.instruments = parseInstruments(message.xml);
        } else if (message.type == idsType(IdsPacketType::LoginEnd)) {
            m_loggedIn = true;
            if (m_callbacks.loggedIn)
                m_callbacks.loggedIn(m_account);
        }
        return;
    }
    if (message.type == idsType(IdsPacketType::XmlChunk) && message.kind == XmlKind::Account)
        if (auto deposit = parseDeposit(message.xml))
            m_account.deposit = *deposit;
    if (message.type == idsType(IdsPacketType::Deposit))
        m_account.deposit = at<double>(message.body, 0);
    else if (message.type == idsType(IdsPacketType::ReportHeader))
        m_account.deposit = at<double>(message.body, 14);
    if (m_callbacks.log) {
        const QByteArray line = describeAnswer(message);
        if (!line.isEmpty())
            m_callbacks.log(line);
    }
    switch (static_cast<IdsPacketType>(message.type)) {
    case IdsPacketType::Price: {
        const Pending pending = std::exchange(m_pending, Pending::None);
        const uint8_t instrument = at<uint8_t>(message.body, 0);
        const float points = float(at<uint16_t>(message.body, 5));
        if (pending == Pending::Open) {
            m_client->SendPacket(idsType(IdsPacketType::AddPosition),
                                 IdsClient::positionRequestBody(instrument, kTradeLot, points, 0, 0));
            m_open.push_back(Position {instrument, int64_t(kTradeLot * kLotUnits + 0.5)});
        } else if (pending == Pending::Close && !m_open.empty()) {
            const Position last = m_open.back();
            m_open.pop_back();
            m_client->SendPacket(idsType(IdsPacketType::DelPosition),
                                 IdsClient::positionRequestBody(uint8_t(last.instrument), float(last.lot / kLotUnits),
                                                                points, 0, 0));
        }
        break;
    }
    case IdsPacketType::ErrorText:
        // A refused deal leaves no position behind.
        if (at<uint8_t>(message.body, 0) == idsType(IdsPacketType::AddPosition) && !m_open.empty())
            m_open.pop_back();
        break;
    default:
        break;
    }
}

} // namespace standin
