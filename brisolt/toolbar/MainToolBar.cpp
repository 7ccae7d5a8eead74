/*
 * Builds the main ribbon toolbar: a level button with its level menu, a deal button with an
 * optional deal menu, a limit/close pair in a group widget, a report button, and an add-component
 * button with its menu and a stop button for add-component mode. A link button is added only when
 * the interface language is Russian. Clicks and menu choices go to a MainWindowActionHandler or to
 * the host, and menu actions carry their level, item id or component handle as data, which
 * actionId reads back. OnLevelChanged, connected to the levels manager, refreshes the deal menu,
 * the level icon and texts, the button group's orientation and the add-component menu. The
 * constructor creates the buttons before the menus that attach to them, and the handler before the
 * first OnTradeButtonCurrentActionChanged call.
 */
#include "brisolt/toolbar/MainToolBar.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/toolbar/MainLevelMenu.h"
#include "brisolt/toolbar/MainWindowActionHandler.h"
#include "brisolt/toolbar/ToolBarHost.h"
#include "common_data/GuiControls/GuiComponentsFactory.h"
#include "common_data/GuiControls/Styles/ButtonStyles.h"
#include "common_data/QmlControls/QuickAccessibleState.h"
#include "common_data/platform/Links.h"
#include "common_data/Levels/Levels.h"
#include "common_data/fonts/FontModel.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace MainGui {

namespace {

constexpr int kFontRibbonButton = 151;
constexpr int kFontLevelNumber = 52;

// One pixmap per path, in order; a path that fails to load gives a null pixmap, not an error.
QList<QPixmap> pixmaps(std::initializer_list<const char*> paths)
{
    QList<QPixmap> list;
    for (const char* path : paths)
        list << QPixmap(QString::fromLatin1(path));
    return list;
}

// False for a null action or for data that is not an int; id is written even then (toInt gives 0).
// A separator with data 102 yields true and 102.
bool actionId(const QAction* action, int& id)
{
    if (!action)
        return false;
    bool ok = false;
    id = action->data().toInt(&ok);
    return ok;
}

struct DealItem {
    // The value stored as the action's data, which FindDealAction matches.
    int id;
    const char* textId; // null for a separator
};

} // namespace

MainToolBar::MainToolBar(brisolt::ToolBarHost& host, QWidget* parent) : QToolBar(parent), m_host(host)
{
    setObjectName(QStringLiteral("MainGui::MainToolBar"));
    setAccessibleName(m_host.Text("ma0574"));
    // The main window is the handler's Qt parent; whichever of the two goes first, it is deleted once.
    auto* handler = new Gui::MainWindowActionHandler(m_host, m_host.MainWindowWidget());
    QPointer<Gui::MainWindowActionHandler> guard(handler);
    // The deleter ignores its argument and deletes through the QPointer, which is already null if
    // the main window destroyed the handler first; deleting null does nothing.
    m_handler = std::shared_ptr<Gui::MainWindowActionHandler>(handler, [guard](Gui::MainWindowActionHandler*) {
        delete guard.data();
    });
    setIconSize(QSize(32, 32));
    setStyle(new GuiStyles::RibbonToolBarProxyStyle);
    // setStyle does not take ownership, so the toolbar as parent frees the style.
    style()->setParent(this);
    setMovable(false);
    setFloatable(false);

    // Widgets are added left to right in the order they appear on the toolbar.
    AddSpacing(6);
    m_levelButton = CreateButton(QStringLiteral(":/CloseDealIcon.png"), "ma0101", "ma0884", true, QString());
    m_levelButton->setAccessibleName(m_host.Text("ma0101"));
    addWidget(m_levelButton);
    AddSeparator();
    m_dealButton = CreateButton(QStringLiteral(":/MakeDealIcon.png"), "ma0103", "ma0881", true, QStringLiteral("dealButton"));
    addWidget(m_dealButton);
    AddSpacing(6);

    m_limitButton = CreateButton(QStringLiteral(":/LimitIcon.png"), "ma0121", "ma0882", false, QStringLiteral("changeButton"));
    m_closeButton = CreateButton(QStringLiteral(":/CloseDealIcon.png"), "ma0107", "ma0883", false, QString());
    m_closeButton->setAccessibleName(m_host.Text("ma0107"));
    // The pair's orientation starts from the current level (vertical only at level 5);
    // UpdateButtonsGroup swaps it later.
    m_group = MainToolBarButtonsGroup::Create(CurrentLevel() == 5 ? Qt::Vertical : Qt::Horizontal, this);
    m_group->AddButton(m_limitButton);
    m_group->AddButton(m_closeButton);
    // The returned action marks the group's place, so UpdateButtonsGroup can insert a replacement
    // there.
    m_groupAction = addWidget(m_group);

    AddSeparator();
    m_reportButton = CreateButton(QStringLiteral(":/ReportIcon.png"), "ma0109", "ma0885", false, QString());
    addWidget(m_reportButton);
    AddSeparator();

    // Not exclusive: the group only shows, hides, enables and disables the add-component button
    // and its separator together in OnLevelChanged.
    m_addComponentGroup = new QActionGroup(this);
    m_addComponentGroup->setExclusive(false);
    m_addComponentButton = CreateButton(QStringLiteral(":/AddComponentIcon.png"), "ma0127", "ma0128", true,
                                        QStringLiteral("addComponentButton"));
    m_addComponentGroup->addAction(addWidget(m_addComponentButton));
    auto* separator = new MainToolBarSeparator(this);
    QAction* separatorAction = addWidget(separator);
    separatorAction->setSeparator(true);
    m_addComponentGroup->addAction(separatorAction);
    AddSpacing(8);

    BuildStopAddingButton();
    m_levelButton->SetDrawAsOnePart(true);
    m_addComponentButton->SetDrawAsOnePart(true);
    // The comparison is against the exact language string.
    if (m_host.CurrentLanguage() == QLatin1String("Russian"))
        BuildMt4Button();

    std::shared_ptr<Gui::GuiComponentsFactory> factory = Gui::GuiComponentsFactory::Create();
    // Needs m_levelButton, which it lists the menu under and attaches the menu to.
    BuildLevelMenu();
    // The menus have no parent widget, so the destructor deletes them; the deal menu is attached
    // to its button only by OnLevelChanged.
    m_dealMenu = factory->CreateContextMenu(nullptr);
    ListUnderButton(m_dealMenu, m_dealButton);
    m_dealMenu->setAccessibleName(m_host.Text("ma0575"));
    // Exclusive, so at most one deal item is checked at a time.
    m_dealGroup = new QActionGroup(m_dealButton);
    m_dealGroup->setExclusive(true);
    m_addComponentMenu = factory->CreateContextMenu(nullptr);
    ListUnderButton(m_addComponentMenu, m_addComponentButton);
    m_addComponentMenu->setAccessibleName(m_host.Text("ma0127"));
    m_addComponentButton->setMenu(m_addComponentMenu);

    connect(m_dealButton, &QToolButton::triggered, this, &MainToolBar::OnDealActionTriggered);
    connect(m_addComponentButton, &QToolButton::triggered, this, &MainToolBar::OnAddComponentActionTriggered);
    connect(m_dealButton, &QToolButton::clicked, this, &MainToolBar::OnTradeButtonClicked);
    connect(m_limitButton, &QToolButton::clicked, this, &MainToolBar::OnLimitButtonClicked);
    connect(m_closeButton, &QToolButton::clicked, this, &MainToolBar::OnCloseButtonClicked);
    connect(m_reportButton, &QToolButton::clicked, this, &MainToolBar::OnReportButtonClicked);
    connect(m_addComponentButton, &QToolButton::clicked, this, &MainToolBar::OnAddComponentButtonClicked);
    connect(m_stopAddingButton, &QPushButton::clicked, this, &MainToolBar::OnStopAddingComponentButtonClicked);
    // Without a levels manager nothing triggers OnLevelChanged, so the deal menu stays empty and
    // the level icon is not set.
    if (auto levels = m_host.GetLevelsManager())
        connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &MainToolBar::OnLevelChanged);
    connect(m_handler.get(), &Gui::MainWindowActionHandler::dealSelectedItemChanged, this,
            &MainToolBar::OnTradeButtonCurrentActionChanged);
    // Gives the deal button its text before any change signal arrives.
    OnTradeButtonCurrentActionChanged();
    setFixedHeight(61);
}

MainToolBar::~MainToolBar()
{
    // These menus were created without a parent, so nothing else deletes them.
    delete m_levelMenu;
    delete m_dealMenu;
    delete m_addComponentMenu;
    delete m_addComponentGroup;
}

StyledRibbonButton* MainToolBar::CreateButton(const QString& icon, const char* textId, const char* toolTipId,
                                              bool menuPopup, const QString& objectName)
{
    StyledRibbonButton* button = CreateStyledRibbonButton(new GuiStyles::RibbonToolButtonProxyStyle, this);
    button->setFont(m_host.Font(kFontRibbonButton));
    const QPixmap pixmap(icon);
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
    // A null or empty id gives an empty text rather than a host lookup.
    const QString text = textId && *textId ? m_host.Text(textId) : QString();
    button->setText(text);
    button->setAccessibleName(text);
    button->setToolTip(toolTipId && *toolTipId ? m_host.Text(toolTipId) : QString());
    button->setObjectName(objectName);
    button->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    // MenuButtonPopup splits the button into a main part and a menu arrow.
    if (menuPopup)
        button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMaximumHeight(54);
    return button;
}

void MainToolBar::ListUnderButton(QMenu* menu, QToolButton* button)
{
    // Before anything makes the menu's accessible interface (a name does): a screen reader reads
    // the menu under its button, which lists it, where Qt would name the application as the parent
    // of a menu without a parent widget (QuickAccessibleState.h).
    menu->setProperty(Gui::ACCESSIBLE_LISTED_BY, QVariant::fromValue<QObject*>(button));
}

void MainToolBar::AddSeparator()
{
    addWidget(new MainToolBarSeparator(this))->setSeparator(true);
}

void MainToolBar::AddSpacing(int width)
{
    addWidget(new MainToolBarSpacing(this, width))->setSeparator(true);
}

void MainToolBar::BuildStopAddingButton()
{
    m_stopAddingButton = new QPushButton(this);
    // Each part (left, middle, right) lists its normal, hover and pressed images in that order.
    auto painter = std::make_shared<GuiStyles::RowImagesButtonPainter>(
        pixmaps({":/StopAddingComponentButtonLeftNormal.png", ":/StopAddingComponentButtonLeftHover.png",
                 ":/StopAddingComponentButtonLeftPressed.png"}),
        pixmaps({":/StopAddingComponentButtonMiddleNormal.png", ":/StopAddingComponentButtonMiddleHover.png",
                 ":/StopAddingComponentButtonMiddlePressed.png"}),
        pixmaps({":/StopAddingComponentButtonRightNormal", ":/StopAddingComponentButtonRightHover.png",
                 ":/StopAddingComponentButtonRightPressed.png"}));
    auto* style = new GuiStyles::ButtonStyle(painter);
    // Parented to the button, since setStyle does not take ownership.
    style->setParent(m_stopAddingButton);
    m_stopAddingButton->setStyle(style);
    const QString text = m_host.Text("ma0129");
    m_stopAddingButton->setText(text);
    m_stopAddingButton->setAccessibleName(text);
    m_stopAddingButton->setToolTip(m_host.Text("ma0130"));
    const QFont font = m_host.Font(kFontRibbonButton);
    m_stopAddingButton->setFont(font);
    // Width is the text's advance plus 18 px, e.g. 100 px of text gives a 118 by 32 button.
    m_stopAddingButton->setFixedSize(QFontMetrics(font).horizontalAdvance(text) + 18, 32);
    // Return presses it, as it presses the ribbon buttons beside it.
    m_stopAddingButton->setAutoDefault(true);
    m_stopAddingAction = addWidget(m_stopAddingButton);
    // Hidden and disabled until SetAddingComponentMode(true) shows it.
    m_stopAddingAction->setVisible(false);
    m_stopAddingAction->setEnabled(false);
}

void MainToolBar::BuildMt4Button()
{
    auto* container = new QWidget(this);
    // The container expands and its layout aligns right, pushing the separator and button to the
    // toolbar's right end.
    container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    container->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(container);
    layout->setDirection(QBoxLayout::LeftToRight);
    layout->setAlignment(Qt::AlignRight);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new MainToolBarSeparator(container));
    StyledRibbonButton* mt4 = CreateButton(QStringLiteral(":/MT4icon.png"), "ma0014", "ma0014", false, QStringLiteral("mt4Button"));
    mt4->setParent(container);
    // Lifts CreateButton's 54 px cap so the button can take the container's height.
    mt4->setMaximumHeight(QWIDGETSIZE_MAX);
    layout->addWidget(mt4);
    connect(mt4, &QToolButton::clicked, this, &MainToolBar::OnMt4Clicked);
    addWidget(container);
}

void MainToolBar::BuildLevelMenu()
{
    struct Row {
        const char* icon;
        const char* description;
    };
    // Index level - 1 pairs each level 1 to 5 with its icon and description text; the loop below
    // must stay within these five entries.
    static const Row rows[] = {
        {":/LevelOneIconSmall.png", "ma0123"},   {":/LevelTwoIconSmall.png", "ma0124"},
        {":/LevelThreeIconSmall.png", "ma0125"}, {":/LevelFourIconSmall.png", "ma0126"},
        {":/LevelFiveIconSmall.png", "max0131"},
    };
    m_levelMenu = new MainLevelMenu;
    ListUnderButton(m_levelMenu, m_levelButton);
    m_levelMenu->setAccessibleName(m_host.Text("ma0102"));
    m_levelButton->setMenu(m_levelMenu);
    // Exclusive, parented to the level button, so at most one level row is checked.
    m_levelGroup = new QActionGroup(m_levelButton);
    m_levelGroup->setExclusive(true);
    // The number and the word "Level" in the language's order.
    const QString rowText = m_host.Text("ma0652");
    for (int level = 1; level <= 5; ++level) {
        const Row& row = rows[level - 1];
        AddLevelMenuItem(m_host, level, QString::fromLatin1(row.icon), QString::number(level), rowText,
                         QStringLiteral(":/ChangeLevelHint.png"), m_host.Text(row.description), m_levelGroup,
                         m_levelMenu);
    }
    connect(m_levelButton, &QToolButton::triggered, this, &MainToolBar::OnLevelActionTriggered);
    // Each time the menu opens, OnShowLevelMenu moves the highlight to the current level.
    connect(m_levelMenu, &QMenu::aboutToShow, this, &MainToolBar::OnShowLevelMenu);
}

QWidget* MainToolBar::FindButton(int kind) const
{
    QString name;
    // Kinds 1 and 2 both map to the deal button; kind 4 and any other value give null. The lookup
    // is by object name, so names set in CreateButton must match these.
    switch (kind) {
    case 1:
    case 2:
        name = QStringLiteral("dealButton");
        break;
    case 3:
        name = QStringLiteral("changeButton");
        break;
    case 5:
        name = QStringLiteral("addComponentButton");
        break;
    default:
        return nullptr;
    }
    return findChild<QWidget*>(name);
}

QToolButton* MainToolBar::LevelButton() const { return m_levelButton; }
QToolButton* MainToolBar::DealButton() const { return m_dealButton; }
QToolButton* MainToolBar::LimitButton() const { return m_limitButton; }
QToolButton* MainToolBar::CloseButton() const { return m_closeButton; }
QToolButton* MainToolBar::ReportButton() const { return m_reportButton; }
QToolButton* MainToolBar::AddComponentButton() const { return m_addComponentButton; }

int MainToolBar::CurrentLevel() const
{
    auto levels = m_host.GetLevelsManager();
    // Level 1 when the host has no levels manager.
    return levels ? levels->GetLevel() : 1;
}

QPixmap MainToolBar::LevelNumberPixmap(int level)
{
    // A 24 by 24 transparent pixmap with the number centred, used as the level button's icon.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setFont(m_host.Font(kFontLevelNumber));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(level));
    return pixmap;
}

void MainToolBar::SetPendingLevel(int level)
{
    // 0 means no pending level; any other value adds the waiting text below.
    m_pendingLevel = level;
    UpdateLevelButtonTexts();
}

void MainToolBar::UpdateLevelButtonTexts()
{
    // The number is only drawn: a screen reader reads it from the description.
    const QString current = QString::number(CurrentLevel());
    const QString toolTip = m_host.Text("ma0884");
    if (m_pendingLevel == 0) {
        m_levelButton->setAccessibleDescription(current);
        m_levelButton->setToolTip(toolTip);
        return;
    }
    // Current 2 and pending 4 give the description "2. " followed by the waiting text with 4 in
    // it, and the tool tip the usual text with the waiting text in parentheses.
    const QString waiting = m_host.Text("ma0557").arg(m_pendingLevel);
    m_levelButton->setAccessibleDescription(current + QStringLiteral(". ") + waiting);
    m_levelButton->setToolTip(toolTip + QStringLiteral(" (") + waiting + QLatin1Char(')'));
}

void MainToolBar::SetTradeButtonsEnabled(bool on)
{
    // Above level 4 the trade buttons stay disabled whatever the caller asks.
    if (CurrentLevel() > 4)
        on = false;
    m_limitButton->setEnabled(on);
    m_closeButton->setEnabled(on);
    if (QAction* change = FindChangePositionAction())
        change->setEnabled(on);
}

void MainToolBar::SetAddingComponentMode(bool on)
{
    // Read before anything changes, since disabling and hiding below move the focus.
    const bool stopHadKeys = m_stopAddingButton->hasFocus();
    if (on) {
        m_stopAddingAction->setVisible(true);
        m_stopAddingAction->setEnabled(true);
    }
    for (QWidget* widget : std::initializer_list<QWidget*> {m_levelButton, m_dealButton, m_reportButton,
                                                            m_addComponentButton, m_group})
        if (widget)
            widget->setEnabled(!on);
    if (on)
        return;
    // "Quit Add Component mode" pressed by the keys: they go back to the button that started the
    // mode before the stop button hides (which would pass them to whatever follows it).
    if (stopHadKeys && m_addComponentButton->isVisible())
        m_addComponentButton->setFocus(Qt::OtherFocusReason);
    m_stopAddingAction->setVisible(false);
    m_stopAddingAction->setEnabled(false);
}

QAction* MainToolBar::FindDealAction(int id) const
{
    int found = 0;
    // Linear search by data over the deal menu; the separator item (102) can be found too.
    for (QAction* action : m_dealMenu->actions())
        if (actionId(action, found) && found == id)
            return action;
    return nullptr;
}

QAction* MainToolBar::FindChangePositionAction() const
{
    int id = 0;
    // Looks for id 2 in the deal button's own actions and their submenus first, then in the
    // button's menu; the first match wins.
    for (QAction* action : m_dealButton->actions()) {
        if (actionId(action, id) && id == 2)
            return action;
        if (QMenu* menu = action->menu())
            for (QAction* inner : menu->actions())
                if (actionId(inner, id) && id == 2)
                    return inner;
    }
    if (m_dealButton->menu())
        for (QAction* action : m_dealButton->menu()->actions())
            if (actionId(action, id) && id == 2)
                return action;
    return nullptr;
}

void MainToolBar::UpdateDealMenu(bool wizardProperty, bool changeProperty)
{
    static const DealItem items[] = {{0, "ma0119"}, {1, "ma0120"}, {102, nullptr}, {2, "ma0122"}};
    for (const DealItem& item : items) {
        // Items 0 and 1 exist only when wizardProperty is false; the separator and item 2 only
        // when changeProperty is false.
        const bool present = item.id == 0 || item.id == 1 ? !wizardProperty : !changeProperty;
        QAction* existing = FindDealAction(item.id);
        // Removing absent items and adding only missing ones lets repeated calls leave one action
        // per item.
        if (existing && !present) {
            m_dealMenu->removeAction(existing);
            m_dealGroup->removeAction(existing);
            delete existing;
        } else if (!existing && present) {
            // Parented to the deal group, so the group frees any action not removed here; a
            // separator gets an empty text.
            auto* action = new QAction(item.textId ? m_host.Text(item.textId) : QString(), m_dealGroup);
            action->setCheckable(true);
            action->setData(item.id);
            if (!item.textId)
                action->setSeparator(true);
            m_dealGroup->addAction(action);
            m_dealMenu->addAction(action);
        }
    }
    // After the loop, so it overrides the setCheckable(true) given to a newly added item 2.
    if (QAction* change = FindChangePositionAction())
        change->setCheckable(false);
}

void MainToolBar::UpdateButtonsGroup(int level)
{
    // Level 5 wants a vertical pair, every other level a horizontal one; an unchanged orientation
    // means no rebuild.
    const int required = level == 5 ? Qt::Vertical : Qt::Horizontal;
    if (m_group->Orientation() == required)
        return;
    MainToolBarButtonsGroup* old = m_group;
    QAction* oldAction = m_groupAction;
    m_group = MainToolBarButtonsGroup::Recreate(old, required, this);
    // Inserting before the old action keeps the new group at the same place; only then is the old
    // action removed and the old widget deleted.
    m_groupAction = insertWidget(oldAction, m_group);
    removeAction(oldAction);
    delete old;
}

void MainToolBar::UpdateAddComponentMenu()
{
    // The menu is rebuilt from scratch; components with no name or not addable are skipped.
    m_addComponentMenu->clear();
    for (intptr_t handle : m_host.WindowComponents()) {
        const QString name = m_host.ComponentName(handle);
        if (name.isEmpty() || !m_host.IsComponentAddable(handle))
            continue;
        QAction* action = m_addComponentMenu->addAction(name);
        // Stored as qlonglong, which OnAddComponentActionTriggered reads back as the handle.
        action->setData(QVariant::fromValue<qlonglong>(handle));
    }
}

void MainToolBar::OnLevelChanged(int, int)
{
    auto levels = m_host.GetLevelsManager();
    const int level = CurrentLevel();
    const intptr_t dealingWindow = m_host.Partners().dealingWindow;
    // Both default to true without a manager or a dealing window, which leaves the deal button
    // without a menu and the deal menu empty.
    bool wizardProperty = true;
    bool changeProperty = true;
    if (levels && dealingWindow) {
        wizardProperty = m_host.ComponentLevelProperty(dealingWindow, 0, 0, true);
        changeProperty = m_host.ComponentLevelProperty(dealingWindow, 0, 2, true);
    }
    // False unless a provider exists and its setting is true.
    const bool addComponent =
        levels && levels->GetProvider() && levels->GetProvider()->Container().GetBool(0, 6, false);

    // A menu is attached when either property is false, e.g. wizard false and change true gives
    // items 0 and 1 and MenuButtonPopup below.
    m_dealButton->setMenu(wizardProperty && changeProperty ? nullptr : m_dealMenu);
    UpdateDealMenu(wizardProperty, changeProperty);
    m_dealButton->setPopupMode(m_dealGroup->actions().isEmpty() ? QToolButton::DelayedPopup : QToolButton::MenuButtonPopup);
    m_levelButton->setIcon(QIcon(LevelNumberPixmap(level)));
    UpdateLevelButtonTexts();
    m_levelButton->setText(m_host.Text("ma0101"));
    OnTradeButtonCurrentActionChanged();
    UpdateButtonsGroup(level);
    m_addComponentGroup->setVisible(addComponent);
    m_addComponentGroup->setEnabled(addComponent);
    UpdateAddComponentMenu();
    if (dealing::Accounts* accounts = m_host.GetAccounts())
        accounts->UpdateDealButtons();
    // Resets the fixed height after the widgets above may have changed.
    setFixedHeight(61);
}

void MainToolBar::OnTradeButtonCurrentActionChanged()
{
    const int current = m_handler->GetCurrentItem();
    QString text;
    QString toolTip;
    // Items 0 and 1 share the deal texts, item 2 uses one text for both, and any other item leaves
    // both empty.
    if (current == 0 || current == 1) {
        text = m_host.Text("ma0103");
        toolTip = m_host.Text("ma0881");
    } else if (current == 2) {
        text = toolTip = m_host.Text("ma0951");
    }
    m_dealButton->setText(text);
    m_dealButton->setAccessibleName(text);
    m_dealButton->setToolTip(toolTip);
    // Checks the menu item for the current deal item, making it checkable first since
    // UpdateDealMenu may have cleared that.
    if (QAction* action = FindDealAction(current)) {
        action->setCheckable(true);
        action->setChecked(true);
    }
}

void MainToolBar::OnLevelActionTriggered(QAction* action)
{
    int level = 0;
    // Actions without int data are ignored.
    if (actionId(action, level))
        m_handler->OnLevelSelected(level);
}

void MainToolBar::OnDealActionTriggered(QAction* action)
{
    int item = 0;
    if (actionId(action, item))
        m_handler->OnDealItemSelected(item);
}

void MainToolBar::OnAddComponentActionTriggered(QAction* action)
{
    if (!action)
        return;
    bool ok = false;
    // The handle UpdateAddComponentMenu stored; actions without it are ignored.
    const qlonglong handle = action->data().toLongLong(&ok);
    if (!ok)
        return;
    m_host.StartAddingComponent(intptr_t(handle));
}

void MainToolBar::OnTradeButtonClicked()
{
    m_handler->OnTradeButton();
}

void MainToolBar::OnLimitButtonClicked()
{
    m_handler->OnLimitButton();
}

void MainToolBar::OnCloseButtonClicked()
{
    m_handler->OnCloseButton();
}

void MainToolBar::OnReportButtonClicked()
{
    m_handler->OnReportButton();
}

void MainToolBar::OnAddComponentButtonClicked()
{
}

void MainToolBar::OnStopAddingComponentButtonClicked()
{
    m_host.CancelAddingComponent();
}

void MainToolBar::OnMt4Clicked()
{
    Common::openLink(m_host.Links().GetMt4RedirectLink(), this);
}

void MainToolBar::OnShowLevelMenu()
{
    // Highlights the current level's row when the menu opens; if no row matches, the active action
    // is left as it was.
    const int level = CurrentLevel();
    int id = 0;
    for (QAction* action : m_levelMenu->actions())
        if (actionId(action, id) && id == level) {
            m_levelMenu->setActiveAction(action);
            return;
        }
}

} // namespace MainGui
