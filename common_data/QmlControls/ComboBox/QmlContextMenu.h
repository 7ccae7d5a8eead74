// Gui::QmlContextMenu: a QML item that pops up a native menu built from a Model::ComboBoxModel.
// It shows nothing itself. An item with a null text gets no entry; every entry carries the index
// of its item, which itemSelected reports. The menu is built again from the model each time it
// pops up, so it offers the model's current items and enabled states.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <memory>

class QAction;
class QMenu;

namespace Model {
class ComboBoxModel;
}

namespace Gui {

class QmlContextMenu : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QVariant model READ model WRITE setModel)
public:
    explicit QmlContextMenu(QQuickItem* parent = nullptr);
    ~QmlContextMenu() override;

    QVariant model() const;
    QMenu* Menu() const { return m_menu.get(); }

    // Registers "QmlContextMenu" in "FxComponent" 1.0 once per process.
    static void RegisterQmlType();

signals:
    void itemSelected(int index);

public slots:
    void setModel(const QVariant& value);
    // Pops the menu up at the point of the parent item's scene, on the screen.
    void showPopup(qreal x, qreal y);

private slots:
    void OnTriggered(QAction* action);

private:
    void Rebuild();

    QPointer<Model::ComboBoxModel> m_model;
    std::unique_ptr<QMenu> m_menu;
};

} // namespace Gui
