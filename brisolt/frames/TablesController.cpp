#include "brisolt/frames/TablesController.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/frames/FrameHost.h"
#include "brisolt/hints/HighlightManager.h"
#include "brisolt/hints/HighlightModel.h"
#include "common_data/Levels/Levels.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/QmlControls/SceneTabChain.h"
#include "common_data/QmlControls/ScreenPlace.h"
#include "common_data/QmlControls/SharedQmlEngine.h"
#include "common_data/fonts/FontModel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QQmlContext>
#include <QQuickItem>

namespace Gui {

namespace {

// Level property of group 0 that lets the trade table in.
constexpr int TRADE_TABLE_PROPERTY = 4;

bool tradeTableAllowed(brisolt::FrameHost& module)
{
    auto levels = module.GetLevelsManager();
    levels::BasePropertyProvider* provider = levels ? levels->GetProvider() : nullptr;
    return provider && provider->Container().GetBool(0, TRADE_TABLE_PROPERTY, false);
}

// A Qt Quick view offers only its scene to assistive tools. This one also offers the component
// windows over the scene (the one of the side not shown is there but invisible), so that a screen
// reader or a test finds a table by its name.
class TablesAccessible : public QAccessibleWidget {
public:
    explicit TablesAccessible(TablesController* view) : QAccessibleWidget(view, QAccessible::Client) {}

    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAccessibleInterface*> children = Children();
        return index >= 0 && index < children.size() ? children[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return int(Children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The windows lie over the scene: they come first.
        const QList<QAccessibleInterface*> children = Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (!(*it)->state().invisible && (*it)->rect().contains(x, y))
                return *it;
        return nullptr;
    }

private:
    QList<QAccessibleInterface*> Children() const
    {
        QList<QAccessibleInterface*> children;
        auto* view = static_cast<TablesController*>(widget());
        if (QQuickItem* root = view->rootObject())
            if (QAccessibleInterface* scene = QAccessible::queryAccessibleInterface(root))
                children << scene;
        for (QWidget* host : {static_cast<QWidget*>(view->QuoteHost()), static_cast<QWidget*>(view->TradeHost())})
            if (host)
                if (QAccessibleInterface* window = QAccessible::queryAccessibleInterface(host))
                    children << window;
        return children;
    }
};

QAccessibleInterface* tablesAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TablesController::staticMetaObject.className()))
        if (auto* view = qobject_cast<TablesController*>(object))
            return new TablesAccessible(view);
    return nullptr;
}

SimpleModuleWidget* newHost(brisolt::FrameHost& module, intptr_t handle, QWidget* parent, const QString& name)
{
    auto* host = new SimpleModuleWidget(module, handle, parent);
    host->setAttribute(Qt::WA_NoSystemBackground);
    host->setObjectName(name);
    return host;
}

} // namespace

TablesController::TablesController(brisolt::FrameHost& module, QWidget* parent)
    : QQuickWidget(SharedQmlEngine(), parent)
    , m_host(module)
    , m_context(CreateViewContext(*this))
{
    // Installed with the first view, before anything here makes the view's accessible interface
    // (a name change does); taken out again when the module is unloaded.
    static const struct AccessibleFactory {
        AccessibleFactory() { QAccessible::installFactory(tablesAccessibleFactory); }
        ~AccessibleFactory() { QAccessible::removeFactory(tablesAccessibleFactory); }
    } accessibleFactory;
    Q_UNUSED(accessibleFactory);
    setObjectName(QStringLiteral("tablesController"));
    setAccessibleName(m_host.Text("ma0576"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    FollowScreenPlace(*this);
    RegisterQmlTypes();

    m_context->setContextProperty(QStringLiteral("tableModel"), this);
    m_context->setContextProperty(QStringLiteral("QmlCursor"), new QmlCursor(this));
    m_host.SetQmlModels(*m_context);
    // The groups of the main window's highlights, for the view's marks.
    m_context->setContextProperty(
        QStringLiteral("highlightModel"),
        new MainGui::HighlightModel(m_host.GetHighlightManager().lock().get(), this));

    // The quote table's window is made once per view, and the table is told which one it is.
    m_quoteHost = newHost(m_host, m_host.Partners().quoteTable, this, QStringLiteral("quoteTableHost"));
    m_host.AttachQuoteTable(m_quoteHost->WindowKey());

    connect(this, &TablesController::isTradeTableExistChanged, this, &TablesController::OnTradeTableExistChanged);
    LoadIntoView(*this, m_context, QString::fromLatin1(SOURCE));
    WatchScene();
    UpdateHosts();

    UpdateFocusPolicy();
    auto levels = m_host.GetLevelsManager();
    GlobalLevelChanged(1, levels ? levels->GetLevel() : 1);
    if (levels)
        connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &TablesController::GlobalLevelChanged);
}

TablesController::~TablesController()
{
    // The scene goes with the base class: nothing of it may call back into this object then.
    if (QQuickItem* root = rootObject())
        disconnect(root, nullptr, this, nullptr);
    for (QQuickItem* item : {m_front.data(), m_back.data()})
        if (item)
            disconnect(item, nullptr, this, nullptr);
    delete m_tradeHost.data();
    delete m_quoteHost.data();
}

void TablesController::WatchScene()
{
    QQuickItem* root = rootObject();
    if (!root)
        return;
    m_front = root->findChild<QQuickItem*>(QStringLiteral("tableWidget"));
    m_back = root->findChild<QQuickItem*>(QStringLiteral("tradeTablePlaceholder"));
    connect(root, SIGNAL(flippedChanged()), this, SLOT(UpdateHosts()));
    connect(root, SIGNAL(backShownChanged()), this, SLOT(UpdateHosts()));
    for (QQuickItem* item : {m_front.data(), m_back.data()}) {
        if (!item)
            continue;
        connect(item, &QQuickItem::xChanged, this, &TablesController::UpdateHosts);
        connect(item, &QQuickItem::yChanged, this, &TablesController::UpdateHosts);
        connect(item, &QQuickItem::widthChanged, this, &TablesController::UpdateHosts);
        connect(item, &QQuickItem::heightChanged, this, &TablesController::UpdateHosts);
    }
}

void TablesController::setIsTradeTableExist(bool exists)
{
    if (exists == m_tradeTableExist)
        return;
    m_tradeTableExist = exists;
    UpdateFocusPolicy();
    emit isTradeTableExistChanged();
}

void TablesController::UpdateFocusPolicy()
{
    // The scene takes the keyboard only for the toggles, which come with the trade table: without
    // them Tab would stop on a view that does nothing with the keys.
    setFocusPolicy(m_tradeTableExist ? Qt::StrongFocus : Qt::NoFocus);
}

void TablesController::GlobalLevelChanged(int, int)
{
    setIsTradeTableExist(tradeTableAllowed(m_host));
}

void TablesController::OnTradeTableExistChanged()
{
    if (m_tradeTableExist) {
        if (!m_tradeHost) {
            m_tradeHost = newHost(m_host, m_host.Partners().tradeTable, this, QStringLiteral("tradeTableHost"));
            m_tradeHost->hide();
            // Assistive tools learn of the new child of the view.
            QAccessibleEvent created(m_tradeHost.data(), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&created);
        }
        UpdateHosts();
        return;
    }
    if (!m_tradeHost)
        return;
    // The quotes come back before the trade table's window goes.
    if (QQuickItem* root = rootObject()) {
        root->setProperty("flipped", false);
        root->setProperty("backShown", false);
    }
    SimpleModuleWidget* trade = m_tradeHost;
    m_tradeHost = nullptr;
    trade->hide();
    UpdateHosts();
    delete trade;
}

QRect TablesController::PlaceholderRect(bool back) const
{
    QQuickItem* item = back ? m_back.data() : m_front.data();
    if (!item)
        return QRect();
    // The turn mirrors the sides; the bounding rectangle of a side at rest is its own.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
}

bool TablesController::IsBackShown() const
{
    QQuickItem* root = rootObject();
    return root && root->property("backShown").toBool();
}

void TablesController::UpdateHosts()
{
    QQuickItem* root = rootObject();
    const bool flipped = root && root->property("flipped").toBool();
    const bool backShown = root && root->property("backShown").toBool();
    const bool turning = flipped != backShown;
    const bool showTrade = backShown && m_tradeHost;
    if (m_quoteHost) {
        m_quoteHost->setGeometry(PlaceholderRect(false));
        m_quoteHost->setVisible(root && !turning && !showTrade);
    }
    if (m_tradeHost) {
        m_tradeHost->setGeometry(PlaceholderRect(true));
        m_tradeHost->setVisible(!turning && showTrade);
    }
}

std::pair<QQuickItem*, TablesController*> TablesController::FindTradeButton(int index) const
{
    const char* name = index == 0 ? "buttonTrade" : index == 1 ? "buttonSimpleTrade" : nullptr;
    QQuickItem* root = rootObject();
    QQuickItem* item = nullptr;
    if (name && root)
        item = qobject_cast<QQuickItem*>(root->findChild<QObject*>(QString::fromLatin1(name)));
    return {item, const_cast<TablesController*>(this)};
}

void TablesController::Save(CXMLWorkData* node)
{
    if (m_quoteHost)
        m_quoteHost->Save(node);
    if (m_tradeHost)
        m_tradeHost->Save(node);
}

void TablesController::Load(CXMLWorkData* node)
{
    if (m_quoteHost)
        m_quoteHost->Load(node);
    if (m_tradeHost)
        m_tradeHost->Load(node);
}

bool TablesController::focusNextPrevChild(bool next)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && isAncestorOf(focus))
        return QWidget::focusNextPrevChild(next);
    return moveInScene(*this, next) || QWidget::focusNextPrevChild(next);
}

void TablesController::focusInEvent(QFocusEvent* event)
{
    QQuickWidget::focusInEvent(event);
    enterSceneByTab(*this, event->reason());
}

void TablesController::resizeEvent(QResizeEvent* event)
{
    QQuickWidget::resizeEvent(event);
    UpdateHosts();
}

void TablesController::FollowRootVisibility()
{
    if (QQuickItem* root = rootObject())
        root->setVisible(isVisible());
}

void TablesController::showEvent(QShowEvent* event)
{
    QQuickWidget::showEvent(event);
    FollowRootVisibility();
}

void TablesController::hideEvent(QHideEvent* event)
{
    QQuickWidget::hideEvent(event);
    FollowRootVisibility();
}

} // namespace Gui
