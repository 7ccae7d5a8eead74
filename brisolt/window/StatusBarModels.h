// The two models behind the status bar. ConnectionStateModel keeps the state of the terminal's
// servers as other modules report it (3578) and turns it into the indicator's title, icon and
// tool tip; which servers count depends on the trader level. ProgressModel carries one progress
// value (3593) and is bound straight into the bar's QML.
#pragma once

#include "common_data/StatusBarRecords.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace Gui {

class ConnectionStateModel {
public:
    // text: the translation of a text id; levelProperty: the main module's level property
    // (group 0, id) of the current level, off when missing.
    using TextSource = std::function<QString(const char* key)>;
    using LevelProperty = std::function<bool(int id)>;

    enum OverallState { NOT_CONNECTED = 0, PARTIALLY_CONNECTED = 1, CONNECTED = 2 };

    struct Server {
        int state = 0;
        int subState = 0;
        QString text;
    };

    ConnectionStateModel(TextSource text, LevelProperty levelProperty);

    // Stores the record's server; a new key adds a server. The text is read up to its zero unit.
    bool Update(const bus::ConnectionStateRecord& record);
    // The news server counts while property 0 is on, the dealer server while property 2 is on.
    void UpdateVisibility();
    int GetOverallState() const;
    QString GetTitle() const;
    QString GetIconSource() const;
    QString GetDescription() const;
    bool IsHidden(int key) const;
    void SetShown(int key, bool shown);
    const std::map<int, Server>& Servers() const { return m_servers; }

private:
    QString StateText(const Server& server) const;

    std::map<int, Server> m_servers;
    std::map<int, QString> m_titles;
    std::map<int, QString> m_icons;
    std::map<int, QString> m_names;
    std::vector<int> m_hidden;
    TextSource m_text;
    LevelProperty m_levelProperty;
    QString m_unknown;
    QString m_disconnected;
    QString m_inactive;
    QString m_connected;
};

class ProgressModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int currentPercent READ currentPercent WRITE setCurrentPercent NOTIFY currentPercentChanged)
    Q_PROPERTY(int totalPercent READ totalPercent WRITE setTotalPercent NOTIFY totalPercentChanged)
    Q_PROPERTY(bool empty READ empty WRITE setEmpty NOTIFY emptyChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
public:
    explicit ProgressModel(QObject* parent = nullptr) : QObject(parent) {}

    int currentPercent() const { return m_currentPercent; }
    int totalPercent() const { return m_totalPercent; }
    bool empty() const { return m_empty; }
    QString label() const { return m_label; }

    // Percent, label and empty flag of a 3593 record, in that order; the total stays.
    void Apply(const bus::ProgressRecord& record);

signals:
    void currentPercentChanged();
    void totalPercentChanged();
    void labelChanged();
    void emptyChanged();

public slots:
    void setCurrentPercent(int value);
    void setTotalPercent(int value);
    void setEmpty(bool value);
    void setLabel(const QString& value);

private:
    int m_currentPercent = 0;
    int m_totalPercent = 100;
    bool m_empty = true;
    QString m_label;
};

// A UTF-16 field read up to its first zero unit, never past its end.
QString fieldText(const void* field, size_t units);

} // namespace Gui
