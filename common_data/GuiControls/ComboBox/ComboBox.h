// The terminal's own combo boxes: a push button painted from nine images (left, middle, right in
// the states normal, hover, pressed) with a title label; a click pops up a menu filled from a
// model with the roles of Model::FXComboBoxModel (33 id, 34 text, 35 image).
//
//   ComboBox shows the current entry's text; IconComboBox its image and text.
//   ContextMenu holds a menu shown at a point (the sheet tabs' menu).
//
// Choosing an entry emits Activated(id) then EditingFinished(); SetCurrentIndex emits nothing.
#pragma once

#include <QPointer>
#include <QPushButton>

#include <memory>

class QAbstractItemModel;
class QAction;
class QLabel;
class QMenu;

namespace Common {
class PositionMapper;
}

namespace Gui {

class GuiComponentsFactory;

class BaseComboBox : public QPushButton {
    Q_OBJECT
public:
    explicit BaseComboBox(QWidget* parent = nullptr);
    ~BaseComboBox() override;

    // Fixes the title: it no longer follows the current entry.
    virtual void SetTitle(const QString& title);
    virtual void UpdateTitle() { }
    virtual void InitStyle();

    void SetModel(QAbstractItemModel* model);
    QAbstractItemModel* Model() const { return m_model; }
    void SetCurrentIndex(int id);
    int CurrentId() const { return m_currentId; }
    void SetChecked(int id, bool checked);
    QString CurrentText() const;
    QString Title() const;
    bool HasFixedTitle() const { return m_fixedTitle; }
    void SetWidth(int width);
    void SetHeight(int height);
    void SetPositionMapper(std::shared_ptr<Common::PositionMapper> mapper);
    QAction* ActionById(int id) const;
    void UncheckAll();
    void CheckCurrentAction();
    void AddMenuAction(int id, const QString& text, const QString& image);
    QMenu* Menu() const { return m_menu; }

signals:
    void Activated(int id);
    void EditingFinished();
    void menuActivated();

public slots:
    void OnClicked();
    virtual void OnItemSelected(QAction* action);
    void FillContextMenu();

protected:
    void leaveEvent(QEvent* event) override;
    // Subclasses make the menu with the factory and connect it here.
    void CreateMenu();

    QMenu* m_menu = nullptr;
    QPointer<QAbstractItemModel> m_model;
    std::shared_ptr<GuiComponentsFactory> m_factory;
    bool m_fixedTitle = false;
    int m_currentId = -1;
    QLabel* m_titleLabel = nullptr;
    std::shared_ptr<Common::PositionMapper> m_positionMapper;
};

class ComboBox : public BaseComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    void UpdateTitle() override;
};

class IconComboBox : public BaseComboBox {
    Q_OBJECT
public:
    explicit IconComboBox(QWidget* parent = nullptr);
    void UpdateTitle() override;
    QLabel* IconLabel() const { return m_iconLabel; }

private:
    QLabel* m_iconLabel = nullptr;
};

// A popup menu held for a widget. The actions carry integer ids in their data; choosing one
// emits ItemSelected(id).
class ContextMenu : public QObject {
    Q_OBJECT
public:
    explicit ContextMenu(QObject* parent = nullptr);
    ~ContextMenu() override;

    QMenu* Menu() const { return m_menu; }
    QAction* AddItem(int id, const QString& text);
    void Popup(const QPoint& globalPos);
    QPoint Pos() const;
    int Height() const;

signals:
    void ItemSelected(int id);

public slots:
    void OnTriggered(QAction* action);

private:
    QMenu* m_menu = nullptr;
};

} // namespace Gui
