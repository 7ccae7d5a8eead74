// The groups of the main window's highlight manager as properties for QML: each property is true
// while the group of the same name is to be shown highlighted now. The tables view publishes it as
// "highlightModel".
#pragma once

#include <QObject>
#include <QPointer>

namespace MainGui {

class HighlightManager;

class HighlightModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool SupportGroup READ SupportGroup NOTIFY StateChanged)
    Q_PROPERTY(bool TableGroup READ TableGroup NOTIFY StateChanged)
    Q_PROPERTY(bool LSGroup READ LSGroup NOTIFY StateChanged)
    Q_PROPERTY(bool NewsHeaderGroup READ NewsHeaderGroup NOTIFY StateChanged)
    Q_PROPERTY(bool NewsGroup READ NewsGroup NOTIFY StateChanged)
    Q_PROPERTY(bool NewsTabGroup READ NewsTabGroup NOTIFY StateChanged)
    Q_PROPERTY(bool LS1Group READ LS1Group NOTIFY StateChanged)
    Q_PROPERTY(bool GraphGroup READ GraphGroup NOTIFY StateChanged)
    Q_PROPERTY(bool AnalyticsGroup READ AnalyticsGroup NOTIFY StateChanged)
    Q_PROPERTY(bool GroupTableButtons READ GroupTableButtons NOTIFY StateChanged)
    Q_PROPERTY(bool SelectIndicatorButton READ SelectIndicatorButton NOTIFY StateChanged)
    Q_PROPERTY(bool DealButton READ DealButton NOTIFY StateChanged)
    Q_PROPERTY(bool ChangeButton READ ChangeButton NOTIFY StateChanged)
public:
    // Without a manager every property reads false.
    explicit HighlightModel(HighlightManager* manager, QObject* parent = nullptr);

    bool SupportGroup() const { return Is("SupportGroup"); }
    bool TableGroup() const { return Is("TableGroup"); }
    bool LSGroup() const { return Is("LSGroup"); }
    bool NewsHeaderGroup() const { return Is("NewsHeaderGroup"); }
    bool NewsGroup() const { return Is("NewsGroup"); }
    bool NewsTabGroup() const { return Is("NewsTabGroup"); }
    bool LS1Group() const { return Is("LS1Group"); }
    bool GraphGroup() const { return Is("GraphGroup"); }
    bool AnalyticsGroup() const { return Is("AnalyticsGroup"); }
    bool GroupTableButtons() const { return Is("GroupTableButtons"); }
    bool SelectIndicatorButton() const { return Is("SelectIndicatorButton"); }
    bool DealButton() const { return Is("DealButton"); }
    bool ChangeButton() const { return Is("ChangeButton"); }

signals:
    void StateChanged();

public slots:
    void OnStateChanged();

private:
    bool Is(const char* group) const;

    QPointer<HighlightManager> m_manager;
};

} // namespace MainGui
