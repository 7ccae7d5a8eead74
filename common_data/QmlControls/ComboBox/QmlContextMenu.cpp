/*
 * Wraps a parentless QMenu for QML. Setting model stores a Model::ComboBoxModel and rebuilds the
 * menu. showPopup rebuilds it again and opens it at the given item coordinates, and a triggered
 * action is reported through itemSelected with the model index kept in its data. The model is held
 * by QPointer, so a destroyed model leaves an empty menu.
 */
#include "common_data/QmlControls/ComboBox/QmlContextMenu.h"

#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/GuiControls/PositionMapper.h"
#include "common_data/GuiControls/QmlRegistration.h"
#include "common_data/translate/CommonTexts.h"

#include <QMenu>
#include <QQmlEngine>

namespace Gui {

// The menu is owned by the unique_ptr rather than by the item, so it lives exactly as long as this
// object.
QmlContextMenu::QmlContextMenu(QQuickItem* parent) : QQuickItem(parent), m_menu(std::make_unique<QMenu>())
{
    m_menu->setMinimumWidth(100);
    m_menu->setAccessibleName(Common::commonText("cm0006"));
    connect(m_menu.get(), &QMenu::triggered, this, &QmlContextMenu::OnTriggered);
}

QmlContextMenu::~QmlContextMenu() = default;

void QmlContextMenu::RegisterQmlType()
{
    if (IsQmlTypeRegistered("FxComponent", "QmlContextMenu", staticMetaObject))
        return;
    qmlRegisterType<QmlContextMenu>("FxComponent", 1, 0, "QmlContextMenu");
}

QVariant QmlContextMenu::model() const
{
    return QVariant::fromValue<QObject*>(m_model.data());
}

void QmlContextMenu::setModel(const QVariant& value)
{
    // A value that is null or not a ComboBoxModel stores null, and Rebuild then only empties the
    // menu.
    m_model = qobject_cast<Model::ComboBoxModel*>(value.value<QObject*>());
    Rebuild();
}

void QmlContextMenu::Rebuild()
{
    m_menu->clear();
    if (!m_model)
        return;
    // Skipped rows still use up their index: with a null text at index 1, the third model row
    // becomes the second entry and still carries 2.
    for (int i = 0; i < m_model->count(); ++i) {
        const QString text = m_model->GetText(i);
        if (text.isNull())
            continue;
        QAction* action = m_menu->addAction(text);
        action->setData(i);
        action->setEnabled(m_model->IsEnabled(i));
    }
}

void QmlContextMenu::showPopup(qreal x, qreal y)
{
    Rebuild();
    const QPoint point(qRound(x), qRound(y));
    // The coordinates are rounded and taken in the parent item's space, or in this item's own
    // space when it has no parent.
    QQuickItem* base = parentItem() ? parentItem() : this;
    m_menu->popup(Common::MapItemToGlobal(base, point));
}

void QmlContextMenu::OnTriggered(QAction* action)
{
    if (action)
        emit itemSelected(action->data().toInt());
}

} // namespace Gui
