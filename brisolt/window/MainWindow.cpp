#include "brisolt/window/MainWindow.h"

#include "brisolt/forms/ExitForms.h"
#include "brisolt/forms/FormAuthorization.h"
#include "brisolt/forms/FormDialogs.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/forms/LoginFormHost.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/window/AddingComponentMode.h"
#include "brisolt/window/DesktopFile.h"
#include "brisolt/window/HomePageDesktop.h"
#include "brisolt/window/InfoTabs.h"
#include "brisolt/window/LevelChange.h"
#include "brisolt/window/MainWindowMenuBar.h"
#include "brisolt/window/StatusBar.h"
#include "brisolt/window/TipsOpening.h"
#include "brisolt/window/WindowGeometry.h"
#include "brisolt/window/WindowHost.h"
#include "brisolt/window/WindowStatus.h"
#include "common_data/GuiControls/Splitter.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/settings/Settings.h"
#include "common_data/translate/TranslateManager.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <new>

namespace Gui {

namespace {

QPixmap drawWindowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(QStringLiteral("#2A528C")));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setPen(QPen(Qt::white, 4));
    painter.drawLine(QPointF(8, 8), QPointF(16, 24));
    painter.drawLine(QPointF(16, 24), QPointF(24, 8));
    return pixmap;
}

QPixmap drawTabBarBackground()
{
    QPixmap pixmap(8, 30);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, 30);
    gradient.setColorAt(0, QColor(QStringLiteral("#5A7FB5")));
    gradient.setColorAt(1, QColor(QStringLiteral("#2A528C")));
    painter.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

} // namespace

MainWindow::MainWindow(brisolt::WindowHost& module)
    : m_module(module), m_exit(std::make_unique<WindowExit>(module, *this, [this] { close(); }))
{
    setObjectName(QStringLiteral("Gui::MainWindow"));
    UpdateTitle();
    setWindowIcon(QIcon(drawWindowIcon()));
    setContextMenuPolicy(Qt::NoContextMenu);
    setMinimumSize(1008, 701);
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#DADADA")));
    setPalette(palette);
    setAutoFillBackground(true);
    const auto existingToolBar = [this] { return m_mainTabPage ? m_mainTabPage->ToolBar() : nullptr; };
    m_desktop = std::make_unique<HomePageDesktop>(
        [this](const QString& name) { m_module.EmitHighlightActiveInstrument(name); }, [this] { return m_mainTabPage; });
    m_addingMode = new AddingComponentMode(existingToolBar, this);
    // Escape ends the adding mode and closes the tips (as the tips switch closes them).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_addingMode, &AddingComponentMode::CancelIfOn);
    connect(escape, &QShortcut::activated, this, [this] {
        // The bar shows while a user is logged in (statusBar() would make an empty one).
        MainWindowStatusBar* bar = GetStatusBar();
        if (bar && bar->isVisible() && bar->GetView())
            bar->GetView()->HideShownTips();
    });
    if (CTranslateManager* translator = m_module.GetTranslateManager())
        connect(translator, &CTranslateManager::LocalizationLanguageUpdated, this, &MainWindow::OnLanguageChanged);
    if (auto levels = m_module.GetLevelsManager())
        connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &MainWindow::GlobalLevelChanged);
    // Tab leaves a table for the window's next control, as it leaves any other control: a table
    // (the quote and trade tables the window hosts among them) would keep it for its cells, and
    // the tool bar would be out of the keyboard's reach.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        auto* table = qobject_cast<QAbstractItemView*>(now);
        if (table && table->tabKeyNavigation() && isAncestorOf(table))
            table->setTabKeyNavigation(false);
    });
    // The status bar waits, hidden, for the first login.
    m_status = std::make_unique<WindowStatus>(m_module, *this);
    m_tipsOpening = std::make_unique<TipsOpening>(m_module, *m_status, existingToolBar);
    m_levelChange = new LevelChange(m_module, *this, existingToolBar,
                                    // The status bar's hints follow the new level.
                                    [this] { m_tipsOpening->Update(false); });
}

void MainWindow::ChangeLevel(int level)
{
    m_levelChange->Change(level, false);
}

void MainWindow::GlobalLevelChanged(int, int)
{
    if (m_infoTabs)
        m_infoTabs->UpdateAnalyticsTab();
    // The change is done: its poller goes.
    m_levelChange->Drop();
}

MainWindow::~MainWindow()
{
    // The widgets below go after this body, moving the focus as they go: the application's focus
    // signal must not reach the lambda above once this window is no longer a MainWindow.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void MainWindow::InitWidgets()
{
    try {
        m_tabWidget = new TabWidget(this);
        m_tabWidget->SetTabWidgetStyle(drawTabBarBackground(), 0, 0);
        setCentralWidget(m_tabWidget);
        m_mainTabPage = m_module.MakeHomePage(this);
        m_tabWidget->insertTab(0, m_mainTabPage, m_module.Text("ma0413"));
        m_infoTabs = new InfoTabs(m_module, *this, *m_tabWidget);
        connect(m_infoTabs, &InfoTabs::AnalyticsTabChanged, this, &MainWindow::AnalyticsTabChanged);
        // The level-5 sheets' overlay follows the adding-component mode while the "Home" tab shows.
        connect(m_addingMode, &AddingComponentMode::Changed, m_mainTabPage, &MainTabPage::OnSetAddingComponentMode);
        connect(m_tabWidget, &QTabWidget::currentChanged, this, &MainWindow::OnCurrentTabChanged);
        // The bar puts itself and the support button into the tab widget's corners.
        m_menuBar = new MainGui::MainWindowMenuBar(this, m_module);
        m_menuBar->SetLoginBusy(m_loginBusy);
        if (!m_module.HasAccount())
            ShowLoginForm();
    } catch (const std::bad_alloc&) {
        m_module.WriteLog(5, QStringLiteral("MainWindow::InitWidgets() bad allocation"));
    }
}

MainGui::MainWindowMenuBar* MainWindow::GetMenuBar() const
{
    return m_menuBar;
}

void MainWindow::SetLoginBusy(bool busy)
{
    m_loginBusy = busy;
    if (m_menuBar)
        m_menuBar->SetLoginBusy(busy);
}

void MainWindow::UpdateTitle()
{
    // Game mode names itself after the product, so a user sees at a glance that the account on
    // screen trades on the program's own game server.
    const QString product = m_module.Text("ma0008");
    setWindowTitle(m_module.IsGameMode() ? product + QStringLiteral(" - ") + m_module.Text("ma0012") : product);
}

QString MainWindow::UserTempFolder()
{
    // The user's temporary folder may not exist yet on a first start; it is the user's alone.
    const QString folder = m_module.FolderPath(brisolt::FOLDER_USER_TEMP);
    if (!folder.isEmpty())
        levels::keepFolderToOwner(folder);
    return folder;
}

void MainWindow::RestoreGeometry()
{
    QPoint position(0, 0);
    QSize size(0, 0);
    int state = Qt::WindowNoState;
    const std::unique_ptr<DesktopFile> file = m_module.MakeDesktopFile();
    file->OpenMainDesktop(UserTempFolder());
    if (file->IsOpen() && file->Root()) {
        std::unique_ptr<CXMLWorkData> geometry(file->Root()->GetChild("Position", 0));
        if (geometry) {
            position = QPoint(geometry->GetIntAttribute("ScreenPositionX", 0), geometry->GetIntAttribute("ScreenPositionY", 0));
            size = QSize(geometry->GetIntAttribute("Width", 0), geometry->GetIntAttribute("Height", 0));
            state = geometry->GetIntAttribute("State", Qt::WindowMaximized);
        }
    }
    file->Close();
    if (state & Qt::WindowMinimized) {
        bool onScreen = false;
        for (QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->geometry().contains(position);
        if (!onScreen) {
            if (QScreen* primary = QGuiApplication::primaryScreen())
                position = primary->availableGeometry().topLeft();
            state = Qt::WindowMaximized;
        }
    }
    const QRect placed = fitToScreen(position, size, minimumSize());
    move(placed.topLeft());
    resize(placed.size());
    setWindowState(Qt::WindowStates(state));
}

void MainWindow::SaveGeometry()
{
    const std::unique_ptr<DesktopFile> file = m_module.MakeDesktopFile();
    file->OpenMainDesktop(UserTempFolder());
    if (file->IsOpen() && file->Root()) {
        file->Root()->Clear();
        std::unique_ptr<CXMLWorkData> geometry(file->Root()->GetChild("Position", 0));
        if (geometry) {
            geometry->SetIntAttribute("ScreenCount", int(QGuiApplication::screens().size()));
            geometry->SetIntAttribute("ScreenPositionX", pos().x());
            geometry->SetIntAttribute("ScreenPositionY", pos().y());
            geometry->SetIntAttribute("Width", width());
            geometry->SetIntAttribute("Height", height());
            geometry->SetIntAttribute("State", int(windowState()));
            geometry->Save();
        }
    }
    file->Close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closed once: a later close of the hidden window sends nothing again.
    if (m_closeState == CLOSED) {
        event->accept();
        return;
    }
    if (!m_exit->LetClose()) {
        event->ignore();
        return;
    }
    m_closeState = CLOSING;
    SaveGeometry();
    m_module.HideTipWindows();
    m_module.SendToCore(MSG_MAIN_WINDOW_CLOSING, 0, 0);
    m_closeState = CLOSED;
    hide();
    event->accept();
}

bool MainWindow::Restart(const LanguageRecord* language)
{
    return m_exit->Restart(language);
}

void MainWindow::ShowLoginForm()
{
    if (!m_mainTabPage || m_mainTabPage->LoginForm())
        return;
    auto* form = new MainGui::FormAuthorization(m_module.HostOfLoginForm());
    m_mainTabPage->SetLoginForm(form);
    form->RestartSession();
}

void MainWindow::ShowDesktop()
{
    if (!m_mainTabPage)
        return;
    m_mainTabPage->RemoveLoginForm();
    m_status->Bar()->show();
    m_mainTabPage->ShowDesktop();
    QCoreApplication::processEvents();
    m_tipsOpening->Update(true);
}

void MainWindow::OnLoginStateChanged(bool wasLoggedIn, bool isLoggedIn, bool force, int level)
{
    if (m_closeState == CLOSED || wasLoggedIn == isLoggedIn)
        return;
    // A level change still waiting for the modules belongs to the session that asked for it: a
    // late answer or its time-out must reach neither the login form nor the next session.
    m_levelChange->Drop();
    if (!isLoggedIn) {
        if (m_mainTabPage)
            m_mainTabPage->ResetToLoginForm();
        // A window on its way out gets no new login form.
        if (m_closeState == OPEN)
            ShowLoginForm();
        if (m_infoTabs)
            m_infoTabs->Remove();
        // The tips close, the bar leaves the window with its models and a new hidden one waits
        // for the next login; the account's hints document goes.
        m_module.HideTipWindows();
        m_status->Drop();
        m_tipsOpening->Forget();
    }
    if (isLoggedIn) {
        if (m_infoTabs)
            m_infoTabs->Update();
        // -1: the level the levels service has now.
        if (level == -1) {
            auto levels = m_module.GetLevelsManager();
            level = levels ? levels->GetLevel() : 1;
        }
        m_levelChange->Change(level, force);
        m_status->Install();
    }
}

void MainWindow::OnCurrentTabChanged(int index)
{
    if (m_addingMode && m_addingMode->IsOn() && m_mainTabPage && m_tabWidget)
        m_mainTabPage->OnSetAddingComponentMode(m_tabWidget->widget(index) == m_mainTabPage);
}

void MainWindow::OnLanguageChanged()
{
    if (m_infoTabs)
        m_infoTabs->FollowLanguage();
}

void MainWindow::UpdateAcademyServiceLevels()
{
    if (m_infoTabs)
        m_infoTabs->UpdateAcademyServiceLevels();
}

void MainWindow::SetAnalyticsState(bool busy)
{
    if (m_infoTabs)
        m_infoTabs->SetAnalyticsState(busy);
}

bool MainWindow::GetElementRect(int code, ElementGeometry& out)
{
    if (code != ANALYTICS_TAB_ELEMENT)
        return m_mainTabPage && m_mainTabPage->GetElementRect(code, out);
    return m_infoTabs && m_infoTabs->AnalyticsTabRect(out);
}

QMenu* MainWindow::AddComponentMenu()
{
    MainGui::MainToolBar* toolBar = m_mainTabPage ? m_mainTabPage->EnsureToolBar() : nullptr;
    auto* button = toolBar ? qobject_cast<QToolButton*>(toolBar->FindButton(ADD_COMPONENT_BUTTON)) : nullptr;
    return button ? button->menu() : nullptr;
}

QWidget* MainWindow::SupportButton()
{
    return m_menuBar ? m_menuBar->SupportButton() : nullptr;
}

QWidget* MainWindow::ElementWidget(int code)
{
    const QString name = MainTabPage::ElementName(code);
    return name.isEmpty() ? nullptr : findChild<QWidget*>(name);
}

void MainWindow::ApplyPendingSplitterSizes()
{
    for (Splitter* splitter : findChildren<Splitter*>())
        splitter->UpdateSizes();
}

void MainWindow::CloseAllDialogs()
{
    for (QDialog* dialog : findChildren<QDialog*>()) {
        dialog->reject();
        dialog->close();
    }
}

void MainWindow::SetDealButtonsEnabled(bool enabled)
{
    if (MainGui::MainToolBar* toolBar = m_mainTabPage ? m_mainTabPage->ToolBar() : nullptr)
        toolBar->SetTradeButtonsEnabled(enabled);
}

brisolt::HomeDesktop& MainWindow::Desktop()
{
    return *m_desktop;
}

brisolt::StatusBarMessages& MainWindow::Status()
{
    return *m_status;
}

MainWindowStatusBar* MainWindow::GetStatusBar() const
{
    return m_status->Bar();
}

AddingComponentMode& MainWindow::AddingMode()
{
    return *m_addingMode;
}

} // namespace Gui

std::shared_ptr<brisolt::ModuleWindow> brisolt::openMainWindow(WindowHost& module)
{
    auto window = std::make_shared<Gui::MainWindow>(module);
    window->InitWidgets();
    window->RestoreGeometry();
    window->show();
    return window;
}
