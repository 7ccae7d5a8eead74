/*
 * Builds the main window's menu bar: one styled "File" menu with an Information sub-menu, and two
 * corner widgets for the window's tab widget, one holding the bar itself and one holding a support
 * button. AddEntry creates each entry, stores its action in m_actions under its Entry value and
 * wires it to one slot. The slots open links, pass a dealing dialog number to the module, or show
 * a form or the settings window. UpdateActions recomputes enabled and visible state from the
 * module, the accounts object and the window's adding mode; it runs at the end of the constructor,
 * after SetLoginBusy and each time File is about to show.
 */
#include "brisolt/window/MainWindowMenuBar.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/forms/AboutFormHost.h"
#include "brisolt/forms/FormAboutPlatform.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/window/AddingComponentMode.h"
#include "brisolt/window/CornerWidget.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/WindowHost.h"
#include "common_data/GuiControls/Styles/ButtonStyles.h"
#include "common_data/GuiControls/Styles/StyledWidget.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/platform/Links.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>

namespace MainGui {

namespace {

// Loads one pixmap per resource path, in the order given; the painter below reads each list as
// normal, hover and pressed images. A path that fails to load yields a null pixmap, not a shorter
// list.
QList<QPixmap> pixmaps(std::initializer_list<const char*> names)
{
    QList<QPixmap> list;
    for (const char* name : names)
        list.append(QPixmap(QString::fromLatin1(name)));
    return list;
}

// The dealing module's dialogs (16050).
enum DealingDialog {
    // These values are handed unchanged to OpenDealingDialog, and each dialog slot below passes
    // exactly one of them.
    DIALOG_PASSWORD = 2,
    DIALOG_QUOTATION_MODE = 3,
    DIALOG_CHANGE_DEPOSIT = 4,
    DIALOG_VERSIONS = 6,
    DIALOG_SUPPORT_BY_LEVELS = 7,
    DIALOG_ACCOUNT_INFO = 8,
    DIALOG_DEPOSIT_FUNDS = 9,
    DIALOG_INSTRUMENT_MANAGER = 10,
};

} // namespace

// m_module is a reference, so the host must outlive the bar. m_window is a QPointer that turns
// null if the window goes first, which is why the code checks it before use. The bar starts
// without a parent because CreateCorners passes it to a corner widget.
MainWindowMenuBar::MainWindowMenuBar(Gui::MainWindow* window, brisolt::WindowHost& module)
    : QMenuBar(nullptr), m_window(window), m_module(module)
{
    setObjectName(QStringLiteral("MainGui::MainWindowMenuBar"));
    m_font = Model::FontModel::GetFont(Model::FontModel::FontSemiboldStandartLabel, true);

    // With WindowShortcut, F1 works anywhere in the window, not only when the bar has focus, and
    // it reaches the same slot as the Help entry.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &MainWindowMenuBar::OnShowHelp);
    // The keyboard's road to the menu, as on every desktop: F10 and Alt+F open "File".
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_F)}) {
        auto* open = new QShortcut(keys, this);
        open->setContext(Qt::WindowShortcut);
        connect(open, &QShortcut::activated, this, &MainWindowMenuBar::OpenFileMenu);
    }

    // Titles come from the module's text table by key, and each title is also the accessible name,
    // so screen readers announce the same words.
    const QString fileTitle = m_module.Text("ma0209");
    m_fileMenu = GuiStyles::CreateStyledWidget<QMenu>(std::make_shared<GuiStyles::ContextMenuStyle>(), this);
    m_fileMenu->setTitle(fileTitle);
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_fileMenu->setAccessibleName(fileTitle);
    setFont(m_font);
    m_fileMenu->setFont(m_font);

    QPalette barPalette = palette();
    barPalette.setBrush(QPalette::ButtonText, QBrush(Qt::white));
    setPalette(barPalette);
    // m_size is 56 by 24, the same size that MenuBarStyle is given below.
    setFixedSize(m_size);
    auto painter = std::make_shared<GuiStyles::MenuBarPainter>(
        pixmaps({":/MenuTabBarLeftButtonNormalPart.png", ":/MenuTabBarLeftButtonHoverPart.png", ":/MenuTabBarLeftButtonPressedPart.png"}),
        pixmaps({":/MenuTabBarMiddleButtonNormalPart.png", ":/MenuTabBarMiddleButtonHoverPart.png", ":/MenuTabBarMiddleButtonPressedPart.png"}),
        pixmaps({":/MenuTabBarRightButtonNormalPart.png", ":/MenuTabBarRightButtonHoverPart.png", ":/MenuTabBarRightButtonPressedPart.png"}));
    // setStyle does not take ownership, so m_style keeps the style alive for as long as the bar
    // uses it. The destructor resets the style before this pointer releases it.
    m_style = std::make_shared<GuiStyles::MenuBarStyle>(painter, m_size);
    setStyle(m_style.get());

    // m_palette is kept so the Information sub-menu can get the same white palette as File.
    m_palette = m_fileMenu->palette();
    m_palette.setBrush(QPalette::Window, QBrush(Qt::white));
    m_palette.setBrush(QPalette::Button, QBrush(Qt::white));
    m_fileMenu->setPalette(m_palette);

    CreateCorners();

    const QString product = QStringLiteral("Velmora");
    // Entries follow the order of the Entry enum, with the Information entries in their own menu.
    // m_actions is indexed by Entry, so every Entry must be added once; UpdateActions and
    // SetLoginBusy dereference these slots without checks.
    AddEntry(m_fileMenu, ManageAccount, m_module.Text("ma0141"), &MainWindowMenuBar::OnManageAccount);
    AddEntry(m_fileMenu, DepositFunds, m_module.Text("ma0143"), &MainWindowMenuBar::OnChangeDepo);
    AddEntry(m_fileMenu, ChangeDeposit, m_module.Text("ma0203"), &MainWindowMenuBar::OnChangeDepoSettings);
    m_fileMenu->addSeparator();
    AddEntry(m_fileMenu, QuotationMode, m_module.Text("ma0207"), &MainWindowMenuBar::OnShowChangeQuoteMode);
    AddEntry(m_fileMenu, SupportByLevels, m_module.Text("ma0208"), &MainWindowMenuBar::OnShowChangeIsStudyMode);
    AddEntry(m_fileMenu, ChangePassword, m_module.Text("ma0202"), &MainWindowMenuBar::OnChangePassword);
    m_fileMenu->addSeparator();

    const QString informationTitle = m_module.Text("ma0887");
    // Parented to File, so it is deleted along with it.
    m_informationMenu = GuiStyles::CreateStyledWidget<QMenu>(std::make_shared<GuiStyles::ContextMenuStyle>(), m_fileMenu);
    m_informationMenu->setTitle(informationTitle);
    m_informationMenu->setObjectName(QStringLiteral("informationMenu"));
    m_informationMenu->setAccessibleName(informationTitle);
    m_informationMenu->setFont(m_font);
    m_informationMenu->setPalette(m_palette);
    AddEntry(m_informationMenu, AccountInfo, m_module.Text("ma0147"), &MainWindowMenuBar::OnAccountInfo);
    AddEntry(m_informationMenu, TradingRules, m_module.Text("ma0142"), &MainWindowMenuBar::OnShowRules);
    AddEntry(m_informationMenu, VisitSite, m_module.Text("ma0144"), &MainWindowMenuBar::OnVisitSite);
    AddEntry(m_informationMenu, VersionsInformation, m_module.Text("ma0146"), &MainWindowMenuBar::OnDealingVersion);
    // The Help and About texts take the product name through %1.
    AddEntry(m_informationMenu, Help, m_module.Text("ma0150").arg(product), &MainWindowMenuBar::OnShowHelp);
    AddEntry(m_informationMenu, About, m_module.Text("ma0145").arg(product), &MainWindowMenuBar::OnAboutPlatform);
    m_fileMenu->addMenu(m_informationMenu);

    // Instrument Manager is built and wired but hidden. UpdateActions hides it again on every run,
    // so only its enabled state ever changes.
    AddEntry(m_fileMenu, InstrumentManager, m_module.Text("ma0210"), &MainWindowMenuBar::OnShowInstrumentManager);
    m_actions[InstrumentManager]->setVisible(false);
    AddEntry(m_fileMenu, Feedback, m_module.Text("ma0149"), &MainWindowMenuBar::OnContactMailSupport);
    AddEntry(m_fileMenu, Settings, m_module.Text("ma0201"), &MainWindowMenuBar::OnShowProperties);
    m_fileMenu->addSeparator();
    AddEntry(m_fileMenu, CloseSession, m_module.Text("ma0204"), &MainWindowMenuBar::OnCloseSession);
    AddEntry(m_fileMenu, Exit, m_module.Text("ma0889"), &MainWindowMenuBar::OnExit);

    addMenu(m_fileMenu);
    // Refreshing just before the menu opens picks up account or mode changes made since the last
    // opening, with no other notification needed.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &MainWindowMenuBar::OnAboutToShowMenu);
    UpdateActions();
}

MainWindowMenuBar::~MainWindowMenuBar()
{
    // Back to the application style before the bar's own goes.
    setStyle(nullptr);
}

// The object name carries the numeric Entry, also for Information entries; for example Exit, value
// 16, becomes "fileMenuEntry16". Adding the same Entry twice would overwrite its slot in
// m_actions.
QAction* MainWindowMenuBar::AddEntry(QMenu* menu, Entry entry, const QString& text, void (MainWindowMenuBar::*slot)())
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QStringLiteral("fileMenuEntry%1").arg(int(entry)));
    connect(action, &QAction::triggered, this, slot);
    m_actions[entry] = action;
    return action;
}

void MainWindowMenuBar::CreateCorners()
{
    // tabs is null when there is no window or the window returns no tab widget. In that case both
    // corners are still built but never placed.
    Gui::TabWidget* tabs = m_window ? m_window->GetTabWidget() : nullptr;

    // The menu corner holds the bar itself in a 74 by 30 area, inset 9 from the left and 7 from
    // the top.
    auto* menuCorner = new CornerWidget(nullptr, QSize(74, 30), this, QMargins(9, 7, 0, 0));
    menuCorner->setObjectName(QStringLiteral("menuCorner"));

    const QPixmap normal(QStringLiteral(":/supportButton.png"));
    const QPixmap pressed(QStringLiteral(":/supportButtonPressed.png"));
    // Of the three images, only the last differs from the normal one.
    auto style = std::make_shared<GuiStyles::ButtonStyle>(
        std::make_shared<GuiStyles::ImageButtonPainter>(QList<QPixmap> {normal, normal, pressed}));
    // The button sits on the dark blue tab bar: its keyboard frame is white.
    style->SetFocusFrameColour(Qt::white);
    auto* button = GuiStyles::CreateStyledWidget<QPushButton>(style, nullptr);
    button->setObjectName(QStringLiteral("supportButton"));
    button->setFixedSize(normal.size());
    const QString tip = m_module.Text("ma0888");
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    // Tab reaches it and Return or Space presses it; a click leaves the keyboard where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(true);
    // clicked carries a bool, so qOverload selects the bool overload, which forwards to the plain
    // one.
    connect(button, &QPushButton::clicked, this, qOverload<bool>(&MainWindowMenuBar::OnSupportButtonClicked));
    m_supportButton = button;
    // The corner is 8 pixels wider than the image, and the right margin of 8 fills that space; for
    // example, a 40-wide image gives a 48-wide corner.
    auto* supportCorner = new CornerWidget(nullptr, QSize(normal.width() + 8, 30), button, QMargins(0, 4, 8, 0));
    supportCorner->setObjectName(QStringLiteral("supportCorner"));

    if (tabs) {
        tabs->setCornerWidget(menuCorner, Qt::TopLeftCorner);
        tabs->setCornerWidget(supportCorner, Qt::TopRightCorner);
    }
}

void MainWindowMenuBar::SetLoginBusy(bool busy)
{
    // Busy disables the Information sub-menu as a whole and the listed entries. Clearing busy
    // enables them again.
    m_enabled = !busy;
    m_informationMenu->menuAction()->setEnabled(m_enabled);
    for (Entry entry : {ManageAccount, Feedback, TradingRules, VisitSite, Help, About})
        m_actions[entry]->setEnabled(m_enabled);
    // A login that never ends must not trap the user: the way out stays open.
    m_actions[Exit]->setEnabled(true);
    // UpdateActions folds the new m_enabled into the account-dependent entries.
    UpdateActions();
}

void MainWindowMenuBar::UpdateActions()
{
    // accounts may be null; then b, d and p are all false, which hides Change Deposit and Change
    // Password and drops the lock from every condition.
    dealing::Accounts* accounts = m_module.GetAccounts();
    const bool e = m_enabled;
    const bool a = m_module.HasAccount();
    const bool b = accounts && accounts->AreAccountActionsLocked();
    const bool g = m_module.IsGameMode();
    const bool m = m_window && m_window->AddingMode().IsOn();
    const bool d = accounts && accounts->IsTypeZeroOrRestricted();
    const bool p = accounts && accounts->IsUnrestricted();

    // Dealing differs from deposit only by game mode. For example, logged in, unlocked, not adding
    // and in game mode: deposit is true and dealing is false, so Deposit Funds works while
    // Quotation Mode is greyed out.
    const bool deposit = e && !b && a && !m;
    const bool dealing = e && !b && a && !g && !m;
    m_actions[DepositFunds]->setEnabled(deposit);
    m_actions[ChangeDeposit]->setEnabled(deposit);
    // Visibility and enabled state are set independently; a hidden entry still receives an enabled
    // state.
    m_actions[ChangeDeposit]->setVisible(d);
    m_actions[QuotationMode]->setEnabled(dealing);
    m_actions[SupportByLevels]->setEnabled(dealing);
    m_actions[ChangePassword]->setEnabled(dealing);
    m_actions[ChangePassword]->setVisible(p);
    m_actions[InstrumentManager]->setEnabled(dealing);
    m_actions[InstrumentManager]->setVisible(false);
    m_actions[AccountInfo]->setEnabled(e && a && !m);
    m_actions[VersionsInformation]->setEnabled(e && a && !m);
    m_actions[Settings]->setEnabled(e && !b && !m);
    // About depends only on adding mode, so it stays usable during a busy login.
    m_actions[About]->setEnabled(!m);
    // Close Session ignores game mode and adding mode; its slot cancels adding mode itself.
    m_actions[CloseSession]->setEnabled(e && !b && a);
}

void MainWindowMenuBar::OpenFileMenu()
{
    // Nothing happens while the bar is hidden or File is already open, so pressing F10 again does
    // not move the highlight.
    if (!isVisible() || m_fileMenu->isVisible())
        return;
    // Making File's title the bar's active action brings its menu up for the keyboard.
    setActiveAction(m_fileMenu->menuAction());
    // The first entry that can be chosen is highlighted: Return chooses it, the arrows move on.
    for (QAction* action : m_fileMenu->actions()) {
        // Separators, hidden entries and disabled entries are skipped; if none qualifies, the menu
        // opens with nothing highlighted.
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            m_fileMenu->setActiveAction(action);
            break;
        }
    }
}

void MainWindowMenuBar::OnAboutToShowMenu()
{
    UpdateActions();
}

void MainWindowMenuBar::OnManageAccount()
{
    // Every link slot passes m_window as the parent, and it is null once the window has gone.
    Common::openLink(m_module.Links().GetManageAccountLink(), m_window);
}

void MainWindowMenuBar::OnChangeDepo()
{
    // Dialog slots only pass a DealingDialog number; what opens is up to the module.
    m_module.OpenDealingDialog(DIALOG_DEPOSIT_FUNDS);
}

void MainWindowMenuBar::OnChangeDepoSettings()
{
    m_module.OpenDealingDialog(DIALOG_CHANGE_DEPOSIT);
}

void MainWindowMenuBar::OnShowChangeQuoteMode()
{
    m_module.OpenDealingDialog(DIALOG_QUOTATION_MODE);
}

void MainWindowMenuBar::OnShowChangeIsStudyMode()
{
    m_module.OpenDealingDialog(DIALOG_SUPPORT_BY_LEVELS);
}

void MainWindowMenuBar::OnChangePassword()
{
    m_module.OpenDealingDialog(DIALOG_PASSWORD);
}

void MainWindowMenuBar::OnShowInstrumentManager()
{
    m_module.OpenDealingDialog(DIALOG_INSTRUMENT_MANAGER);
}

void MainWindowMenuBar::OnAccountInfo()
{
    m_module.OpenDealingDialog(DIALOG_ACCOUNT_INFO);
}

void MainWindowMenuBar::OnShowRules()
{
    Common::openLink(m_module.Links().GetRulesLink(), m_window);
}

void MainWindowMenuBar::OnVisitSite()
{
    Common::openLink(m_module.Links().GetVisitSiteLink(), m_window);
}

void MainWindowMenuBar::OnDealingVersion()
{
    m_module.OpenDealingDialog(DIALOG_VERSIONS);
}

void MainWindowMenuBar::OnShowHelp()
{
    Common::openLink(m_module.Links().GetHelpLink(), m_window);
}

void MainWindowMenuBar::OnAboutPlatform()
{
    // The form is built on the module's about-form host and handed to a stack dialog, which
    // execFormDialog runs.
    auto* form = new Gui::FormAboutPlatform(m_module.HostOfAboutForm());
    Gui::QmlFormDialog dialog(m_window, form);
    dialog.setObjectName(QStringLiteral("aboutDialog"));
    Gui::execFormDialog(dialog);
}

void MainWindowMenuBar::OnContactMailSupport()
{
    Common::openLink(m_module.Links().GetMailSupportLink(), m_window);
}

void MainWindowMenuBar::OnShowProperties()
{
    m_module.ShowSettingsWindow(m_window);
}

void MainWindowMenuBar::OnCloseSession()
{
    // Without a window, nothing is closed, not even the session.
    if (!m_window)
        return;
    // A restricted account asks before its session ends.
    if (m_module.HasAccount() && m_module.GetRestriction() && !m_window->GetExit().ShowExitRequest())
        return;
    // The desktop is saved while the account is still open. The session closes last, after the
    // tips are hidden and any adding mode is cancelled.
    m_module.SaveAccountDesktop();
    m_module.HideTipWindows();
    m_window->AddingMode().Cancel();
    if (dealing::Accounts* accounts = m_module.GetAccounts())
        accounts->CloseSession();
}

void MainWindowMenuBar::OnExit()
{
    if (m_window)
        m_window->close();
}

void MainWindowMenuBar::OnSupportButtonClicked(bool)
{
    // The checked flag is ignored.
    OnSupportButtonClicked();
}

void MainWindowMenuBar::OnSupportButtonClicked()
{
    Common::openLink(m_module.Links().GetSupportLink(), m_window);
}

} // namespace MainGui
