/*
 * MainWindowStatusBar is a fixed-height native bar that owns a QmlStatusBar view laid over it and
 * a ConnectionStateModel. Connection records go into the model under a one-slot semaphore, and
 * Refresh then copies the model's title, icon and description into the view's notifying
 * properties, which its QML binds to. The view keeps its own clock, progress, tips-switch and
 * message state, and makes its QML only on first show or first item lookup. A level change reaches
 * both objects: the bar recomputes which servers count, and the view shows or hides the tips
 * switch. A click on the message link travels from the view's signal through the bar's slot to the
 * bar's own signal.
 */
#include "brisolt/window/StatusBar.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/hints/TipsManager.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/window/WindowHost.h"
#include "common_data/GuiControls/QmlRegistration.h"
#include "common_data/QmlControls/SceneTabChain.h"
#include "common_data/platform/Links.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"
#include "common_data/msgstore/TipsWindowClient.h"

#include <QFocusEvent>
#include <QQmlContext>
#include <QQuickItem>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimerEvent>

namespace Gui {

namespace {

// Used both as the native bar's fixed height and as the view's height; resizeEvent keeps the view
// at it.
constexpr int BAR_HEIGHT = 22;

// A semaphore of one resource held for a scope.
class GuardScope {
public:
    explicit GuardScope(QSemaphore& guard) : m_guard(guard) { m_guard.acquire(); }
    ~GuardScope() { m_guard.release(); }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    QSemaphore& m_guard;
};

// Returns true only when the value really changed, so each property setter emits its change signal
// once per change. Setting "12:00:01" twice in a row emits once.
template <class T>
bool assign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

QmlStatusBar::QmlStatusBar(brisolt::WindowHost& module, QWidget* parent)
    : BaseForm(parent), m_module(module)
{
    setObjectName(QStringLiteral("Gui::QmlStatusBar"));
    // Title and description start as the same text until the first connection record replaces them
    // through Refresh.
    m_statusDescription = m_module.Text("ma0573");
    m_statusTitle = m_statusDescription;
    m_statusIconSource = QStringLiteral("../no_connect.png");
    m_progress = new ProgressModel(this);
    // One tick per 1000 ms drives UpdateClock; timerEvent matches on this id.
    m_timerId = startTimer(1000);
    setContentsMargins(0, 0, 0, 0);
    // Registers the type once per process. Being uncreatable, QML can use its HintStatus enum but
    // cannot instantiate a StatusBar.
    if (!IsQmlTypeRegistered("FxComponent", "StatusBar", staticMetaObject))
        qmlRegisterUncreatableType<QmlStatusBar>("FxComponent", 1, 0, "StatusBar",
                                                 QStringLiteral("Object of class 'StatusBar' can not be created."));
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    // Tab reaches the bar's sections; a click on one leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_module.Text("ma0610"));
    // Read now so that ApplyLevel can use it once the QML exists. Without a levels manager it
    // stays 0, which keeps the tips switch visible.
    if (auto levels = m_module.GetLevelsManager())
        m_level = levels->GetLevel();
    // Set before any source is loaded, so the QML's progress bindings resolve as soon as it loads.
    RootContext()->setContextProperty(QStringLiteral("progressModel"), m_progress);
    // The bar is hidden until a user logs in: its QML is made when it is first shown (or first
    // asked for an item), not before the window's first paint.
}

void QmlStatusBar::EnsureLoaded()
{
    if (m_loaded)
        return;
    // The flag is set before loading because ApplyLevel calls FindItem, which calls EnsureLoaded
    // again; the early return stops that recursion.
    m_loaded = true;
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("statusBarModel"));
    ApplyLevel();
}

void QmlStatusBar::showEvent(QShowEvent* event)
{
    // Loads before the base handler so the first shown frame already has its QML.
    EnsureLoaded();
    BaseForm::showEvent(event);
}

void QmlStatusBar::timerEvent(QTimerEvent* event)
{
    // Timers other than the clock go to the base class.
    if (event->timerId() != m_timerId) {
        BaseForm::timerEvent(event);
        return;
    }
    UpdateClock();
}

void QmlStatusBar::UpdateClock()
{
    // A clock set by SetClock replaces the system time.
    const QDateTime nowUtc = m_clock ? m_clock().toUTC() : QDateTime::currentDateTimeUtc();
    // The process runs on UTC: the local time is the UTC time moved by the local offset, still
    // formatted as UTC so that nothing converts it again.
    const QDateTime now = nowUtc.addSecs(m_module.LocalTimeOffset());
    setServerDate(m_module.FormatDateTime(nowUtc, "dd.MM.yyyy"));
    setServerTime(m_module.FormatDateTime(nowUtc, "hh:mm:ss"));
    setLocalDate(m_module.FormatDateTime(now, "dd.MM.yyyy"));
    setLocalTime(m_module.FormatDateTime(now, "hh:mm:ss"));
}

void QmlStatusBar::SetProgress(const bus::ProgressRecord& record)
{
    if (m_progress)
        m_progress->Apply(record);
}

QQuickItem* QmlStatusBar::FindItem(const QString& objectName)
{
    EnsureLoaded();
    QQuickItem* root = rootObject();
    if (!root)
        return nullptr;
    // findChild searches only descendants, so the root itself is checked by name first.
    if (root->objectName() == objectName)
        return root;
    return root->findChild<QQuickItem*>(objectName);
}

void QmlStatusBar::setHintStatus(HintStatus status)
{
    // Unlike the other setters, this one emits even when the value is unchanged.
    m_hintStatus = status;
    emit hintStatusChanged();
}

void QmlStatusBar::setServerDate(const QString& value)
{
    if (assign(m_serverDate, value))
        emit serverDateChanged();
}

void QmlStatusBar::setServerTime(const QString& value)
{
    if (assign(m_serverTime, value))
        emit serverTimeChanged();
}

void QmlStatusBar::setLocalDate(const QString& value)
{
    if (assign(m_localDate, value))
        emit localDateChanged();
}

void QmlStatusBar::setLocalTime(const QString& value)
{
    if (assign(m_localTime, value))
        emit localTimeChanged();
}

void QmlStatusBar::setStatusDescription(const QString& value)
{
    if (assign(m_statusDescription, value))
        emit statusDescriptionChanged();
}

void QmlStatusBar::setStatusTitle(const QString& value)
{
    if (assign(m_statusTitle, value))
        emit statusTitleChanged();
}

void QmlStatusBar::setStatusIconSource(const QString& value)
{
    if (assign(m_statusIconSource, value))
        emit statusIconSourceChanged();
}

void QmlStatusBar::setMessageTitle(const QString& value)
{
    if (assign(m_messageTitle, value))
        emit messageTitleChanged();
}

void QmlStatusBar::setIsExistNewMessage(bool value)
{
    if (assign(m_isExistNewMessage, value))
        emit isExistNewMessageChanged();
}

void QmlStatusBar::OnLevelChanged(int, int newLevel)
{
    // Stored even before the QML exists; ApplyLevel then does nothing, and EnsureLoaded applies
    // the stored level later.
    m_level = newLevel;
    ApplyLevel();
}

void QmlStatusBar::ApplyLevel()
{
    if (!m_loaded)
        return;
    if (QQuickItem* hints = FindItem(QStringLiteral("showHintsWidget")))
        hints->setVisible(m_level < 5);
}

bool QmlStatusBar::HideShownTips()
{
    std::shared_ptr<MsgGui::BaseTipsManager> tips = m_module.GetTipsManager().lock();
    // An expired manager, or one with no tips open, leaves the status unchanged and returns false.
    if (!tips || tips->GetShownTipsCount() <= 0)
        return false;
    tips->HideTips();
    // Show makes the switch's next click offer to open the tips again.
    setHintStatus(Show);
    return true;
}

void QmlStatusBar::OnHintsClicked()
{
    // The first click while tips are open only closes them. In game mode a modal message replaces
    // the tips and the status stays as it was.
    if (HideShownTips())
        return;
    if (m_module.IsGameMode()) {
        auto* form = new FormMessage(m_module.Text("ma0900"), m_module.Text("ma0901"), m_module.Text("ma0902"),
                                     m_module.Links().GetSupportLink());
        // The dialog lives on the stack, and execFormDialog runs it modally before the return.
        QmlFormDialog dialog(window(), form);
        dialog.setObjectName(QStringLiteral("weekendModeDialog"));
        execFormDialog(dialog);
        return;
    }
    if (std::shared_ptr<Msg::TipsWindowClient> client = m_module.GetTipsWindowClient().lock())
        client->ShowTipWindows();
    // The status becomes Hide whether or not the tips window client still exists.
    setHintStatus(Hide);
}

void QmlStatusBar::focusInEvent(QFocusEvent* event)
{
    BaseForm::focusInEvent(event);
    // The base class handles focus first; the focus reason (Tab or Shift+Tab) then picks the
    // scene's first or last section.
    enterSceneByTab(*this, event->reason());
}

bool QmlStatusBar::focusNextPrevChild(bool next)
{
    // Moves inside the scene first; only at its ends does focus go on to the widget chain.
    return moveInScene(*this, next) || QWidget::focusNextPrevChild(next);
}

void QmlStatusBar::OnMsgClicked()
{
    emit messageLinkActivated();
}

void QmlStatusBar::OnHelpClicked()
{
    Common::openLink(m_module.Links().GetHelpLink(), window());
}

QString QmlStatusBar::Translate(const QString& text)
{
    // QML passes text ids as strings, and they are looked up as Latin-1 keys.
    return m_module.Text(text.toLatin1().constData());
}

MainWindowStatusBar::MainWindowStatusBar(QWidget* parent, brisolt::WindowHost& module)
    : StatusBar(parent), m_module(module)
{
    setObjectName(QStringLiteral("Gui::MainWindowStatusBar"));
    setContextMenuPolicy(Qt::NoContextMenu);
    setFixedHeight(BAR_HEIGHT);
    setSizeGripEnabled(false);
    // The native bar lays out its own items; the view covers it whole and follows its width.
    m_view = new QmlStatusBar(module, this);
    // Covers the bar's current width; resizeEvent keeps the width in step afterwards.
    m_view->setGeometry(0, 0, width(), BAR_HEIGHT);
    connect(m_view, &QmlStatusBar::messageLinkActivated, this, &MainWindowStatusBar::OnMessageLinkActivatedSlot);
    // Without a levels manager neither the bar nor the view follows level changes.
    if (auto levels = module.GetLevelsManager()) {
        connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &MainWindowStatusBar::OnLevelChanged);
        connect(levels.get(), &levels::LevelsManager::LevelChanged, m_view, &QmlStatusBar::OnLevelChanged);
    }
    // Both lambdas capture module by reference, so the model must not outlive it. A missing
    // manager or provider makes every level property false.
    m_model = std::make_unique<ConnectionStateModel>(
        [&module](const char* key) { return module.Text(key); },
        [&module](int id) {
            auto levels = module.GetLevelsManager();
            levels::BasePropertyProvider* provider = levels ? levels->GetProvider() : nullptr;
            return provider && provider->Container().GetBool(0, id, false);
        });
}

MainWindowStatusBar::~MainWindowStatusBar() = default;

bool MainWindowStatusBar::SetConnectionState(const bus::ConnectionStateRecord& record)
{
    // Serializes record updates with OnLevelChanged, so visibility and server state are never
    // changed on the model at the same time.
    GuardScope scope(m_guard);
    if (!m_model)
        return false;
    m_model->Update(record);
    // Update always returns true, so the result depends only on Refresh.
    return Refresh();
}

void MainWindowStatusBar::SetProgress(const bus::ProgressRecord& record)
{
    if (m_view)
        m_view->SetProgress(record);
}

void MainWindowStatusBar::SetHintStatus(QmlStatusBar::HintStatus status)
{
    if (m_view)
        m_view->setHintStatus(status);
}

void MainWindowStatusBar::SetMessageTitle(const QString& title)
{
    if (m_view)
        m_view->setMessageTitle(title);
}

void MainWindowStatusBar::SetIsExistNewMessage(bool exists)
{
    if (m_view)
        m_view->setIsExistNewMessage(exists);
}

std::pair<QQuickItem*, QmlStatusBar*> MainWindowStatusBar::FindElement(int code) const
{
    if (!m_view)
        return {nullptr, nullptr};
    switch (code) {
    case 0:
        return {m_view->FindItem(QStringLiteral("showHintsWidget")), m_view};
    case 1:
        return {m_view->FindItem(QStringLiteral("messagesWidget")), m_view};
    default:
        return {nullptr, m_view};
    }
}

bool MainWindowStatusBar::Refresh()
{
    if (!m_view || !m_model)
        return false;
    // Each getter recomputes the overall state from the model's current servers.
    m_view->setStatusTitle(m_model->GetTitle());
    m_view->setStatusIconSource(m_model->GetIconSource());
    m_view->setStatusDescription(m_model->GetDescription());
    return true;
}

void MainWindowStatusBar::OnMessageLinkActivatedSlot()
{
    emit OnMessageLinkActivated();
}

void MainWindowStatusBar::OnLevelChanged(int, int)
{
    // Takes the same guard as SetConnectionState before touching the model.
    GuardScope scope(m_guard);
    if (!m_model)
        return;
    m_model->UpdateVisibility();
    Refresh();
}

void MainWindowStatusBar::resizeEvent(QResizeEvent* event)
{
    StatusBar::resizeEvent(event);
    // Only the width follows the bar; the height stays BAR_HEIGHT.
    if (m_view)
        m_view->resize(event->size().width(), BAR_HEIGHT);
}

} // namespace Gui
