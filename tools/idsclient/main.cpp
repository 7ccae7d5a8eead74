// idsclient: plays the terminal's side of the game-mode protocol against a running game server.
//
//   idsclient --port 5000 [--host 127.0.0.1] [--settings Tamveld.cfg] [--login demo]
//             [--password demo] [--wait 700] [COMMAND ARGS...]...
//
// It logs in first (and prints the login answers up to 207), then runs each command in turn and
// prints what the server answers within the wait. Each answer is one line; XML documents are
// printed decoded. Commands:
//   price ID                      request 146
//   open ID LOT PRICE [TP [SL]]   request 174 (lot in lots, price in points, limits as money)
//   change ID LOT PRICE [TP [SL]] request 175
//   close ID LOT PRICE            request 176
//   limits ID LOT TP SL [MSGID]   XML deal-quote request, limits change (SubCode 3; LOT in lots x 10000)
//   deposit VALUE                 request 162
//   deposit-xml VALUE [MSGID]     XML deposit request (kind 12)
//   quotetype WORD TYPE RANGE     request 186
//   report ID FROM TO [O20 O21]   request 200 (dates as OLE dates)
// The scrambler key is the "ScramblerKey" value of the module's settings document (--settings),
// or the default key.
//
// Load mode: idsclient --port 5000 --load CONNECTIONS [--requests N] [--window W] [--drop PERCENT]
//                      [--seed S] [--server-pid PID]
// logs in CONNECTIONS connections (logins "load0" ...), sends N requests with fixed answers (186
// and 200, at most W in flight per connection), drops PERCENT of the connections at random points
// (half of them in the middle of a request), and checks that every request of a connection that
// stayed open got its answers in order. With --server-pid it compares the server's memory and
// descriptors at the end with their level after the warm-up. Prints one line; exit 0 when passed.
#include "IdsClient.h"
#include "LoadRun.h"

#include "common_data/settings/XercesInit.h"
#include "common_data/ids/IdsPacketTypes.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

void print(const std::vector<IdsClient::Message>& messages)
{
    for (const auto& message : messages)
        out() << IdsClient::describe(message) << Qt::endl;
}

int usage(const QString& problem)
{
    QTextStream(stderr) << "idsclient: " << problem << Qt::endl
                        << "usage: idsclient --port PORT [--host HOST] [--settings FILE] [--login L] [--password P]"
                           " [--wait MS] [COMMAND ARGS...]..."
                        << Qt::endl;
    return 2;
}

// Arguments of one command: how many it takes at least and at most.
struct CommandShape {
    const char* name;
    int least;
    int most;
};
const CommandShape kCommands[] = {
    {"price", 1, 1}, {"open", 3, 5}, {"change", 3, 5}, {"close", 3, 3}, {"limits", 4, 5},
    {"deposit", 1, 1}, {"deposit-xml", 1, 2}, {"quotetype", 3, 3}, {"report", 3, 5},
};

// Whether argument i of the command must be a whole number (the others: any number; the value of
// deposit-xml goes out as written, so that a bad value can be sent on purpose).
bool integerArgument(const QString& name, int i)
{
    if (name == QLatin1String("price") || name == QLatin1String("open") || name == QLatin1String("change")
        || name == QLatin1String("close"))
        return i == 0;
    if (name == QLatin1String("limits"))
        return i == 0 || i == 4;
    if (name == QLatin1String("deposit-xml"))
        return i == 1;
    if (name == QLatin1String("quotetype"))
        return true;
    if (name == QLatin1String("report"))
        return i == 0 || i == 3 || i == 4;
    return false;
}

// Empty when every argument of the command is a number of its kind; otherwise what is wrong.
QString checkArguments(const QString& name, const QStringList& a)
{
    for (int i = 0; i < a.size(); ++i) {
        if (name == QLatin1String("deposit-xml") && i == 0)
            continue;
        bool ok = false;
        if (integerArgument(name, i))
            a[i].toInt(&ok);
        else
            a[i].toDouble(&ok);
        if (!ok)
            return QStringLiteral("%1: argument %2 (\"%3\") is not %4")
                .arg(name)
                .arg(i + 1)
                .arg(a[i], integerArgument(name, i) ? QStringLiteral("a whole number") : QStringLiteral("a number"));
    }
    return QString();
}

// A whole-number option value; false when it is not one.
bool optionNumber(const QString& value, qint64& out)
{
    bool ok = false;
    out = value.toLongLong(&ok);
    return ok;
}

const CommandShape* shapeOf(const QString& name)
{
    for (const auto& shape : kCommands)
        if (name == QLatin1String(shape.name))
            return &shape;
    return nullptr;
}

bool runCommand(IdsClient::Client& client, const QString& name, const QStringList& a)
{
    auto d = [&](int i, double fallback = 0) { return i < a.size() ? a[i].toDouble() : fallback; };
    auto n = [&](int i, int fallback = 0) { return i < a.size() ? a[i].toInt() : fallback; };
    if (name == QLatin1String("price"))
        return client.GetPrice(static_cast<uint8_t>(n(0)));
    if (name == QLatin1String("open") || name == QLatin1String("change") || name == QLatin1String("close")) {
        const uint8_t type = name == QLatin1String("open") ? 174 : name == QLatin1String("change") ? 175 : 176;
        return client.SendPacket(type, IdsClient::positionRequestBody(static_cast<uint8_t>(n(0)), float(d(1)),
                                                                      float(d(2)), d(3), d(4)));
    }
    if (name == QLatin1String("limits")) {
        const double tp = d(2);
        const double sl = d(3);
        const QString doc = IdsClient::requestDocument({
            {QStringLiteral("InstrumentId"), a[0]},
            {QStringLiteral("Lot"), a[1]},
            {QStringLiteral("Price"), QStringLiteral("0")},
            {QStringLiteral("IsSetTP"), tp > 0 ? QStringLiteral("true") : QStringLiteral("false")},
            {QStringLiteral("LimitTP"), a[2]},
            {QStringLiteral("IsSetSL"), sl > 0 ? QStringLiteral("true") : QStringLiteral("false")},
            {QStringLiteral("LimitSL"), a[3]},
            {QStringLiteral("Commission"), QStringLiteral("0")},
            {QStringLiteral("SubCode"), QStringLiteral("3")},
        });
        return client.SendXml(XmlKind::DealQuote, static_cast<uint32_t>(n(4, 1)), doc);
    }
    if (name == QLatin1String("deposit"))
        return client.ChangeDeposit(float(d(0)));
    if (name == QLatin1String("deposit-xml"))
        return client.SendXml(XmlKind::ChangeDemoDeposit, static_cast<uint32_t>(n(1, 1)),
                              IdsClient::requestDocument({{QStringLiteral("DepositValue"), a[0]}}));
    if (name == QLatin1String("quotetype"))
        return client.ChangeQuoteType(n(0), static_cast<int16_t>(n(1)), static_cast<int16_t>(n(2)));
    if (name == QLatin1String("report"))
        return client.Report(n(0), d(1), d(2), static_cast<uint8_t>(n(3)), static_cast<uint8_t>(n(4)));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Common::XercesInit xerces;
    QStringList args = app.arguments().mid(1);
    QString host = QStringLiteral("127.0.0.1");
    QString settings;
    QString login = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    int port = -1;
    int wait = 700;
    IdsClient::LoadOptions load;
    bool loadMode = false;
    while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (args.isEmpty())
            return usage(QStringLiteral("%1 needs a value").arg(option));
        const QString value = args.takeFirst();
        const bool numeric = option != QLatin1String("--host") && option != QLatin1String("--settings")
            && option != QLatin1String("--login") && option != QLatin1String("--password");
        qint64 number = 0;
        if (numeric && !optionNumber(value, number))
            return usage(QStringLiteral("%1 needs a whole number, not \"%2\"").arg(option, value));
        if (option == QLatin1String("--host"))
            host = value;
        else if (option == QLatin1String("--port"))
            port = value.toInt();
        else if (option == QLatin1String("--settings"))
            settings = value;
        else if (option == QLatin1String("--login"))
            login = value;
        else if (option == QLatin1String("--password"))
            password = value;
        else if (option == QLatin1String("--wait"))
            wait = value.toInt();
        else if (option == QLatin1String("--load")) {
            loadMode = true;
            load.connections = value.toInt();
        } else if (option == QLatin1String("--requests"))
            load.requests = value.toLongLong();
        else if (option == QLatin1String("--window"))
            load.window = value.toInt();
        else if (option == QLatin1String("--drop"))
            load.dropPercent = value.toInt();
        else if (option == QLatin1String("--seed"))
            load.seed = value.toUInt();
        else if (option == QLatin1String("--server-pid"))
            load.serverPid = value.toLongLong();
        else
            return usage(QStringLiteral("unknown option %1").arg(option));
    }
    if (port <= 0 || port > 65535)
        return usage(QStringLiteral("--port is required"));

    // Every command is checked before anything is sent.
    std::vector<std::pair<QString, QStringList>> commands;
    while (!args.isEmpty()) {
        const QString name = args.takeFirst();
        const CommandShape* shape = shapeOf(name);
        if (!shape)
            return usage(QStringLiteral("unknown command %1").arg(name));
        QStringList commandArgs;
        while (!args.isEmpty() && commandArgs.size() < shape->most && !shapeOf(args.front()))
            commandArgs.append(args.takeFirst());
        if (commandArgs.size() < shape->least)
            return usage(QStringLiteral("%1 needs %2 arguments").arg(name).arg(shape->least));
        const QString wrong = checkArguments(name, commandArgs);
        if (!wrong.isEmpty())
            return usage(wrong);
        commands.emplace_back(name, commandArgs);
    }

    QString keyError;
    const Packet::ScramblerKey key = settings.isEmpty() ? Packet::ScramblerKey::defaultKey()
                                                        : IdsClient::keyFromSettingsFile(settings, &keyError);
    if (!keyError.isEmpty())
        QTextStream(stderr) << "idsclient: " << keyError << Qt::endl;

    if (loadMode) {
        if (load.connections <= 0 || load.requests <= 0 || load.window <= 0)
            return usage(QStringLiteral("--load needs a positive number of connections, requests and window"));
        // One descriptor per connection: take what the hard limit allows.
        rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        load.host = host;
        load.port = port;
        const IdsClient::LoadResult result = IdsClient::runLoad(load, key);
        out() << IdsClient::describe(result) << Qt::endl;
        return result.Passed() ? 0 : 1;
    }

    IdsClient::Client client(key);
    if (!client.Connect(host, port)) {
        QTextStream(stderr) << "idsclient: cannot connect to " << host << ":" << port << Qt::endl;
        return 1;
    }
    out() << "> authorise " << login << Qt::endl;
    client.Authorize(login, password);
    const auto answers = client.ReadUntil(idsType(IdsPacketType::LoginEnd), 5000);
    print(answers);
    if (answers.empty() || answers.back().type != idsType(IdsPacketType::LoginEnd)) {
        QTextStream(stderr) << "idsclient: the login was not answered" << Qt::endl;
        return 1;
    }
    for (const auto& [name, commandArgs] : commands) {
        out() << "> " << name << ' ' << commandArgs.join(QLatin1Char(' ')) << Qt::endl;
        if (!runCommand(client, name, commandArgs)) {
            QTextStream(stderr) << "idsclient: sending " << name << " failed" << Qt::endl;
            return 1;
        }
        print(client.ReadFor(wait));
    }
    return 0;
}
