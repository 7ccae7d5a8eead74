#include "quorvex/windows/LinkHandler.h"

#include "common_data/platform/Links.h"

#include <QRegularExpression>
#include <QUrl>

#include <cstdint>

namespace MessageStorageModule {

namespace {
const QLatin1String OPEN_LIST("open-message-list-window");
const QLatin1String SWITCH_COMMAND("command://SwitchLevel");
const QLatin1String SWITCH_WORD("SwitchLevel");
} // namespace

int LinkHandler::SwitchLevelOf(const QString& address, bool* isCommand)
{
    QString text = address;
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    const bool command = text.contains(SWITCH_COMMAND, Qt::CaseInsensitive);
    if (isCommand)
        *isCommand = command;
    if (!command)
        return -1;
    const int at = text.indexOf(SWITCH_WORD, 0, Qt::CaseInsensitive);
    QString rest = text.mid(at + SWITCH_WORD.size());
    // A browser may end the address with a slash.
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    if (rest.isEmpty() || rest.size() > 9)
        return -1;
    for (const QChar c : rest) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return rest.toInt();
}

bool LinkHandler::OnLinkClicked(const QUrl& url)
{
    if (url.isValid())
        return OnLinkClicked(QUrl::fromPercentEncoding(url.toEncoded()));
    // "command://SwitchLevel 3" is no valid URL (a blank in the host), so it reaches us as an
    // invalid one that keeps only its source text in the error; an invalid address is opened by
    // nothing, so only the commands are looked for in it.
    static const QRegularExpression source(QStringLiteral("source was \"(.*)\"; scheme"));
    const QRegularExpressionMatch match = source.match(url.errorString());
    if (!match.hasMatch())
        return false;
    QString text = match.captured(1);
    if (!text.contains(QLatin1String("://")) && !url.scheme().isEmpty())
        text = url.scheme() + QLatin1String("://") + text;
    if (!text.contains(OPEN_LIST, Qt::CaseInsensitive) && !text.contains(SWITCH_WORD, Qt::CaseInsensitive))
        return false;
    return OnLinkClicked(text);
}

bool LinkHandler::OnLinkClicked(const QString& address)
{
    if (address.contains(OPEN_LIST, Qt::CaseInsensitive)) {
        m_host.CloseMessagePopup();
        return m_host.OpenMessageListWindow() != 0;
    }
    bool isCommand = false;
    const int level = SwitchLevelOf(address, &isCommand);
    if (isCommand) {
        if (level < 0 || level == m_host.CurrentLevel())
            return false;
        m_host.RequestLevel(level);
        return true;
    }
    // Only http, https and mailto reach the desktop.
    return Common::openLink(address);
}

} // namespace MessageStorageModule
