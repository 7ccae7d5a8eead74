// The configuration dialog (message 5511) and the name dialog. The configuration dialog works on a
// copy of the core's configuration list that writes nothing; OK hands the copy back to the core,
// deletes the files of the configurations deleted meanwhile and writes every configuration file
// and "MainCfg.mxm". Cancel, Escape and the close button write nothing and load no library.
#pragma once

#include "terminal/configdialog/ConfigDialogForms.h"
#include "terminal/core/ConfigList.h"

#include <QStringList>
#include <QTreeWidgetItem>

class CCore;

// A row of "listConfig".
class CConfigViewItem : public QTreeWidgetItem {
public:
    CConfigViewItem(QTreeWidget* view, CListConfigItem* config, CConfigList* list);
    CListConfigItem* Config() const { return m_config; }
    // The configuration marked for the next start.
    bool IsMarked() const { return m_config && m_list && m_config->Name() == m_list->DefaultName(); }

private:
    CListConfigItem* m_config;
    CConfigList* m_list;
};

// A row of "listViewItems".
class CModuleViewItem : public QTreeWidgetItem {
public:
    CModuleViewItem(QTreeWidget* view, CConfigItem* entry);
    CConfigItem* Entry() const { return m_entry; }

private:
    CConfigItem* m_entry;
};

class CmyNameConfig : public DialogNameConfig {
    Q_OBJECT
public:
    struct Result {
        QString name;
        int minor = 0;
        int middle = 0;
        int major = 0;
    };

    // A new configuration: empty name, version 1.0.0. The list gives the names already taken.
    CmyNameConfig(QWidget* parent, const CConfigList* list);
    // An existing configuration: its name and version; its own name stays allowed.
    CmyNameConfig(QWidget* parent, const CConfigList* list, const CListConfigItem& config);

    const Result& GetResult() const { return m_result; }
    // Why a name cannot be a configuration's name; empty when it can.
    static QString NameProblem(const QString& name, const CConfigList* list, const QString& ownName);

public slots:
    void OkExit() override;
    void CancelEdit() override;
    void showHelp() override;

protected slots:
    void languageChange() override;

private:
    void Build(const QString& name, int major, int middle, int minor);

    const CConfigList* m_list;
    QString m_ownName;
    Result m_result;
};

class CMyConfigDialog : public ConfigDialog {
    Q_OBJECT
public:
    CMyConfigDialog(CConfigList& coreList, QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                    Qt::WindowFlags flags = {});

    CConfigList& WorkingCopy() { return m_work; }

public slots:
    void changeConfig(const QString& text) override;
    void EditConfig() override;
    void DeleteConfig() override;
    void AddModule() override;
    void OkExit() override;
    void DeleteModule() override;
    void changeModulePos(QTreeWidgetItem* item, int column) override;
    void SetNextLoadConfig() override;
    void changeConfigPos(QTreeWidgetItem* item, int column) override;
    void AddConfig() override;
    void CancelExit() override;
    void showHelp() override;

protected slots:
    void languageChange() override;

protected:
    // What the dialog asks of the user; tests answer in place of a person.
    virtual bool AskQuestion(const QString& title, const QString& text);
    virtual void ShowInformation(const QString& title, const QString& text);
    virtual void ShowCritical(const QString& title, const QString& text);
    virtual QString ChooseModuleFile();
    virtual int RunNameDialog(CmyNameConfig& dialog);

    void FillConfigList();
    void FillEntryList(const QString& configName, const QString& select = QString());
    // Checks a chosen module file as the core's scan does; fills the block when it is accepted.
    bool CheckModule(const QString& path, ModuleInfo* info);

private:
    CConfigList& m_coreList;
    CConfigList m_work;
    QString m_savedDefaultName;
    QStringList m_filesToDelete; // files of configurations deleted from the working copy
};

// Lets message 5511 open the configuration dialog over the core's main window.
void installConfigurationDialog(CCore& core);
