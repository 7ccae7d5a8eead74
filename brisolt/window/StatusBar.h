// The main window's status bar: a thin native bar (Gui::MainWindowStatusBar) holding one QML view
// (Gui::QmlStatusBar, "qrc:/MainWindowStatusBar.qml"). Left to right the view shows the help
// link, the tips switch, the server time, the local time or a progress bar, the servers'
// connection state and the message indicator.
//
// 3578 reaches SetConnectionState, 3593 SetProgress (through window/WindowStatus.h). Level changes
// re-apply which servers count and hide the tips switch at level 5. The bar exists from the
// window's construction; the window installs it only while a user is logged in.
#pragma once

#include "brisolt/window/StatusBarModels.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include <QDateTime>
#include <QSemaphore>
#include <QStatusBar>

#include <functional>
#include <memory>
#include <utility>

namespace brisolt {
class WindowHost;
}
class QQuickItem;

namespace Gui {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent) : QStatusBar(parent) {}
};

class QmlStatusBar : public BaseForm {
    Q_OBJECT
    Q_PROPERTY(HintStatus hintStatus READ hintStatus WRITE setHintStatus NOTIFY hintStatusChanged)
    Q_PROPERTY(QString serverDate READ serverDate WRITE setServerDate NOTIFY serverDateChanged)
    Q_PROPERTY(QString serverTime READ serverTime WRITE setServerTime NOTIFY serverTimeChanged)
    Q_PROPERTY(QString localDate READ localDate WRITE setLocalDate NOTIFY localDateChanged)
    Q_PROPERTY(QString localTime READ localTime WRITE setLocalTime NOTIFY localTimeChanged)
    Q_PROPERTY(QString statusDescription READ statusDescription WRITE setStatusDescription NOTIFY statusDescriptionChanged)
    Q_PROPERTY(QString statusTitle READ statusTitle WRITE setStatusTitle NOTIFY statusTitleChanged)
    Q_PROPERTY(QString statusIconSource READ statusIconSource WRITE setStatusIconSource NOTIFY statusIconSourceChanged)
    Q_PROPERTY(QString messageTitle READ messageTitle WRITE setMessageTitle NOTIFY messageTitleChanged)
    Q_PROPERTY(bool isExistNewMessage READ isExistNewMessage WRITE setIsExistNewMessage NOTIFY isExistNewMessageChanged)
public:
    // Show: clicking the switch shows the tips; Hide: clicking hides them.
    enum HintStatus { Show = 0, Hide = 1 };
    Q_ENUM(HintStatus)

    QmlStatusBar(brisolt::WindowHost& module, QWidget* parent);

    static constexpr const char* SOURCE = "qrc:/MainWindowStatusBar.qml";

    HintStatus hintStatus() const { return m_hintStatus; }
    QString serverDate() const { return m_serverDate; }
    QString serverTime() const { return m_serverTime; }
    QString localDate() const { return m_localDate; }
    QString localTime() const { return m_localTime; }
    QString statusDescription() const { return m_statusDescription; }
    QString statusTitle() const { return m_statusTitle; }
    QString statusIconSource() const { return m_statusIconSource; }
    QString messageTitle() const { return m_messageTitle; }
    bool isExistNewMessage() const { return m_isExistNewMessage; }

    ProgressModel* GetProgressModel() const { return m_progress; }
    // Percent, label and empty flag of a 3593 record.
    void SetProgress(const bus::ProgressRecord& record);
    // The item of that object name in the view (its QML is made first when it is not yet);
    // null when the QML has none.
    QQuickItem* FindItem(const QString& objectName);
    // Makes the view's QML once; showing the bar does it too.
    void EnsureLoaded();

    // The tips switch's way of closing the tips: when tips are open, closes them and lets the
    // switch offer to show them again; false when none was open.
    bool HideShownTips();

    // One step of the clock: the four date and time texts from the current UTC time (the local
    // ones shifted by the module's local offset). Tests fix the clock.
    void UpdateClock();
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void hintStatusChanged();
    void serverDateChanged();
    void serverTimeChanged();
    void localDateChanged();
    void localTimeChanged();
    void statusDescriptionChanged();
    void statusTitleChanged();
    void statusIconSourceChanged();
    void messageTitleChanged();
    void messageLinkActivated();
    void isExistNewMessageChanged();

public slots:
    void setHintStatus(HintStatus status);
    void setServerDate(const QString& value);
    void setServerTime(const QString& value);
    void setLocalDate(const QString& value);
    void setLocalTime(const QString& value);
    void setStatusDescription(const QString& value);
    void setStatusTitle(const QString& value);
    void setStatusIconSource(const QString& value);
    void setMessageTitle(const QString& value);
    void setIsExistNewMessage(bool value);
    void OnLevelChanged(int oldLevel, int newLevel);
    void OnHintsClicked();
    void OnMsgClicked();
    void OnHelpClicked();
    QString Translate(const QString& text);

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab into the bar takes the keyboard to its first section that acts (help, the tips switch
    // while shown, the messages), Shift+Tab to its last; Tab and Shift+Tab move among them and
    // past the last (or before the first) on to the window's next control (SceneTabChain.h).
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ApplyLevel();

    brisolt::WindowHost& m_module;
    bool m_loaded = false;
    int m_timerId = 0;
    ProgressModel* m_progress = nullptr;
    HintStatus m_hintStatus = Hide;
    QString m_serverDate;
    QString m_serverTime;
    QString m_localDate;
    QString m_localTime;
    QString m_statusDescription;
    QString m_statusTitle;
    QString m_statusIconSource;
    QString m_messageTitle;
    bool m_isExistNewMessage = false;
    int m_level = 0;
    std::function<QDateTime()> m_clock;
};

class MainWindowStatusBar : public StatusBar {
    Q_OBJECT
public:
    MainWindowStatusBar(QWidget* parent, brisolt::WindowHost& module);
    ~MainWindowStatusBar() override;

    // Stores a 3578 record and refreshes the view: false without a model or view.
    bool SetConnectionState(const bus::ConnectionStateRecord& record);
    void SetProgress(const bus::ProgressRecord& record);
    void SetHintStatus(QmlStatusBar::HintStatus status);
    void SetMessageTitle(const QString& title);
    void SetIsExistNewMessage(bool exists);
    // Code 0: the tips switch ("showHintsWidget"), 1: the message indicator ("messagesWidget");
    // the item (null when absent or for other codes) and the view holding it.
    std::pair<QQuickItem*, QmlStatusBar*> FindElement(int code) const;
    bool Refresh();

    QmlStatusBar* GetView() const { return m_view; }
    ConnectionStateModel* GetConnectionModel() const { return m_model.get(); }

signals:
    void OnMessageLinkActivated();

public slots:
    void OnMessageLinkActivatedSlot();
    void OnLevelChanged(int oldLevel, int newLevel);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSemaphore m_guard {1};
    QmlStatusBar* m_view = nullptr;
    std::unique_ptr<ConnectionStateModel> m_model;
    brisolt::WindowHost& m_module;
};

} // namespace Gui
