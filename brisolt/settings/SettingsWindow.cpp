#include "brisolt/settings/SettingsWindow.h"

#include "brisolt/Brisolt.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LoginStore.h"
#include "brisolt/settings/SettingsLists.h"
#include "brisolt/settings/SettingsModel.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/Levels/Levels.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/fonts/FontModel.h"

#include <QQmlContext>
#include <QUrl>
#include <QVariant>

namespace Gui {

namespace {

// The core's sound folder.
constexpr int kSoundFolder = 4;

} // namespace

SettingsWindow::SettingsWindow(Brisolt& module, QWidget* parent) : BaseQmlForm(parent), m_module(module)
{
    RegisterQmlTypes();
    auto text = [&module](const char* key) { return module.Text(key); };
    m_settings = new settings::SettingsModel(module, this);
    m_languages = new Model::LanguagesListModel(module, this);
    m_newsLanguages = new Model::NewsLangModel(
        m_settings, text, [&module](const QString& message) {
            module.GetCoreWrapper()->WriteCoreLog("settings", message.toLocal8Bit().constData());
        },
        this);
    m_sounds = new settings::SoundModel(&m_settings->Container(settings::SettingsModel::DEALING),
                                        module.GetCoreWrapper()->GetFolderPath(kSoundFolder), text, this);
    if (Gui::MainWindow* window = module.GetMainWindow())
        m_sounds->SetDialogParent(window, window->windowTitle());

    const bool loggedIn = module.HasAccount();
    auto levelsManager = module.GetLevelsManager();
    // Without a levels service the news page is shown.
    m_pages = Model::buildSettingsPages(this, loggedIn, levelsManager ? levelsManager->GetLevel() : 0);

    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("isShowBanerSetting"), module.GetCustomizationFlag() == 0);
    context->setContextProperty(QStringLiteral("settingsModel"), m_settings);
    context->setContextProperty(QStringLiteral("languagesModel"), m_languages);
    context->setContextProperty(QStringLiteral("newsLanguagesModel"), m_newsLanguages);
    context->setContextProperty(QStringLiteral("soundModel"), m_sounds);
    context->setContextProperty(QStringLiteral("translate"), Model::GetTranslateModel(&module).get());
    context->setContextProperty(QStringLiteral("fontModel"), Model::GetFontModel(&module).get());
    context->setContextProperty(QStringLiteral("isTerminalLogined"), loggedIn);
    context->setContextProperty(QStringLiteral("isInGameMode"), module.IsGameMode());
    context->setContextProperty(QStringLiteral("QmlCursor"), new QmlCursor(this));
    context->setContextProperty(QStringLiteral("modelSettings"), QVariant::fromValue(m_pages));
    // Inside "SettingsWindow.qml" its own type name hides the context name: the QML calls the
    // window by this one.
    context->setContextProperty(QStringLiteral("settingsWindowForm"), this);
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("SettingsWindow"));
}

SettingsWindow::~SettingsWindow()
{
    // The form's QML lets go of the models before they go.
    setSource(QUrl());
    delete m_settings;
    m_settings = nullptr;
}

QmlFormDialog* SettingsWindow::CreateDialog(Brisolt& module, QWidget* parent)
{
    auto* dialog = new QmlFormDialog(parent, new SettingsWindow(module, parent));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAccessibleName(module.Text("ma0501"));
    return dialog;
}

void SettingsWindow::ApplyChanges()
{
    QString objection;
    if (!m_settings->ValidateAndApply(&objection)) {
        ShowObjection(objection);
        return;
    }
    m_module.StoreProxyCredentials();
    // The per-account file is the logged-in account's; with nobody logged in none is written.
    if (m_module.HasAccount())
        levels::saveModuleProperties(m_module, false, m_module.GetCurrentAccountName());
    levels::saveModuleProperties(m_module, true);
    m_languages->ApplySelection(m_module.GetMainWindow());
    emit Accept();
}

void SettingsWindow::CloseWindow()
{
    emit Reject();
}

void SettingsWindow::ShowObjection(const QString& text)
{
    const QString message = text.trimmed().isEmpty() ? m_module.Text("ma0553") : text;
    QmlFormDialog dialog(this, new FormMessage(message, m_module.Text("ma0004"), QString(), QString()));
    execFormDialog(dialog);
}

void SettingsWindow::RemoveSavedLogins()
{
    QmlFormDialog dialog(this, new FormDialog(m_module.Text("ma0004"), QString(), m_module.Text("ma0871"),
                                              m_module.Text("ma0010"), m_module.Text("ma0011")));
    if (execFormDialog(dialog) != 1)
        return;
    IdsModuleWrapper(m_module).RemoveSavedLogins();
    // The main window's own saved logins go as well.
    if (MainGui::LoginStore* store = m_module.GetLoginStore())
        store->ForgetAll();
}

void SettingsWindow::TestProxy(const QString&, const QString&, const QString&, const QString&, const QString&)
{
}

} // namespace Gui
