/*
 * Builds two Qt dialogs out of absolutely placed child widgets, all owned by their dialog through
 * Qt's parent chain. ConfigDialog holds a tab widget with a configuration list and a module list,
 * each with a column of buttons, above a Help/OK/Cancel row. DialogNameConfig holds a name field,
 * three spin boxes, a button row and a warning label. Each constructor follows the same order:
 * create the widgets, call languageChange to set every text, size the dialog, then connect signals
 * to its slots. CTreeWidget is the configuration list's tree, which repaints rows chosen by a
 * predicate in red.
 */
#include "terminal/configdialog/ConfigDialogForms.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>

// Rows whose item the m_isMarked predicate accepts get red text; every other row, and any index
// without an item, is drawn the default way.
void CTreeWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QTreeWidgetItem* item = itemFromIndex(index);
    // The predicate is tested for being unset before it is called, so a tree without one never
    // invokes it.
    if (!item || !m_isMarked || !m_isMarked(item)) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    // Only a copy of the option is changed, so the caller's palette reaches the next rows
    // untouched.
    QStyleOptionViewItem marked(option);
    marked.palette.setColor(QPalette::Text, QColor(Qt::red));
    // Selected rows paint with Highlight and HighlightedText instead of Text, so the mark needs
    // both set to stay visible under the selection bar.
    if (item->isSelected()) {
        marked.palette.setColor(QPalette::Highlight, QColor(Qt::yellow));
        marked.palette.setColor(QPalette::HighlightedText, QColor(Qt::red));
    }
    QTreeWidget::drawRow(painter, marked, index);
}

// ---- ConfigDialog ---------------------------------------------------------------------------------

ConfigDialog::ConfigDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A null name falls back to the class name as object name; a given name is read as Latin-1.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("ConfigDialog"));
    setModal(modal);
    setSizeGripEnabled(true);

    LabelTitle = new QLabel(this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    // Children are placed by fixed pixel geometry, not layouts, so moving one means editing its
    // neighbours' numbers by hand: the title spans y 7 to 51 and the tab widget starts just below
    // it at 56.
    LabelTitle->setGeometry(11, 7, 513, 44);
    LabelTitle->setFrameShape(QFrame::StyledPanel);
    LabelTitle->setWordWrap(true);
    LabelTitle->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Without autoFillBackground the label would not paint its Window colour, and the yellow set
    // below would not show.
    LabelTitle->setAutoFillBackground(true);
    QPalette labelPalette = LabelTitle->palette();
    labelPalette.setColor(QPalette::Window, QColor(255, 255, 0));
    LabelTitle->setPalette(labelPalette);

    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // The tab widget ends at y 56 + 306 = 362, leaving the strip from 367 for the button row.
    tabWidget->setGeometry(11, 56, 513, 306);
    // The tab bar takes the keyboard; the widget is only its pages' container. The policy passes
    // on to the bar (the widget's focus proxy), which gets its own back.
    tabWidget->setFocusPolicy(Qt::NoFocus);
    tabWidget->tabBar()->setFocusPolicy(Qt::TabFocus);

    // First tab: the configuration list, with Add, Edit, Activate and Delete stacked at x 415 to
    // its right.
    Widget8 = new QWidget(tabWidget);
    Widget8->setObjectName(QStringLiteral("Widget8"));
    // Only this list is a CTreeWidget, so only its rows can be marked red; the module list is a
    // plain QTreeWidget.
    listConfig = new CTreeWidget(Widget8);
    listConfig->setObjectName(QStringLiteral("listConfig"));
    listConfig->setGeometry(4, 10, 403, 264);
    listConfig->setColumnCount(2);
    listConfig->setRootIsDecorated(false);
    // Sorting is on before any row exists and fixed to column 0 ascending, so rows added later
    // appear in name order, not in the order they were added.
    listConfig->setSortingEnabled(true);
    listConfig->sortByColumn(0, Qt::AscendingOrder);
    // Right-clicking either scroll bar opens no menu.
    listConfig->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    listConfig->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    m_qbAddConfig = new QPushButton(Widget8);
    m_qbAddConfig->setObjectName(QStringLiteral("m_qbAddConfig"));
    m_qbAddConfig->setGeometry(415, 17, 88, 26);
    m_qbEditConfig = new QPushButton(Widget8);
    m_qbEditConfig->setObjectName(QStringLiteral("m_qbEditConfig"));
    m_qbEditConfig->setGeometry(415, 49, 88, 26);
    SetAcvate = new QPushButton(Widget8);
    SetAcvate->setObjectName(QStringLiteral("SetAcvate"));
    SetAcvate->setGeometry(415, 95, 88, 26);
    m_qbDelConfig = new QPushButton(Widget8);
    m_qbDelConfig->setObjectName(QStringLiteral("m_qbDelConfig"));
    m_qbDelConfig->setGeometry(415, 193, 88, 26);
    // Tab titles start empty; languageChange fills them, finding each page with indexOf so the tab
    // order can change freely.
    tabWidget->addTab(Widget8, QString());

    // Second tab: a combo box in a group above the module list, with Add and Delete to its right
    // at x 419.
    Widget9 = new QWidget(tabWidget);
    Widget9->setObjectName(QStringLiteral("Widget9"));
    buttonGroup3 = new QGroupBox(Widget9);
    buttonGroup3->setObjectName(QStringLiteral("buttonGroup3"));
    buttonGroup3->setGeometry(4, 5, 496, 50);
    comboBox3 = new QComboBox(buttonGroup3);
    comboBox3->setObjectName(QStringLiteral("comboBox3"));
    comboBox3->setGeometry(10, 19, 473, 20);
    comboBox3->setEditable(false);
    listViewItems = new QTreeWidget(Widget9);
    listViewItems->setObjectName(QStringLiteral("listViewItems"));
    listViewItems->setGeometry(4, 65, 407, 205);
    listViewItems->setColumnCount(2);
    listViewItems->setRootIsDecorated(false);
    listViewItems->setSortingEnabled(true);
    listViewItems->sortByColumn(0, Qt::AscendingOrder);
    m_qbAddItem = new QPushButton(Widget9);
    m_qbAddItem->setObjectName(QStringLiteral("m_qbAddItem"));
    m_qbAddItem->setGeometry(419, 83, 82, 26);
    m_qbDelItem = new QPushButton(Widget9);
    m_qbDelItem->setObjectName(QStringLiteral("m_qbDelItem"));
    m_qbDelItem->setGeometry(419, 218, 82, 26);
    tabWidget->addTab(Widget9, QString());

    // The bottom row is the only part managed by a layout: a horizontal box with zero margins,
    // where the spacer pushes Help to the left and OK and Cancel to the right.
    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->setGeometry(11, 367, 513, 28);
    Layout1Layout = new QHBoxLayout(Layout1);
    Layout1Layout->setContentsMargins(0, 0, 0, 0);
    Layout1Layout->setSpacing(6);
    buttonHelp = new QPushButton(Layout1);
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    buttonHelp->setAutoDefault(true);
    Layout1Layout->addWidget(buttonHelp);
    Layout1Layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonOk = new QPushButton(Layout1);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setAutoDefault(true);
    // OK is the default button, so Enter presses it; autoDefault on all three lets whichever
    // button has focus take Enter instead.
    buttonOk->setDefault(true);
    Layout1Layout->addWidget(buttonOk);
    buttonCancel = new QPushButton(Layout1);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(true);
    Layout1Layout->addWidget(buttonCancel);

    // Texts must exist before sizing: minimumSizeHint depends on them, and the 535x403 size is
    // only grown where the hint is larger.
    languageChange();
    resize(QSize(535, 403).expandedTo(minimumSizeHint()));

    // released() comes before clicked(): OkExit and CancelExit run before the dialog closes.
    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // textActivated fires only on a user's choice, not when items or the current index are set
    // from code.
    connect(comboBox3, &QComboBox::textActivated, this, &ConfigDialog::changeConfig);
    connect(m_qbDelConfig, &QPushButton::released, this, &ConfigDialog::DeleteConfig);
    connect(m_qbAddItem, &QPushButton::clicked, this, &ConfigDialog::AddModule);
    connect(buttonOk, &QPushButton::released, this, &ConfigDialog::OkExit);
    connect(m_qbDelItem, &QPushButton::clicked, this, &ConfigDialog::DeleteModule);
    // An edit of an item and a click both reach changeModulePos, so one user action can call it
    // more than once; changeConfigPos below is wired the same way.
    connect(listViewItems, &QTreeWidget::itemChanged, this, &ConfigDialog::changeModulePos);
    connect(listViewItems, &QTreeWidget::itemClicked, this, &ConfigDialog::changeModulePos);
    connect(SetAcvate, &QPushButton::clicked, this, &ConfigDialog::SetNextLoadConfig);
    connect(listConfig, &QTreeWidget::itemChanged, this, &ConfigDialog::changeConfigPos);
    connect(listConfig, &QTreeWidget::itemClicked, this, &ConfigDialog::changeConfigPos);
    connect(m_qbEditConfig, &QPushButton::clicked, this, &ConfigDialog::EditConfig);
    connect(m_qbAddConfig, &QPushButton::clicked, this, &ConfigDialog::AddConfig);
    connect(buttonCancel, &QPushButton::released, this, &ConfigDialog::CancelExit);
    connect(buttonHelp, &QPushButton::clicked, this, &ConfigDialog::showHelp);
}

// Sets every visible text through tr(), so calling it again after the translator changes
// retranslates the dialog; it reads the member widgets and must run only after the constructor has
// created them.
void ConfigDialog::languageChange()
{
    setWindowTitle(tr("ConfigDialog"));
    buttonHelp->setText(tr("&Help"));
    // Setting text with "&" installs an Alt mnemonic; this later setShortcut replaces it, so Help
    // answers F1 rather than Alt+H.
    buttonHelp->setShortcut(QKeySequence(QStringLiteral("F1")));
    buttonOk->setText(tr("&OK"));
    buttonCancel->setText(tr("&Cancel"));
    LabelTitle->setText(tr("textLabel1"));
    listConfig->setHeaderLabels({tr("Name"), tr("Version")});
    listViewItems->setHeaderLabels({tr("Name"), tr("Version")});
    m_qbDelConfig->setText(tr("Delete"));
    SetAcvate->setText(tr("Activate"));
    m_qbEditConfig->setText(tr("Edit"));
    m_qbAddConfig->setText(tr("Add"));
    m_qbAddItem->setText(tr("Add"));
    m_qbDelItem->setText(tr("Delete"));
    // Pages are found by indexOf rather than by a fixed position, so the titles stay right if the
    // tabs are reordered.
    tabWidget->setTabText(tabWidget->indexOf(Widget8), tr("Config List"));
    tabWidget->setTabText(tabWidget->indexOf(Widget9), tr("Module List"));
    buttonGroup3->setTitle(tr("List Config"));
}

void ConfigDialog::changeConfig(const QString&)
{
    qWarning("ConfigDialog::changeConfig(const QString&): Not implemented yet");
}

void ConfigDialog::EditConfig()
{
    qWarning("ConfigDialog::EditConfig(): Not implemented yet");
}

void ConfigDialog::DeleteConfig()
{
    qWarning("ConfigDialog::DeleteConfig(): Not implemented yet");
}

void ConfigDialog::AddModule()
{
    qWarning("ConfigDialog::AddModule(): Not implemented yet");
}

void ConfigDialog::OkExit()
{
    qWarning("ConfigDialog::OkExit(): Not implemented yet");
}

void ConfigDialog::DeleteModule()
{
    qWarning("ConfigDialog::DeleteModule(): Not implemented yet");
}

void ConfigDialog::changeModulePos(QTreeWidgetItem*, int)
{
    qWarning("ConfigDialog::changeModulePos(QListViewItem*): Not implemented yet");
}

void ConfigDialog::SetNextLoadConfig()
{
    qWarning("ConfigDialog::SetNextLoadConfig(): Not implemented yet");
}

void ConfigDialog::changeConfigPos(QTreeWidgetItem*, int)
{
    qWarning("ConfigDialog::changeConfigPos(QListViewItem*): Not implemented yet");
}

void ConfigDialog::AddConfig()
{
    qWarning("ConfigDialog::AddConfig(): Not implemented yet");
}

void ConfigDialog::CancelExit()
{
    qWarning("ConfigDialog::CancelExit(): Not implemented yet");
}

void ConfigDialog::showHelp()
{
    qWarning("ConfigDialog::showHelp(): Not implemented yet");
}

// ---- DialogNameConfig -----------------------------------------------------------------------------

DialogNameConfig::DialogNameConfig(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // The same name fallback as ConfigDialog, with this class's name as the default.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("DialogNameConfig"));
    setModal(modal);
    setSizeGripEnabled(true);

    buttonGroup2 = new QGroupBox(this);
    buttonGroup2->setObjectName(QStringLiteral("buttonGroup2"));
    buttonGroup2->setGeometry(4, 3, 448, 61);
    // The line edit fills a sunken frame of the same 282x20 size at 0,0, so the frame draws the
    // border around it.
    lineEditFrame = new QFrame(buttonGroup2);
    lineEditFrame->setObjectName(QStringLiteral("lineEditFrame"));
    lineEditFrame->setGeometry(10, 22, 282, 20);
    lineEditFrame->setFrameShape(QFrame::StyledPanel);
    lineEditFrame->setFrameShadow(QFrame::Sunken);
    lineEdit1 = new QLineEdit(lineEditFrame);
    lineEdit1->setObjectName(QStringLiteral("lineEdit1"));
    lineEdit1->setGeometry(0, 0, 282, 20);
    // Three spin boxes sit side by side at x 296, 341 and 386, 45 apart and 40 wide; no range is
    // set, so each keeps QSpinBox's default of 0 to 99.
    spinMajor = new QSpinBox(buttonGroup2);
    spinMajor->setObjectName(QStringLiteral("spinMajor"));
    spinMajor->setGeometry(296, 23, 40, 20);
    spinMidle = new QSpinBox(buttonGroup2);
    spinMidle->setObjectName(QStringLiteral("spinMidle"));
    spinMidle->setGeometry(341, 23, 40, 20);
    spinMinor = new QSpinBox(buttonGroup2);
    spinMinor->setObjectName(QStringLiteral("spinMinor"));
    spinMinor->setGeometry(386, 23, 40, 20);

    layout3 = new QWidget(this);
    layout3->setObjectName(QStringLiteral("layout3"));
    layout3->setGeometry(5, 69, 445, 39);
    // Unlike ConfigDialog's row, this one is a grid with 11-pixel margins inside a 39-pixel strip:
    // Help in column 0, the spacer in 1, OK in 2 and Cancel in 3.
    layout3Layout = new QGridLayout(layout3);
    layout3Layout->setContentsMargins(11, 11, 11, 11);
    layout3Layout->setSpacing(6);
    buttonHelp = new QPushButton(layout3);
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    buttonHelp->setAutoDefault(true);
    layout3Layout->addWidget(buttonHelp, 0, 0);
    layout3Layout->addItem(new QSpacerItem(179, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    buttonOk = new QPushButton(layout3);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setAutoDefault(true);
    buttonOk->setDefault(true);
    layout3Layout->addWidget(buttonOk, 0, 2);
    buttonCancel = new QPushButton(layout3);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(true);
    layout3Layout->addWidget(buttonCancel, 0, 3);

    // The warning label gets dark red text here; neither the constructor nor languageChange gives
    // it any text.
    labelWarning = new QLabel(this);
    labelWarning->setObjectName(QStringLiteral("labelWarning"));
    labelWarning->setGeometry(10, 110, 438, 32);
    labelWarning->setWordWrap(true);
    QPalette warningPalette = labelWarning->palette();
    warningPalette.setColor(QPalette::WindowText, QColor(Qt::darkRed));
    labelWarning->setPalette(warningPalette);

    languageChange();
    // A fixed size, not widened to the size hint as in ConfigDialog, so longer translated texts do
    // not enlarge the dialog.
    resize(458, 146);

    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Unlike in ConfigDialog, OK is not connected to accept(); its click reaches only OkExit,
    // while Cancel rejects directly.
    connect(buttonOk, &QPushButton::clicked, this, &DialogNameConfig::OkExit);
    connect(buttonHelp, &QPushButton::clicked, this, &DialogNameConfig::showHelp);
}

void DialogNameConfig::languageChange()
{
    setWindowTitle(tr("Name Configuration"));
    buttonCancel->setText(tr("&Cancel"));
    buttonOk->setText(tr("&OK"));
    buttonHelp->setText(tr("&Help"));
    // As in ConfigDialog, F1 replaces the mnemonic that setText installed just before.
    buttonHelp->setShortcut(QKeySequence(QStringLiteral("F1")));
    buttonGroup2->setTitle(tr("NameConfig"));
}

void DialogNameConfig::OkExit()
{
    qWarning("DialogNameConfig::OkExit(): Not implemented yet");
}

void DialogNameConfig::CancelEdit()
{
    qWarning("DialogNameConfig::CancelEdit(): Not implemented yet");
}

void DialogNameConfig::showHelp()
{
    qWarning("DialogNameConfig::showHelp(): Not implemented yet");
}
