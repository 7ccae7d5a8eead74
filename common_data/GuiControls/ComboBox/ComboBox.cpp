/*
 * Builds the terminal's combo box buttons and a standalone context menu. BaseComboBox keeps a
 * model, a menu made by the factory and the current id. Each model row with a valid id and text
 * becomes one menu action whose data holds the id, and the menu is rebuilt whenever the model
 * inserts or removes rows. A click pops the menu up under the button; a choice sets the current
 * id, rechecks the menu, lets the subclass refresh its title and then emits the signals.
 * Subclasses must call CreateMenu in their constructors: the base leaves the menu null, and until
 * then every menu operation is skipped.
 */
#include "common_data/GuiControls/ComboBox/ComboBox.h"

#include "common_data/GuiControls/GuiComponentsFactory.h"
#include "common_data/GuiControls/PositionMapper.h"
#include "common_data/GuiControls/Styles/ButtonPainters.h"
#include "common_data/GuiControls/Styles/ButtonStyles.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontModel.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>

namespace Gui {

namespace {

// The roles of Model::FXComboBoxModel.
constexpr int ID_ROLE = 33;
constexpr int TEXT_ROLE = 34;
constexpr int IMAGE_ROLE = 35;

// Loads the three images of one part in the order normal, hover, pressed; the painter takes one
// such list each for the left, middle and right parts.
QList<QPixmap> StateImages(const char* part)
{
    QList<QPixmap> images;
    for (const char* state : {"Normal", "Hover", "Pressed"})
        images << QPixmap(QStringLiteral(":/FxCommon/images/%1ComboButton%2.png").arg(QLatin1String(part), QLatin1String(state)));
    return images;
}

} // namespace

// The position mapper is made for this button here; SetPositionMapper can replace it later, but a
// null mapper is ignored.
BaseComboBox::BaseComboBox(QWidget* parent)
    : QPushButton(parent)
    , m_factory(GuiComponentsFactory::Create())
    , m_positionMapper(Common::CreatePositionMapper(this))
{
    setFixedHeight(24);
    // InitStyle is virtual, but because it is called from this constructor, the BaseComboBox
    // version always runs here.
    InitStyle();
    connect(this, &QPushButton::clicked, this, &BaseComboBox::OnClicked);
}

BaseComboBox::~BaseComboBox()
{
    // The menu is created with a null parent argument, so it is deleted here explicitly.
    delete m_menu;
}

void BaseComboBox::InitStyle()
{
    auto painter = std::make_shared<GuiStyles::RowImagesButtonPainter>(StateImages("Left"), StateImages("Middle"),
                                                                       StateImages("Right"));
    auto* style = new GuiStyles::ButtonStyle(painter);
    // The style is parented to the button, so it is deleted with the button; the painter is held
    // through a shared pointer.
    style->setParent(this);
    setStyle(style);
}

void BaseComboBox::CreateMenu()
{
    // Called once from each subclass constructor after its labels exist; until then m_menu is null
    // and the menu methods return early.
    m_menu = m_factory->CreateContextMenu(nullptr);
    connect(m_menu, &QMenu::triggered, this, &BaseComboBox::OnItemSelected);
}

void BaseComboBox::SetTitle(const QString& title)
{
    // The flag is set even when there is no label yet, so UpdateTitle stops following the current
    // entry either way.
    m_fixedTitle = true;
    if (m_titleLabel)
        m_titleLabel->setText(title);
}

void BaseComboBox::SetModel(QAbstractItemModel* model)
{
    // A null model, or the model already set, keeps the current model and its connections, and
    // only the menu is rebuilt. Switching models first drops every connection from the old model
    // to this button.
    if (model && model != m_model) {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        connect(model, &QAbstractItemModel::rowsInserted, this, &BaseComboBox::FillContextMenu);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &BaseComboBox::FillContextMenu);
    }
    FillContextMenu();
}

void BaseComboBox::SetCurrentIndex(int id)
{
    m_currentId = id;
    // Everything is unchecked first so that at most the current entry stays checked, and then the
    // title follows. An id with no action leaves the menu unchecked and gives ComboBox an empty
    // title.
    UncheckAll();
    CheckCurrentAction();
    UpdateTitle();
}

void BaseComboBox::SetChecked(int id, bool checked)
{
    if (QAction* action = ActionById(id)) {
        // Made checkable first, because setChecked has no effect on an action that is not
        // checkable.
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

QString BaseComboBox::CurrentText() const
{
    const QAction* action = ActionById(m_currentId);
    return action ? action->text() : QString();
}

QString BaseComboBox::Title() const
{
    return m_titleLabel ? m_titleLabel->text() : QString();
}

void BaseComboBox::SetWidth(int width)
{
    setFixedWidth(width);
    if (m_menu)
        m_menu->setMinimumWidth(width);
}

void BaseComboBox::SetHeight(int height)
{
    setFixedHeight(height);
}

void BaseComboBox::SetPositionMapper(std::shared_ptr<Common::PositionMapper> mapper)
{
    if (mapper)
        m_positionMapper = std::move(mapper);
}

QAction* BaseComboBox::ActionById(int id) const
{
    return m_menu ? findActionById(m_menu->actions(), id) : nullptr;
}

void BaseComboBox::UncheckAll()
{
    if (!m_menu)
        return;
    for (QAction* action : m_menu->actions())
        action->setChecked(false);
}

void BaseComboBox::CheckCurrentAction()
{
    QAction* action = ActionById(m_currentId);
    if (!action || !m_menu)
        return;
    m_menu->setActiveAction(action);
    action->setCheckable(true);
    action->setChecked(true);
}

void BaseComboBox::AddMenuAction(int id, const QString& text, const QString& image)
{
    if (!m_menu)
        return;
    // The action is parented to the menu, so the menu's clear() deletes it on the next refill. The
    // id always goes into its data for ActionById and OnItemSelected; an empty image or text is
    // simply not set.
    auto* action = new QAction(m_menu);
    if (!image.isEmpty())
        action->setIcon(QIcon(image));
    if (!text.isEmpty())
        action->setText(text);
    action->setData(id);
    m_menu->addAction(action);
}

void BaseComboBox::FillContextMenu()
{
    if (!m_menu)
        return;
    // The menu is cleared before the model is checked, so a button without a model ends with an
    // empty menu. Rows with an invalid id or text are skipped: rows with ids 0, 1, 2 where row 1
    // has no text give two actions, ids 0 and 2.
    m_menu->clear();
    if (!m_model)
        return;
    for (int row = 0; row < m_model->rowCount(QModelIndex()); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const QVariant id = m_model->data(index, ID_ROLE);
        const QVariant text = m_model->data(index, TEXT_ROLE);
        const QVariant image = m_model->data(index, IMAGE_ROLE);
        if (id.isValid() && text.isValid())
            AddMenuAction(id.toInt(), text.toString(), image.toString());
    }
}

void BaseComboBox::OnClicked()
{
    if (!m_menu)
        return;
    // The current entry is rechecked on every click, because a refill from the model leaves the
    // new actions unchecked.
    CheckCurrentAction();
    // The menu pops up below the button's bottom-left corner, mapped through the position mapper.
    // popup does not block, so menuActivated is emitted while the menu is open.
    m_menu->popup(m_positionMapper->MapToGlobal(QPoint(0, height())));
    emit menuActivated();
}

void BaseComboBox::OnItemSelected(QAction* action)
{
    if (!action)
        return;
    // The current id is set before the signals, so their receivers already see it through
    // CurrentId.
    const int id = action->data().toInt();
    SetCurrentIndex(id);
    emit Activated(id);
    emit EditingFinished();
}

void BaseComboBox::leaveEvent(QEvent* event)
{
    // Schedules a repaint when the pointer leaves, so the button is drawn again once the pointer
    // is gone.
    update();
    QPushButton::leaveEvent(event);
}

ComboBox::ComboBox(QWidget* parent) : BaseComboBox(parent)
{
    m_titleLabel = makeColoredLabel(QString(), 0xff000000u, fontForId(Model::FontModel::FontMainStandartLabel), this);
    QBoxLayout* layout = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                       QMargins(10, 0, 0, 0), 8, 0, this);
    layout->addWidget(m_titleLabel);
    CreateMenu();
}

void ComboBox::UpdateTitle()
{
    if (m_fixedTitle || !m_model)
        return;
    m_titleLabel->setText(CurrentText());
    // The label is resized to the button's current width at each update.
    m_titleLabel->setFixedWidth(width());
}

IconComboBox::IconComboBox(QWidget* parent) : BaseComboBox(parent)
{
    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedWidth(25);
    m_iconLabel->setFixedHeight(height());
    m_titleLabel = makeColoredLabel(QString(), 0xff000000u, fontForId(Model::FontModel::FontMainStandartLabel), this);
    // The title gets the width left beside the 25-pixel icon, clamped to 0 on a narrow button.
    m_titleLabel->setFixedWidth(qMax(0, width() - m_iconLabel->width()));
    QBoxLayout* layout = makeBoxLayout(QBoxLayout::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                       QMargins(10, 0, 0, 0), 0, 0, this);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_titleLabel);
    CreateMenu();
}

void IconComboBox::UpdateTitle()
{
    if (m_fixedTitle || !m_model)
        return;
    // The models used with it number their entries 0, 1, 2 ... so row and id agree.
    const QModelIndex index = m_model->index(m_currentId, 0);
    const QVariant image = m_model->data(index, IMAGE_ROLE);
    // With FXComboBoxModel, an id past the last row gives an invalid index, so the icon and the
    // text stay as they were.
    if (image.isValid())
        m_iconLabel->setPixmap(QPixmap(image.toString()));
    const QVariant text = m_model->data(index, TEXT_ROLE);
    if (text.isValid())
        m_titleLabel->setText(text.toString());
}

ContextMenu::ContextMenu(QObject* parent) : QObject(parent)
{
    // The menu is made with a null parent argument and is deleted in the destructor.
    m_menu = GuiComponentsFactory::Create()->CreateContextMenu(nullptr);
    connect(m_menu, &QMenu::triggered, this, &ContextMenu::OnTriggered);
}

ContextMenu::~ContextMenu()
{
    delete m_menu;
}

QAction* ContextMenu::AddItem(int id, const QString& text)
{
    QAction* action = m_menu->addAction(text);
    action->setData(id);
    return action;
}

void ContextMenu::Popup(const QPoint& globalPos)
{
    m_menu->popup(globalPos);
}

QPoint ContextMenu::Pos() const
{
    return m_menu->pos();
}

int ContextMenu::Height() const
{
    return m_menu->height();
}

void ContextMenu::OnTriggered(QAction* action)
{
    bool ok = false;
    // Actions whose data does not convert to an int, including actions with no data, emit nothing.
    const int id = action ? action->data().toInt(&ok) : 0;
    if (ok)
        emit ItemSelected(id);
}

} // namespace Gui
