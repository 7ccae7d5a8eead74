/*
 * Builds the settings form. The constructor creates the settings, language, news-language and
 * sound models as children of the window. It publishes them in the QML root context together with
 * the host's flags and the page list, then loads SOURCE. The QML calls back through the public
 * slots: ApplyChanges validates the model and hands its copies to the host, CloseWindow rejects,
 * and RemoveSavedLogins asks before clearing. TestProxy runs a test dialog over a temporary proxy
 * record and wipes its password bytes afterwards. The host is kept as a raw pointer and every slot
 * uses it, so it has to outlive the window.
 */
#include "brisolt/settings/SettingsWindow.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LoginStore.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/settings/FormTestProxy.h"
#include "brisolt/settings/SettingsHost.h"
#include "brisolt/settings/SettingsLists.h"
#include "brisolt/settings/SettingsModel.h"
#include "common_data/Levels/Levels.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/fonts/FontModel.h"

#include <QQmlContext>
#include <QUrl>
#include <QVariant>

#include <cstring>

namespace Gui {

SettingsWindow::SettingsWindow(brisolt::SettingsHost& host, QWidget* parent) : BaseQmlForm(parent), m_host(&host)
{
    brisolt::SettingsHost* const module = m_host;
    RegisterQmlTypes();
    // Each model looks up its texts through the host; the lambda holds the host pointer, not the
    // window.
    auto text = [module](const char* key) { return module->Text(key); };
    m_settings = new settings::SettingsModel(*module, this);
    m_languages = new Model::LanguagesListModel(*module, this);
    m_newsLanguages = new Model::NewsLangModel(
        m_settings, text, [module](const QString& message) {
            module->WriteCoreLog("settings", message.toLocal8Bit().constData());
        },
        this);
    // The sound model edits the DEALING container of the settings model, so the settings model has
    // to be created first; it is also given the host's sounds folder path.
    m_sounds = new settings::SoundModel(&m_settings->Container(settings::SettingsModel::DEALING),
                                        module->FolderPath(brisolt::FOLDER_SOUNDS), text, this);
    // The sound model gets a dialog parent and title only when the host has a main window widget.
    if (QWidget* window = module->MainWindowWidget())
        m_sounds->SetDialogParent(window, window->windowTitle());

    const bool loggedIn = module->HasAccount();
    auto levelsManager = module->GetLevelsManager();
    // Without a levels service the news page is shown.
    m_pages = Model::buildSettingsPages(this, loggedIn, levelsManager ? levelsManager->GetLevel() : 0);

    // Every context property below is set before SetSource, so the QML finds all of them on its
    // first load.
    QQmlContext* context = RootContext();
    // The banner setting is offered only when the broker links carry customization flag 0.
    context->setContextProperty(QStringLiteral("isShowBanerSetting"), module->Links().GetCustomizationFlag() == 0);
    context->setContextProperty(QStringLiteral("settingsModel"), m_settings);
    context->setContextProperty(QStringLiteral("languagesModel"), m_languages);
    context->setContextProperty(QStringLiteral("newsLanguagesModel"), m_newsLanguages);
    context->setContextProperty(QStringLiteral("soundModel"), m_sounds);
    // The host may add its own properties here; any of its names that match one set after this
    // call are overwritten by that later value.
    module->SetQmlModels(*context);
    context->setContextProperty(QStringLiteral("isTerminalLogined"), loggedIn);
    context->setContextProperty(QStringLiteral("isInGameMode"), module->IsGameMode());
    // The cursor helper is parented to the window, so it is deleted with it.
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
    // Only m_settings is deleted by hand and then nulled; the other models and the cursor helper
    // are children of the window and go when the window's QObject base is destroyed.
    delete m_settings;
    m_settings = nullptr;
}

QmlFormDialog* SettingsWindow::CreateDialog(brisolt::SettingsHost& host, QWidget* parent)
{
    // The dialog's accessible name is the host text for key ma0501, and the dialog deletes itself
    // once closed.
    const QString name = host.Text("ma0501");
    auto* dialog = new QmlFormDialog(parent, new SettingsWindow(host, parent));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAccessibleName(name);
    return dialog;
}

void SettingsWindow::ApplyChanges()
{
    // On refusal the model fills objection and the method returns before anything is saved,
    // leaving the window open. On success the properties are written before the language selection
    // is applied, and only then is Accept emitted.
    QString objection;
    if (!m_settings->ValidateAndApply(&objection)) {
        ShowObjection(objection);
        return;
    }
    m_host->SaveAllProperties();
    m_languages->ApplySelection(*m_host);
    emit Accept();
}

void SettingsWindow::CloseWindow()
{
    emit Reject();
}

void SettingsWindow::ShowObjection(const QString& text)
{
    // A blank or whitespace-only objection falls back to the host text for ma0553.
    const QString message = text.trimmed().isEmpty() ? m_host->Text("ma0553") : text;
    QmlFormDialog dialog(this, new FormMessage(message, m_host->Text("ma0004"), QString(), QString()));
    execFormDialog(dialog);
}

void SettingsWindow::RemoveSavedLogins()
{
    QmlFormDialog dialog(this, new FormDialog(m_host->Text("ma0004"), QString(), m_host->Text("ma0871"),
                                              m_host->Text("ma0010"), m_host->Text("ma0011")));
    // Only a dialog result of 1 goes on to clear the logins; any other result leaves them as they
    // are.
    if (execFormDialog(dialog) != 1)
        return;
    m_host->RemoveSavedLogins();
    // The main window's own saved logins go as well.
    if (MainGui::LoginStore* store = m_host->GetLoginStore())
        store->ForgetAll();
}

// Leading and trailing blanks are ignored: " 8080 " gives 8080, while "80a", an empty text or a
// value outside int gives 0.
int SettingsWindow::NumberOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

ProxySettingsRecord SettingsWindow::TestProxyRecord(const QString& address, const QString& port, const QString& user,
                                                    const QString& password)
{
    ProxySettingsRecord record;
    // The record is zeroed first, so the bytes after each copied text stay zero and every field
    // not set below reads as 0.
    std::memset(&record, 0, sizeof(record));
    record.useProxy = 1;
    // At most 254 bytes and a terminating zero; a character is never cut in half.
    const auto put = [](char* field, const QString& text) {
        QByteArray bytes = text.toLocal8Bit();
        if (bytes.size() > 254) {
            qsizetype end = 254;
            // Steps back over bytes of the form 10xxxxxx. With 300 bytes where byte 254 continues
            // a two-byte character that starts at 253, end becomes 253 and 253 bytes are kept.
            while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
                --end;
            bytes.truncate(end);
        }
        std::memcpy(field, bytes.constData(), size_t(bytes.size()));
        // The local byte copy of the text is overwritten before it is freed.
        bytes.fill('\0');
    };
    put(record.host, address);
    put(record.user, user);
    put(record.password, password);
    const int32_t portValue = NumberOrZero(port);
    // The port goes in as four raw bytes at the field's offset in the record.
    std::memcpy(reinterpret_cast<char*>(&record) + offsetof(ProxySettingsRecord, port), &portValue, sizeof(portValue));
    return record;
}

void SettingsWindow::TestProxy(const QString& address, const QString& port, const QString& user,
                               const QString& password, const QString& testTime)
{
    ProxySettingsRecord record = TestProxyRecord(address, port, user, password);
    {
        // The inner block destroys the dialog, and the form it holds, before the password bytes
        // are wiped; the test time follows the same number-or-zero rule as the port.
        QmlFormDialog dialog(this, new FormTestProxy(*m_host, record, NumberOrZero(testTime)));
        execFormDialog(dialog);
    }
    // Volatile stores: the record dies here, and a plain memset of it could be dropped.
    auto* secret = static_cast<volatile char*>(record.password);
    for (size_t i = 0; i < sizeof(record.password); ++i)
        secret[i] = 0;
}

} // namespace Gui
