/*
 * ConnectionStateModel maps each server key to its state, substate and text; every record
 * overwrites its key's entry. A hidden-key list, set from level properties, excludes servers, and
 * the overall state, title, icon and description are recomputed from the map on every call.
 * ProgressModel unpacks a progress record into notifying properties. fieldText reads the UTF-16
 * texts of both records without assuming they are aligned.
 */
#include "brisolt/window/StatusBarModels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Gui {

QString fieldText(const void* field, size_t units)
{
    // A packed record may place the field at any address: read unit by unit.
    const auto* bytes = static_cast<const char*>(field);
    QString text;
    for (size_t i = 0; i < units; ++i) {
        char16_t unit = 0;
        // memcpy avoids a misaligned char16_t read and takes the host's byte order. Example: units
        // 4 over "ab", a zero unit, "x" gives "ab".
        std::memcpy(&unit, bytes + 2 * i, sizeof(unit));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

ConnectionStateModel::ConnectionStateModel(TextSource text, LevelProperty levelProperty)
    : m_text(std::move(text)), m_levelProperty(std::move(levelProperty))
{
    // Without a text source, a key is shown as itself.
    auto tr = [this](const char* key) { return m_text ? m_text(key) : QString::fromLatin1(key); };
    // Seeds every key from dealer to news with state 0 and substate 0, so before any record the
    // overall state of the servers that count is NOT_CONNECTED.
    for (int key = bus::SERVER_DEALER; key <= bus::SERVER_NEWS; ++key)
        m_servers[key] = Server {};
    m_titles = {{NOT_CONNECTED, tr("ma0274")}, {PARTIALLY_CONNECTED, tr("ma0275")}, {CONNECTED, tr("ma0276")}};
    m_icons = {{NOT_CONNECTED, QStringLiteral(":/no_connect.png")},
               {PARTIALLY_CONNECTED, QStringLiteral(":/ml_connect.png")},
               {CONNECTED, QStringLiteral(":/connect.png")}};
    m_names = {{bus::SERVER_DEALER, tr("ma0286")},
               {bus::SERVER_REAL_TIME, tr("ma0278")},
               {bus::SERVER_HISTORY, tr("ma0277")},
               {bus::SERVER_NEWS, tr("ma0287")}};
    m_unknown = tr("Main0063");
    m_disconnected = tr("ma0280");
    m_inactive = tr("ma0281");
    m_connected = tr("ma0290");
    UpdateVisibility();
}

bool ConnectionStateModel::Update(const bus::ConnectionStateRecord& record)
{
    // operator[] adds an unseen key, which the description then names with m_unknown.
    Server& server = m_servers[record.server];
    server.state = record.state;
    server.subState = record.subState;
    server.text = fieldText(reinterpret_cast<const char*>(&record) + offsetof(bus::ConnectionStateRecord, text),
                            bus::CONNECTION_TEXT_UNITS);
    return true;
}

void ConnectionStateModel::UpdateVisibility()
{
    // Without a property callback both tests are false, so the news and dealer servers are hidden.
    auto on = [this](int id) { return m_levelProperty && m_levelProperty(id); };
    SetShown(bus::SERVER_NEWS, on(0));
    SetShown(bus::SERVER_DEALER, on(2));
}

bool ConnectionStateModel::IsHidden(int key) const
{
    return std::find(m_hidden.begin(), m_hidden.end(), key) != m_hidden.end();
}

void ConnectionStateModel::SetShown(int key, bool shown)
{
    // Erase-remove drops every copy of the key; push_back only when absent, so the list holds no
    // duplicates.
    if (shown)
        m_hidden.erase(std::remove(m_hidden.begin(), m_hidden.end(), key), m_hidden.end());
    else if (!IsHidden(key))
        m_hidden.push_back(key);
}

int ConnectionStateModel::GetOverallState() const
{
    bool someDown = false;
    // Only servers that count and have state 0 matter. Substate 0 ends the scan as NOT_CONNECTED,
    // any other substate marks the result partial, and other states count as connected. Example:
    // one server in state 1 and one in state 0 with substate 2 give PARTIALLY_CONNECTED; all
    // servers hidden give CONNECTED.
    for (const auto& [key, server] : m_servers) {
        if (IsHidden(key) || server.state != 0)
            continue;
        if (server.subState == 0)
            return NOT_CONNECTED;
        someDown = true;
    }
    return someDown ? PARTIALLY_CONNECTED : CONNECTED;
}

QString ConnectionStateModel::GetTitle() const
{
    const auto it = m_titles.find(GetOverallState());
    return it == m_titles.end() ? QString() : it->second;
}

QString ConnectionStateModel::GetIconSource() const
{
    const auto it = m_icons.find(GetOverallState());
    return it == m_icons.end() ? QString() : it->second;
}

QString ConnectionStateModel::StateText(const Server& server) const
{
    // Example: state 1 with text "Srv" yields "Srv " followed by the connected word; unlisted
    // states show the text alone.
    switch (server.state) {
    case 0:
        return m_disconnected;
    case 1:
    case 2:
        return server.text + QLatin1Char(' ') + m_connected;
    case 3:
        return m_inactive;
    default:
        return server.text;
    }
}

QString ConnectionStateModel::GetDescription() const
{
    QStringList lines;
    // The std::map gives the lines in key order, joined with a blank line between them.
    for (const auto& [key, server] : m_servers) {
        if (IsHidden(key))
            continue;
        const auto name = m_names.find(key);
        lines << (name == m_names.end() ? m_unknown : name->second) + QStringLiteral(": ") + StateText(server);
    }
    return lines.join(QStringLiteral("\r\n\r\n"));
}

void ProgressModel::Apply(const bus::ProgressRecord& record)
{
    int32_t percent = 0;
    // Copied byte by byte for the same alignment reason as fieldText; the label's unit count comes
    // from the array's size.
    std::memcpy(&percent, reinterpret_cast<const char*>(&record) + offsetof(bus::ProgressRecord, percent), sizeof(percent));
    setCurrentPercent(percent);
    setLabel(fieldText(reinterpret_cast<const char*>(&record) + offsetof(bus::ProgressRecord, label),
                       sizeof(bus::ProgressRecord::label) / sizeof(char16_t)));
    // Any nonzero value means empty. The total keeps its default of 100.
    setEmpty(record.empty != 0);
}

void ProgressModel::setCurrentPercent(int value)
{
    // Each setter emits only on a real change.
    if (value == m_currentPercent)
        return;
    m_currentPercent = value;
    emit currentPercentChanged();
}

void ProgressModel::setTotalPercent(int value)
{
    if (value == m_totalPercent)
        return;
    m_totalPercent = value;
    emit totalPercentChanged();
}

void ProgressModel::setEmpty(bool value)
{
    if (value == m_empty)
        return;
    m_empty = value;
    emit emptyChanged();
}

void ProgressModel::setLabel(const QString& value)
{
    if (value == m_label)
        return;
    m_label = value;
    emit labelChanged();
}

} // namespace Gui
