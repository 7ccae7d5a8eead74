// The forms of the configuration dialogs: the controls, their places and connections, and every
// action as a virtual slot whose base body only warns. CMyConfigDialog and CmyNameConfig
// (ConfigDialogs.h) fill the slots in.
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// A tree whose marked rows are drawn with red text (yellow highlight when selected).
class CTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    using MarkTest = std::function<bool(const QTreeWidgetItem* item)>;
    explicit CTreeWidget(QWidget* parent = nullptr) : QTreeWidget(parent) {}
    void SetMarkTest(MarkTest test) { m_isMarked = std::move(test); }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    MarkTest m_isMarked;
};

class ConfigDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfigDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags flags = {});

    QLabel* LabelTitle;
    QTabWidget* tabWidget;
    QWidget* Widget8;
    CTreeWidget* listConfig;
    QPushButton* m_qbAddConfig;
    QPushButton* m_qbEditConfig;
    QPushButton* SetAcvate;
    QPushButton* m_qbDelConfig;
    QWidget* Widget9;
    QGroupBox* buttonGroup3;
    QComboBox* comboBox3;
    QTreeWidget* listViewItems;
    QPushButton* m_qbAddItem;
    QPushButton* m_qbDelItem;
    QWidget* Layout1;
    QHBoxLayout* Layout1Layout;
    QPushButton* buttonHelp;
    QPushButton* buttonOk;
    QPushButton* buttonCancel;

public slots:
    virtual void changeConfig(const QString& text);
    virtual void EditConfig();
    virtual void DeleteConfig();
    virtual void AddModule();
    virtual void OkExit();
    virtual void DeleteModule();
    virtual void changeModulePos(QTreeWidgetItem* item, int column);
    virtual void SetNextLoadConfig();
    virtual void changeConfigPos(QTreeWidgetItem* item, int column);
    virtual void AddConfig();
    virtual void CancelExit();
    virtual void showHelp();

protected slots:
    virtual void languageChange();
};

class DialogNameConfig : public QDialog {
    Q_OBJECT
public:
    explicit DialogNameConfig(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags flags = {});

    QGroupBox* buttonGroup2;
    QFrame* lineEditFrame;
    QLineEdit* lineEdit1;
    QSpinBox* spinMajor;
    QSpinBox* spinMidle;
    QSpinBox* spinMinor;
    QWidget* layout3;
    QGridLayout* layout3Layout;
    QPushButton* buttonHelp;
    QPushButton* buttonOk;
    QPushButton* buttonCancel;
    // Says why a name is refused; empty while the name is fine.
    QLabel* labelWarning;

public slots:
    virtual void OkExit();
    virtual void CancelEdit();
    virtual void showHelp();

protected slots:
    virtual void languageChange();
};
