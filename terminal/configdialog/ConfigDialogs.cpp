/*
 * Builds the configuration dialogs on top of the generated forms and keeps every edit on a working
 * copy of the core configuration list. CMyConfigDialog copies the core list into m_work with
 * saving switched off, and the add, rename, delete and module actions change only that copy and
 * refill the two trees from it. CmyNameConfig checks a name and version typed by the user and
 * hands them back through its result. Files of deleted configurations wait in m_filesToDelete.
 * OkExit deletes them, copies m_work back into the core list and saves it, while CancelExit throws
 * the working copy away.
 */
#include "terminal/configdialog/ConfigDialogs.h"

#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"
#include "terminal/language/CoreTexts.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cstring>

namespace {

// Folder id passed to Environment()->Folder in AddConfig to get the directory the new .xml file is
// written to.
constexpr int FOLDER_CONFIGURATIONS = 50;
// Upper bound on a configuration name, checked in NameProblem and also filled into the CO0022
// message.
constexpr int MAX_NAME_LENGTH = 64;
constexpr int MAX_LIBRARY_TEXT = 1023;

// Every visible text goes through the core translation table, so languageChange can redo all
// labels by calling this again.
QString T(const char* key)
{
    return Core::translateCoreText(key);
}

QString versionText(int major, int middle, int minor)
{
    return QString::asprintf("%d.%d.%d", major, middle, minor);
}

QString codeText(const ModuleInfo& info)
{
    // strnlen stops at the array size, so a code that fills m_code without a terminating zero is
    // still read only within the array.
    return QString::fromLocal8Bit(info.m_code, qsizetype(strnlen(info.m_code, sizeof(info.m_code))));
}

// "Library <path> ..." with the path cut so that the whole text keeps to 1,023 characters.
QString libraryText(const QString& format, const QString& path)
{
    // The +2 gives back the two characters of the "%1" placeholder that the path replaces. For
    // example, a 20-character format leaves room = 1023 - 20 + 2 = 1005, and 18 + 1005 = 1023
    // characters in all. max(0, …) keeps room from going negative when the format alone is too
    // long.
    const int room = std::max(0, MAX_LIBRARY_TEXT - int(format.size()) + 2);
    return format.arg(path.left(room));
}

void openHelpPage()
{
    if (CoreDocumentServices* services = documentServicesOf(CCore::Instance()))
        services->OpenHelp(u"conf_new.htm");
}

} // namespace

// ---- rows -------------------------------------------------------------------------------------------

CConfigViewItem::CConfigViewItem(QTreeWidget* view, CListConfigItem* config, CConfigList* list)
    : QTreeWidgetItem(view)
    , m_config(config)
    , m_list(list)
{
    setText(0, config->Name());
    setText(1, versionText(config->Major(), config->Middle(), config->Minor()));
    // Type 0 marks a system configuration. It gets its icon in column 1, plus an icon in column 0
    // only when it is the list's active one. A user configuration gets its icon in column 0.
    if (config->Type() != 0) {
        setIcon(0, QIcon(QStringLiteral(":/UserConfig.png")));
    } else {
        setIcon(1, QIcon(QStringLiteral(":/SysConfig.png")));
        if (list && list->Active() == config)
            setIcon(0, QIcon(QStringLiteral(":/SysConfig.png")));
    }
}

CModuleViewItem::CModuleViewItem(QTreeWidget* view, CConfigItem* entry)
    : QTreeWidgetItem(view)
    , m_entry(entry)
{
    const ModuleInfo& info = entry->Info();
    setText(0, codeText(info));
    setText(1, versionText(info.m_versionMajor, info.m_versionMinor, info.m_versionRevision));
    const int type = entry->Type();
    // These three item types count as system modules. changeModulePos uses the same set to disable
    // the delete button.
    const bool system = type == CONFIG_ITEM_NONE || type == CONFIG_ITEM_MODULE || type == CONFIG_ITEM_GAME_DATA;
    setIcon(0, QIcon(system ? QStringLiteral(":/SysModule.png") : QStringLiteral(":/UserModule.png")));
}

// ---- name dialog -----------------------------------------------------------------------------------

static constexpr Qt::WindowFlags kNameDialogFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

CmyNameConfig::CmyNameConfig(QWidget* parent, const CConfigList* list)
    : DialogNameConfig(parent, nullptr, true, kNameDialogFlags)
    , m_list(list)
{
    // A new configuration starts with an empty name and version 1.0.0. Leaving m_ownName empty
    // means every existing name counts as taken.
    Build(QString(), 1, 0, 0);
}

CmyNameConfig::CmyNameConfig(QWidget* parent, const CConfigList* list, const CListConfigItem& config)
    : DialogNameConfig(parent, nullptr, true, kNameDialogFlags)
    , m_list(list)
    , m_ownName(config.Name())
{
    Build(config.Name(), config.Major(), config.Middle(), config.Minor());
}

void CmyNameConfig::Build(const QString& name, int major, int middle, int minor)
{
    // Clearing the result keeps a rejected dialog from handing back values left over from an
    // earlier run.
    m_result = Result();
    lineEdit1->setText(name);
    spinMajor->setValue(major);
    spinMidle->setValue(middle);
    spinMinor->setValue(minor);
    // The size is fixed only after the fields are filled, so the dialog keeps the layout size it
    // has at that point.
    setFixedSize(size());
    languageChange();
}

// Checks run in a fixed order and the first failure wins. The order is length (1 to 64), allowed
// characters, no leading dot, a name already in the list, and an .xml file that would clash. An
// empty return means the name is accepted.
QString CmyNameConfig::NameProblem(const QString& name, const CConfigList* list, const QString& ownName)
{
    // The name becomes the file name of the configuration in the configurations folder.
    if (name.isEmpty() || name.size() > MAX_NAME_LENGTH)
        return T("CO0022").arg(MAX_NAME_LENGTH);
    // Only ASCII letters, digits, space, '_', '.' and '-' pass. For example, "a/b" stops here with
    // CO0023, because '/' would change the file path.
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' '
            || u == '_' || u == '.' || u == '-';
        if (!allowed)
            return T("CO0023");
    }
    if (name.startsWith(QLatin1Char('.')))
        return T("CO0024");
    // The name being edited is skipped, so keeping a configuration's own name is not a duplicate.
    if (list && name != ownName && list->FindConfig(name))
        return T("CO0025").arg(name);
    // A renamed configuration keeps its file: a new one must not take that file over.
    const QString fileName = name + QStringLiteral(".xml");
    // Example: "Old" renamed to "New" still uses Old.xml. A new configuration named "Old" would
    // also produce Old.xml, so it is refused with CO0026 here even though no configuration is
    // called "Old" any more.
    for (int i = 0; list && i < list->Count(); ++i) {
        const CListConfigItem* other = list->At(i);
        if (other->Name() != ownName && QFileInfo(other->FilePath()).fileName() == fileName)
            return T("CO0026").arg(fileName, other->Name());
    }
    return {};
}

void CmyNameConfig::OkExit()
{
    const QString text = lineEdit1->text();
    const QString problem = NameProblem(text, m_list, m_ownName);
    // A refused name keeps the dialog open and shows the reason, so the user can correct it
    // without retyping the version.
    if (!problem.isEmpty()) {
        labelWarning->setText(problem);
        return;
    }
    labelWarning->clear();
    m_result.name = text;
    m_result.minor = spinMinor->value();
    m_result.middle = spinMidle->value();
    m_result.major = spinMajor->value();
    // The result is stored before accept(), so GetResult is complete once exec returns Accepted.
    accept();
}

void CmyNameConfig::CancelEdit()
{
    reject();
}

void CmyNameConfig::showHelp()
{
    openHelpPage();
}

void CmyNameConfig::languageChange()
{
    setWindowTitle(T("CO0010"));
    buttonGroup2->setTitle(T("CO0011"));
    buttonHelp->setText(T("C0081"));
    buttonHelp->setShortcut(QKeySequence(QStringLiteral("F1")));
    buttonCancel->setText(T("C0007Cancel"));
}

// ---- configuration dialog ----------------------------------------------------------------------------

CMyConfigDialog::CMyConfigDialog(CConfigList& coreList, QWidget* parent, const char* name, bool modal,
                                 Qt::WindowFlags flags)
    : ConfigDialog(parent, name, modal,
                   flags | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint)
    , m_coreList(coreList)
    , m_work(coreList.Environment())
{
    // Copying into m_work and switching its saving off means nothing the dialog changes reaches
    // disk until OkExit.
    setWindowIcon(QIcon(QStringLiteral(":/config.png")));
    m_work.Assign(coreList);
    m_work.SetSavingEnabled(false);
    // Kept so that CancelExit can put back the next-load name that SetNextLoadConfig or EditConfig
    // may have changed.
    m_savedDefaultName = m_work.DefaultName();
    // The tree asks each row's IsMarked while drawing. Rows that are not configuration rows are
    // never marked.
    listConfig->SetMarkTest([](const QTreeWidgetItem* item) {
        const auto* row = dynamic_cast<const CConfigViewItem*>(item);
        return row && row->IsMarked();
    });

    setWindowTitle(T("CO0001"));
    listViewItems->setSortingEnabled(true);
    listViewItems->setFrameShape(QFrame::Box);
    listViewItems->setFrameShadow(QFrame::Plain);
    FillConfigList();
    // FillConfigList has already chosen index 0 in the combo box, so this shows the modules of
    // that configuration.
    FillEntryList(comboBox3->currentText());
    listConfig->setAllColumnsShowFocus(true);
    listConfig->setFrameShape(QFrame::Box);
    listConfig->setFrameShadow(QFrame::Plain);

    setFixedSize(size());
    languageChange();
}

void CMyConfigDialog::FillConfigList()
{
    comboBox3->clear();
    listConfig->clear();
    for (int i = 0; i < m_work.Count(); ++i) {
        CListConfigItem* config = m_work.At(i);
        auto* row = new CConfigViewItem(listConfig, config, &m_work);
        if (i == 0)
            listConfig->setCurrentItem(row);
        comboBox3->addItem(config->Name());
        FillEntryList(comboBox3->currentText());
    }
    // The rows are sorted after the current item is set, so the current row is whichever
    // configuration came first in m_work, not the first one alphabetically.
    listConfig->sortByColumn(0, Qt::AscendingOrder);
    if (comboBox3->count() > 0)
        comboBox3->setCurrentIndex(0);
}

// An unknown configuration name returns before clearing, so the module tree keeps its old rows.
// With an empty select, the first module added becomes current. Otherwise the row whose file name
// matches select becomes current.
void CMyConfigDialog::FillEntryList(const QString& configName, const QString& select)
{
    CListConfigItem* config = m_work.FindConfig(configName);
    if (!config)
        return;
    listViewItems->clear();
    for (int i = 0; i < config->Count(); ++i) {
        auto* row = new CModuleViewItem(listViewItems, config->At(i));
        if (i == 0)
            listViewItems->setCurrentItem(row);
        if (!select.isEmpty() && config->At(i)->FileName() == select)
            listViewItems->setCurrentItem(row);
    }
    listViewItems->sortByColumn(0, Qt::AscendingOrder);
}

void CMyConfigDialog::changeConfig(const QString& text)
{
    FillEntryList(text);
}

void CMyConfigDialog::changeConfigPos(QTreeWidgetItem* item, int)
{
    const auto* row = dynamic_cast<const CConfigViewItem*>(item);
    if (!row || !row->Config())
        return;
    // System configurations (type 0) can be neither renamed nor deleted, so both buttons follow
    // the selected row.
    const bool editable = row->Config()->Type() != 0;
    m_qbDelConfig->setEnabled(editable);
    m_qbEditConfig->setEnabled(editable);
}

void CMyConfigDialog::changeModulePos(QTreeWidgetItem* item, int)
{
    const auto* row = dynamic_cast<const CModuleViewItem*>(item);
    if (!row || !row->Entry())
        return;
    const int type = row->Entry()->Type();
    m_qbDelItem->setEnabled(type != CONFIG_ITEM_NONE && type != CONFIG_ITEM_MODULE && type != CONFIG_ITEM_GAME_DATA);
}

void CMyConfigDialog::SetNextLoadConfig()
{
    const auto* row = dynamic_cast<const CConfigViewItem*>(listConfig->currentItem());
    if (!row || !row->Config())
        return;
    m_work.SetDefaultName(row->Config()->Name()); // the working copy writes nothing
    // Only the default name changes, so the rows are repainted to run the mark test again.
    listConfig->viewport()->update();
}

void CMyConfigDialog::AddConfig()
{
    CmyNameConfig dialog(this, &m_work);
    if (RunNameDialog(dialog) != QDialog::Accepted)
        return;
    try {
        const CmyNameConfig::Result& result = dialog.GetResult();
        // Builds <configurations folder>/<name>.xml. NameProblem has already made sure no other
        // configuration uses that file name.
        const QString path = m_work.Environment()->Folder(FOLDER_CONFIGURATIONS) + QLatin1Char('/') + result.name
            + QStringLiteral(".xml");
        std::unique_ptr<CListConfigItem> created = m_work.CreateDefaultConfiguration(path, result.name);
        if (!created)
            return;
        // The dialog's configurations never reach the module loader: the checked files go at once.
        for (int i = 0; i < created->Count(); ++i)
            if (std::unique_ptr<ModuleLibrary> library = created->At(i)->TakeLibrary())
                library->Unload();
        created->SetVersion(result.major, result.middle, result.minor);
        const CListConfigItem* added = created.get();
        // The list is refilled only when AddConfig returns the very object that was passed in.
        if (m_work.AddConfig(std::move(created)) == added)
            FillConfigList();
    } catch (...) {
    }
}

void CMyConfigDialog::EditConfig()
{
    const auto* row = dynamic_cast<const CConfigViewItem*>(listConfig->currentItem());
    if (!row || !row->Config())
        return;
    CListConfigItem* config = row->Config();
    CmyNameConfig dialog(this, &m_work, *config);
    if (RunNameDialog(dialog) != QDialog::Accepted)
        return;
    const CmyNameConfig::Result& result = dialog.GetResult();
    config->SetName(result.name);
    // A renamed configuration also becomes the one chosen for the next load.
    m_work.SetDefaultName(result.name);
    config->SetVersion(result.major, result.middle, result.minor);
    FillConfigList();
}

void CMyConfigDialog::DeleteConfig()
{
    const auto* row = dynamic_cast<const CConfigViewItem*>(listConfig->currentItem());
    if (!row || !row->Config())
        return;
    const QString name = row->Config()->Name();
    const QString path = row->Config()->FilePath();
    if (!AskQuestion(T("CO0004"), T("CO0006") + QLatin1Char(' ') + name + QStringLiteral(" ?")))
        return;
    // The file goes only when OK hands the working copy back.
    if (m_work.RemoveConfig(name, false) && !path.isEmpty())
        m_filesToDelete << path;
    listViewItems->clear();
    FillConfigList();
    FillEntryList(comboBox3->currentText());
}

bool CMyConfigDialog::CheckModule(const QString& path, ModuleInfo* info)
{
    // Each refusal from this point on returns false without setting info. Only the failed load
    // shows a message box; the other failures are just logged or silent.
    const QString refusal = moduleFileRefusal(path);
    if (!refusal.isEmpty()) {
        m_work.Environment()->Log(QStringLiteral("Module file %1 not loaded: %2").arg(path, refusal), 3);
        return false;
    }
    ModuleLibrary library(path);
    if (!library.Load()) {
        ShowCritical(T("C0071Warn"), libraryText(T("CO0027"), path));
        return false;
    }
    auto getInfo = reinterpret_cast<GetModuleInfoFn>(resolveModuleEntry(library, "GetModuleInfo"));
    if (!getInfo) {
        library.Unload();
        return false;
    }
    // The info is zeroed and given a placeholder code first, so fields that GetModuleInfo leaves
    // unset read as zero or as that placeholder.
    std::memset(info, 0, sizeof(ModuleInfo));
    std::strcpy(info->m_code, "<Unknown module>");
    getInfo(info);
    // A module must export GetModuleInfo, Initialize and ReceiveMessage, and it must report the
    // exact MODULE_INTERFACE_VERSION. The library is unloaded again in every case after a
    // successful load.
    if (!resolveModuleEntry(library, "Initialize") || !resolveModuleEntry(library, "ReceiveMessage")) {
        library.Unload();
        return false;
    }
    getInfo(info);
    const bool accepted = info->m_interfaceVersion == MODULE_INTERFACE_VERSION;
    library.Unload();
    return accepted;
}

void CMyConfigDialog::AddModule()
{
    CListConfigItem* config = m_work.FindConfig(comboBox3->currentText());
    if (!config)
        return;
    const QString path = ChooseModuleFile();
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    const QString fileName = file.fileName();
    const QString title = T("C0071Warn") + QLatin1Char('!');
    // Duplicates are found by file name alone, so the same file name from another folder is
    // refused too.
    if (config->Contains(fileName)) {
        ShowInformation(title, T("CO0007") + QLatin1Char(' ') + fileName + QLatin1Char(' ') + T("CO0008"));
        return;
    }
    auto info = std::make_unique<ModuleInfo>();
    if (!CheckModule(path, info.get())) {
        ShowInformation(title, T("CO0007") + QLatin1Char(' ') + fileName + QLatin1Char(' ') + T("CO0009"));
        return;
    }
    // The entry keeps the chosen folder as its path and is stored as CONFIG_ITEM_MODULE. The tree
    // is then refilled with the new file selected.
    auto entry = std::make_unique<CConfigItem>(fileName, file.absolutePath(), CONFIG_ITEM_MODULE);
    entry->SetInfo(*info);
    config->Append(std::move(entry));
    FillEntryList(config->Name(), fileName);
}

void CMyConfigDialog::DeleteModule()
{
    const auto* row = dynamic_cast<const CModuleViewItem*>(listViewItems->currentItem());
    // Entries of type CONFIG_ITEM_NONE are never removed, even when the button is enabled.
    if (!row || !row->Entry() || row->Entry()->Type() == CONFIG_ITEM_NONE)
        return;
    CListConfigItem* config = m_work.FindConfig(comboBox3->currentText());
    if (!config)
        return;
    const QString fileName = row->Entry()->FileName();
    if (!AskQuestion(T("CO0005"), T("CO0006") + QLatin1Char(' ') + codeText(row->Entry()->Info()) + QStringLiteral(" ?")))
        return;
    config->Remove(fileName);
    FillEntryList(config->Name());
}

void CMyConfigDialog::OkExit()
{
    // A queued file is kept when a configuration still in m_work uses the same path. For example,
    // deleting "A" and then adding a new "A" writes to the same .xml file again.
    for (const QString& path : std::as_const(m_filesToDelete)) {
        bool stillUsed = false;
        for (int i = 0; i < m_work.Count(); ++i)
            stillUsed = stillUsed || m_work.At(i)->FilePath() == path;
        if (!stillUsed)
            QFile::remove(path);
    }
    m_filesToDelete.clear();
    // Saving is switched on only on the core list after the copy, and then Save writes it.
    m_coreList.Assign(m_work);
    m_coreList.SetSavingEnabled(true);
    m_coreList.Save(true);
}

void CMyConfigDialog::CancelExit()
{
    listConfig->clear();
    listViewItems->clear();
    comboBox3->clear();
    // Only the working copy is touched here. The core list never received any of the dialog's
    // changes, so it stays as it was when the dialog opened.
    m_work.SetDefaultName(m_savedDefaultName);
    m_work.Clear();
    m_filesToDelete.clear();
}

void CMyConfigDialog::showHelp()
{
    openHelpPage();
}

void CMyConfigDialog::languageChange()
{
    setWindowTitle(T("CO0001"));
    m_qbEditConfig->setText(T("M0047"));
    m_qbAddConfig->setText(T("M0102"));
    m_qbAddItem->setText(T("M0102"));
    SetAcvate->setText(T("C0128"));
    m_qbDelConfig->setText(T("C0015Delete"));
    m_qbDelItem->setText(T("C0015Delete"));
    listConfig->setHeaderLabels({T("C0028Name"), T("C0086")});
    listViewItems->setHeaderLabels({T("C0028Name"), T("C0086")});
    tabWidget->setTabText(tabWidget->indexOf(Widget8), T("CO0002"));
    buttonGroup3->setTitle(T("CO0002"));
    tabWidget->setTabText(tabWidget->indexOf(Widget9), T("CO0003"));
    buttonHelp->setText(T("C0081"));
    buttonHelp->setShortcut(QKeySequence(QStringLiteral("F1")));
    buttonOk->setText(T("C0049Ok"));
    buttonCancel->setText(T("C0007Cancel"));
    LabelTitle->setText(T("CO0012Message"));
}

bool CMyConfigDialog::AskQuestion(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, this);
    QPushButton* ok = box.addButton(T("C0049Ok"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(T("C0007Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
    // Escape and closing the box leave clickedButton at the cancel button or null, so only the OK
    // button yields true.
    return box.clickedButton() == ok;
}

void CMyConfigDialog::ShowInformation(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(T("C0049Ok"));
    box.exec();
}

void CMyConfigDialog::ShowCritical(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(T("C0049Ok"));
    box.exec();
}

QString CMyConfigDialog::ChooseModuleFile()
{
    // Only *.so files are offered, and an empty path means the user cancelled.
    return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.so"));
}

int CMyConfigDialog::RunNameDialog(CmyNameConfig& dialog)
{
    return dialog.exec();
}

void installConfigurationDialog(CCore& core)
{
    // The callback holds core by reference, so core must outlive its use. Each call builds a fresh
    // modal dialog on the current configurations.
    core.SetConfigurationDialog([&core](QWidget* parent) {
        CMyConfigDialog dialog(core.Configurations(), parent, nullptr, true);
        dialog.exec();
    });
}
