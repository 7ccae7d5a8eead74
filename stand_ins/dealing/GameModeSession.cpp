/*
 * Runs one game-server session over an IdsClient connection and keeps the game account's deposit,
 * instruments, open positions and last report. Start connects, authorizes and watches the socket;
 * ReadAnswers drains each arrived message into Handle, which before LoginEnd only gathers the
 * account and instrument XML and then reports loggedIn. A trade takes two round trips: Open, Close
 * or CloseLast queue a price request in m_asked, Priced sends the add or delete packet, records it
 * in m_sent and updates m_open at once, and a Position answer confirms the oldest sent deal of
 * that instrument while an ErrorText answer undoes it. Report lines collect between the header and
 * the end packet. Closed drops every pending request and reports the lost connection.
 */
#include "GameModeSession.h"

#include "tools/idsclient/IdsClient.h"

#include "common_data/ids/IdsPacketTypes.h"

#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace standin {

namespace {

// Every opened trade is this size; in answer units it becomes int64(0.1f * 10000 + 0.5) = 1000.
constexpr float kTradeLot = 0.1f;
// Lots travel as lots in the requests and as lots x 10000 in the answers.
constexpr double kLotUnits = 10000.0;

// Copies the bytes with memcpy, so unaligned offsets work; a negative offset or one whose T would
// run past the body gives a zero-initialised T instead, e.g. a double read at 0 of a 4-byte body
// is 0.
template <typename T>
T at(const QByteArray& body, int offset)
{
    T value {};
    if (offset >= 0 && offset + int(sizeof(T)) <= body.size())
        std::memcpy(&value, body.constData() + offset, sizeof(T));
    return value;
}

// Up to 10 significant digits in the shortest form, for the request log only.
QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 10);
}

// UTF-16LE units from the offset up to a 0 unit or the end of the body.
QString textAt(const QByteArray& body, int offset)
{
    // Needs two whole bytes per unit, so an odd last byte is dropped; a negative offset gives
    // empty text.
    QString text;
    for (int at = offset; at >= 0 && at + 1 < body.size(); at += 2) {
        const auto unit = char16_t(uint8_t(body[at]) | (uint8_t(body[at + 1]) << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// Two fixed decimals, e.g. 12.5 gives "12.50".
QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// Up to six significant digits without trailing zeros, e.g. 0.1 gives "0.1".
QString lots(double value)
{
    return QString::number(value, 'g', 6);
}

// The name of a pair of currencies as the list names it, else "EUR/USD".
QString pairName(const QString& base, const QString& quote, const std::vector<GameInstrument>& instruments)
{
    // The first matching entry wins; with no match the currencies are joined with a slash, e.g.
    // "GBP" and "JPY" give "GBP/JPY".
    for (const GameInstrument& instrument : instruments)
        if (instrument.baseCurrency == base && instrument.quoteCurrency == quote)
            return instrument.Name();
    return base + QLatin1Char('/') + quote;
}

} // namespace

QString GameInstrument::Name() const
{
    // A non-empty alias always takes precedence over the currency pair.
    return alias.isEmpty() ? baseCurrency + QLatin1Char('/') + quoteCurrency : alias;
}

// Counts how often the divider divides by ten while still at least 10: 10000 gives 4, 250 gives 2,
// 1 or less gives 0.
int GameInstrument::Decimals() const
{
    int decimals = 0;
    for (int rest = divider; rest >= 10; rest /= 10)
        ++decimals;
    return decimals;
}

// Only InstrItem start elements count. The id must parse and lie in 0..255 because it travels as
// one byte; items outside that are skipped. Currencies are cut to three characters, and a missing
// or non-positive Divider keeps GameInstrument's default. On malformed XML the reader reports
// atEnd, so the items read so far are returned.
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
        const int divider = a.value(QLatin1String("Divider")).toInt(&ok);
        if (ok && divider > 0)
            instrument.divider = divider;
        instruments.push_back(instrument);
    }
    return instruments;
}

// Takes the Deposit attribute of whichever element carries a numeric one first; non-numeric values
// are passed over, and nullopt lets callers keep the deposit they had.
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

// The first LoginName attribute is returned even when empty; none at all gives an empty string.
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

// Builds one log line starting with the numeric packet type, reading the fields at the offsets of
// each packet kind; the position lot is stored x 10000 and shown in lots. Kinds not listed fall
// back to IdsClient::describe.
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
        // Here only the 85 fixed bytes of a line must fit; the step skips the line's text by its
        // length byte.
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

// Stops at the first line whose text would run past the body. Kind 1 marks a balance row: its
// value at 13 is kept as stored, without the 10000 scale, and no instrument fields are read. For
// deals the currencies are three Latin-1 bytes with NULs removed, an empty base leaves the
// instrument unnamed, and the decimals byte minus 2 is clamped to 0..8, e.g. 6 gives 4 and 1 gives
// 0.
std::vector<ReportRow> parseReportLines(const QByteArray& body, const std::vector<GameInstrument>& instruments)
{
    // Offsets in a line: kind 0, date 1, operation 9, lot 13, base 21, quote 24, price 27,
    // decimals + 2 at 35, commission 52, amount 60, deposit after the booking 68, text length 84
    // (bytes of the text and its 0 unit), text 85.
    std::vector<ReportRow> rows;
    for (int offset = 4; offset + 85 <= body.size();) {
        const int textBytes = at<uint8_t>(body, offset + 84);
        if (offset + 85 + textBytes > body.size())
            break;
        ReportRow row;
        row.balance = at<uint8_t>(body, offset) == 1;
        const QByteArray text = body.mid(offset + 85, textBytes);
        row.deal = textAt(text, 0);
        row.deposit = at<double>(body, offset + 68);
        if (row.balance) {
            row.lots = at<double>(body, offset + 13);
        } else {
            const QString base = QString::fromLatin1(body.mid(offset + 21, 3)).remove(QChar(0));
            const QString quote = QString::fromLatin1(body.mid(offset + 24, 3)).remove(QChar(0));
            row.instrument = base.isEmpty() ? QString() : pairName(base, quote, instruments);
            row.lots = at<double>(body, offset + 13) / kLotUnits;
            row.price = at<double>(body, offset + 27);
            row.decimals = std::clamp(int(at<uint8_t>(body, offset + 35)) - 2, 0, 8);
            row.profit = at<double>(body, offset + 60);
            row.commission = at<double>(body, offset + 52);
        }
        rows.push_back(row);
        offset += 85 + textBytes;
    }
    return rows;
}

// Only builds the client with the scrambler key; nothing connects until Start.
GameModeSession::GameModeSession(const Packet::ScramblerKey& key, Callbacks callbacks)
    : m_callbacks(std::move(callbacks)), m_client(std::make_unique<IdsClient::Client>(key))
{
}

// The notifier goes first so it never watches a descriptor that is already closed; unlike Closed,
// no connectionChanged call is made here.
GameModeSession::~GameModeSession()
{
    m_notifier.reset();
    m_client->Close();
}

// Stop first ends any earlier connection, which reports false before the new one. A port outside
// 1..65535 fails without connecting. connectionChanged(true) fires before authorization, and a
// failed Authorize goes through Closed so listeners see false again. Success means only that the
// request went out: the login completes later, when Handle sees LoginEnd.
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

// Returns early when not connected, so Closed and its false notice do not run twice.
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

// Clearing the asked, sent and open lists keeps answers of a later connection from matching
// requests of this one. The account data and the last report stay.
void GameModeSession::Closed()
{
    m_notifier.reset();
    m_client->Close();
    m_loggedIn = false;
    m_asked.clear();
    m_sent.clear();
    m_open.clear();
    if (m_callbacks.connectionChanged)
        m_callbacks.connectionChanged(false);
}

// Matches either the display name or a "BASE/QUOTE" text against the currencies; the loop does not
// stop, so the last matching instrument wins, e.g. "EUR/USD" finds an instrument with alias
// "EUR/USD" or with base EUR and quote USD.
const GameInstrument* GameModeSession::Named(const QString& name) const
{
    const QStringList pair = name.split(QLatin1Char('/'));
    const GameInstrument* named = nullptr;
    for (const GameInstrument& instrument : m_account.instruments)
        if (instrument.Name() == name
            || (pair.size() == 2 && instrument.baseCurrency == pair[0] && instrument.quoteCurrency == pair[1]))
            named = &instrument;
    return named;
}

// The lot is a placeholder until Priced fills it in. The entry comes out again when the request
// cannot be sent, so m_asked holds only requests that went out.
bool GameModeSession::AskPrice(Pending kind, int instrument)
{
    m_asked.push_back({kind, {instrument, 0}});
    if (m_client->GetPrice(uint8_t(instrument)))
        return true;
    m_asked.pop_back();
    return false;
}

// Answers carry only the instrument, so requests are matched first in, first out per instrument.
std::deque<GameModeSession::Request>::iterator GameModeSession::Oldest(std::deque<Request>& requests, int instrument)
{
    return std::find_if(requests.begin(), requests.end(),
                        [instrument](const Request& request) { return request.position.instrument == instrument; });
}

// Fails before login, with no instrument list, or when the name matches none. Success only means a
// price was asked; the trade itself goes out in Priced.
bool GameModeSession::Open(const QString& name)
{
    if (!m_loggedIn || m_account.instruments.empty())
        return false;
    const GameInstrument* chosen = nullptr;
    if (name.isEmpty()) {
        // EUR/USD when the server lists it, else the first instrument.
        chosen = &m_account.instruments.front();
        for (const GameInstrument& instrument : m_account.instruments)
            if (instrument.baseCurrency == QLatin1String("EUR") && instrument.quoteCurrency == QLatin1String("USD"))
                chosen = &instrument;
    } else {
        chosen = Named(name);
    }
    return chosen && AskPrice(Pending::Open, chosen->id);
}

const GameInstrument* GameModeSession::Instrument(int id) const
{
    for (const GameInstrument& instrument : m_account.instruments)
        if (instrument.id == id)
            return &instrument;
    return nullptr;
}

// Keeps m_open's order, so the last traded position comes last; an unknown id is named "instrument
// N", and 1000 units give 0.1 lot.
std::vector<GameModeSession::OpenPosition> GameModeSession::Positions() const
{
    std::vector<OpenPosition> positions;
    for (const Position& position : m_open) {
        const GameInstrument* instrument = Instrument(position.instrument);
        positions.push_back({instrument ? instrument->Name() : QStringLiteral("instrument %1").arg(position.instrument),
                             double(position.lot) / kLotUnits});
    }
    return positions;
}

// Priced and Refused move each traded or restored position to the back, so back() is the one
// traded last.
bool GameModeSession::CloseLast()
{
    if (!m_loggedIn || m_open.empty())
        return false;
    return AskPrice(Pending::Close, m_open.back().instrument);
}

// Fails unless an open position of the named instrument exists.
bool GameModeSession::Close(const QString& name)
{
    const GameInstrument* instrument = m_loggedIn ? Named(name) : nullptr;
    if (!instrument
        || std::none_of(m_open.begin(), m_open.end(), [instrument](const Position& p) { return p.instrument == instrument->id; }))
        return false;
    return AskPrice(Pending::Close, instrument->id);
}

bool GameModeSession::AskReport()
{
    // Every line from the first day of the date count to far ahead.
    return m_loggedIn && m_client->Report(3, 0, 1e6);
}

// "game" plus a zero-padded draw below 100000000, e.g. 42 gives "game00000042"; nothing checks
// that the name is unused.
QString GameModeSession::GenerateLogin()
{
    return QStringLiteral("game%1").arg(QRandomGenerator::system()->bounded(100000000u), 8, 10, QLatin1Char('0'));
}

// Reads once, then handles every complete message queued; the IsConnected check stops the loop
// when a callback closed the session. Closed runs only when the read brought nothing and the peer
// closed, so messages that arrived before the close are still handled.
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

// Before LoginEnd every message except the account XML, the instrument XML and LoginEnd is dropped
// without logging.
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
    // The deposit follows account XML, Deposit packets and the deposit at 14 of a report header,
    // whichever came last.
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
    case IdsPacketType::ReportHeader:
        m_reportArriving.clear();
        m_reportDeposit = at<double>(message.body, 14);
        break;
    case IdsPacketType::ReportLines: {
        const std::vector<ReportRow> rows = parseReportLines(message.body, m_account.instruments);
        m_reportArriving.insert(m_reportArriving.end(), rows.begin(), rows.end());
        break;
    }
    case IdsPacketType::ReportEnd:
        // Hands the collected rows over and empties the buffer; lines arriving without a header
        // still join it.
        m_report = std::exchange(m_reportArriving, {});
        ++m_reportCount;
        break;
    default:
        break;
    }
    // The words come after the report is stored and before the sent deal is erased: ReportEnd then
    // counts the finished report, and a Position answer still finds its sent deal to say opened or
    // closed.
    if (m_callbacks.said) {
        const QString words = Words(message);
        if (!words.isEmpty())
            m_callbacks.said(words);
    }
    switch (static_cast<IdsPacketType>(message.type)) {
    case IdsPacketType::Price:
        Priced(at<uint8_t>(message.body, 0), float(at<uint16_t>(message.body, 5)));
        break;
    case IdsPacketType::ErrorText:
        Refused(at<uint8_t>(message.body, 0));
        break;
    case IdsPacketType::Position:
        // The deal of that instrument sent first is confirmed.
        if (const auto sent = Oldest(m_sent, at<uint8_t>(message.body, 4)); sent != m_sent.end())
            m_sent.erase(sent);
        break;
    default:
        break;
    }
}

void GameModeSession::Priced(int instrument, float points)
{
    const auto asked = Oldest(m_asked, instrument);
    if (asked == m_asked.end())
        return;
    const Pending kind = asked->kind;
    m_asked.erase(asked);
    const auto held = std::find_if(m_open.begin(), m_open.end(), [instrument](const Position& p) { return p.instrument == instrument; });
    if (kind == Pending::Open) {
        m_client->SendPacket(idsType(IdsPacketType::AddPosition),
                             IdsClient::positionRequestBody(uint8_t(instrument), kTradeLot, points, 0, 0));
        // The server keeps one position per instrument: a second trade adds to it.
        const Position deal {instrument, int64_t(kTradeLot * kLotUnits + 0.5)};
        Position position = deal;
        if (held != m_open.end()) {
            position.lot += held->lot;
            m_open.erase(held);
        }
        // The position traded last is the one "Close Position" closes.
        m_open.push_back(position);
        m_sent.push_back({Pending::Open, deal});
    } else if (kind == Pending::Close) {
        if (held == m_open.end()) {
            // Closed by an earlier request meanwhile.
            if (m_callbacks.said) {
                const GameInstrument* item = Instrument(instrument);
                m_callbacks.said(QStringLiteral("Close Position: no open position of %1")
                                     .arg(item ? item->Name() : QStringLiteral("instrument %1").arg(instrument)));
            }
            return;
        }
        // The whole position of the instrument closes.
        const Position position = *held;
        m_open.erase(held);
        m_client->SendPacket(idsType(IdsPacketType::DelPosition),
                             IdsClient::positionRequestBody(uint8_t(position.instrument), float(position.lot / kLotUnits),
                                                            points, 0, 0));
        m_sent.push_back({Pending::Close, position});
    }
}

// The failed request is taken as the first sent one of its kind, whatever its instrument. A
// refused open subtracts its lot, e.g. held 2000 less 1000 leaves 1000, and removes the position
// at zero or below.
void GameModeSession::Refused(uint8_t requestType)
{
    const Pending kind = requestType == idsType(IdsPacketType::AddPosition) ? Pending::Open
        : requestType == idsType(IdsPacketType::DelPosition)                ? Pending::Close
                                                                            : Pending::None;
    const auto sent = std::find_if(m_sent.begin(), m_sent.end(), [kind](const Request& r) { return r.kind == kind; });
    if (kind == Pending::None || sent == m_sent.end())
        return;
    const Position deal = sent->position;
    m_sent.erase(sent);
    const auto held = std::find_if(m_open.begin(), m_open.end(), [&deal](const Position& p) { return p.instrument == deal.instrument; });
    if (kind == Pending::Open) {
        // A refused trade leaves no position behind.
        if (held != m_open.end()) {
            held->lot -= deal.lot;
            if (held->lot <= 0)
                m_open.erase(held);
        }
    } else if (held != m_open.end()) {
        // A refused close leaves the position open, with what a trade meanwhile added.
        held->lot += deal.lot;
    } else {
        // A close refused after a later trade adds the closed lot back, e.g. closing 2000 then
        // opening 1000 gives 3000; with nothing held the closed position returns whole at the
        // back.
        m_open.push_back(deal);
    }
}

// Types with no words give an empty text, which Handle does not pass on.
QString GameModeSession::Words(const IdsClient::Message& message) const
{
    switch (static_cast<IdsPacketType>(message.type)) {
    case IdsPacketType::Position: {
        // The deal record: instrument at 4, lot x 10000 at 5, price in points at 13, realised
        // profit at 60.
        const int id = at<uint8_t>(message.body, 4);
        const GameInstrument* instrument = Instrument(id);
        const QString name = instrument ? instrument->Name() : QStringLiteral("instrument %1").arg(id);
        // An unknown instrument is priced as if its divider were 10000 with 4 decimals, e.g. 13000
        // points give "1.3000".
        const int divider = instrument ? instrument->divider : 10000;
        const int decimals = instrument ? instrument->Decimals() : 4;
        const QString price = QString::number(double(at<int32_t>(message.body, 13)) / divider, 'f', decimals);
        // Finds the same first sent deal of the instrument that Handle erases right after, so the
        // lot said is the one requested; without one the record's own lot is shown as a change.
        const auto sent = std::find_if(m_sent.begin(), m_sent.end(), [id](const Request& r) { return r.position.instrument == id; });
        const double sentLots = sent != m_sent.end() ? double(sent->position.lot) / kLotUnits : 0;
        switch (sent != m_sent.end() ? sent->kind : Pending::None) {
        case Pending::Open:
            return QStringLiteral("Position opened: %1 %2 lot at %3").arg(name, lots(sentLots), price);
        case Pending::Close:
            return QStringLiteral("Position closed: %1 %2 lot at %3, profit %4")
                .arg(name, lots(sentLots), price, money(at<double>(message.body, 60)));
        case Pending::None:
            break;
        }
        return QStringLiteral("Position changed: %1 %2 lot at %3")
            .arg(name, lots(double(at<int64_t>(message.body, 5)) / kLotUnits), price);
    }
    case IdsPacketType::ErrorText:
        // The refusal text starts at byte 3 of the body, the server message text at byte 10.
        return QStringLiteral("Refused: %1").arg(textAt(message.body, 3));
    case IdsPacketType::MessageText:
        return QStringLiteral("Message of the game server: %1").arg(textAt(message.body, 10));
    case IdsPacketType::ReportEnd: {
        const int rows = int(m_report.size());
        // Singular for exactly one row: "Report received: 1 line, deposit 100.00".
        return QStringLiteral("Report received: %1 %2, deposit %3")
            .arg(rows)
            .arg(rows == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
            .arg(money(m_reportDeposit));
    }
    default:
        return {};
    }
}

} // namespace standin
