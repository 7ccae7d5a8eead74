// The pieces the main toolbar is built from: ribbon buttons that own their style, the groups that
// hold the limit and close buttons side by side (levels 1 to 4) or stacked (level 5), the painted
// separator and a fixed spacing; and the background helper the main window uses.
#pragma once

#include "common_data/GuiControls/RibbonToolButton.h"
#include "common_data/GuiControls/Styles/StyledWidget.h"

#include <QPalette>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QColor;

namespace MainGui {

using StyledRibbonButton = GuiStyles::StyledWidget<Gui::RibbonToolButton>;

// A new ribbon button owning the style (which may not be null).
StyledRibbonButton* CreateStyledRibbonButton(QStyle* style, QWidget* parent);

class MainToolBarButtonsGroup : public QWidget {
    Q_OBJECT
public:
    // Vertical for Qt::Vertical (2), horizontal for any other value; 41 or 54 pixels high.
    static MainToolBarButtonsGroup* Create(int orientation, QWidget* parent);
    // A new group of the orientation holding every ribbon button of the old one, in the order they
    // were added. The caller puts it in place of the old group and deletes the old one.
    static MainToolBarButtonsGroup* Recreate(MainToolBarButtonsGroup* old, int orientation, QWidget* parent);

    int Orientation() const { return m_orientation; }
    virtual void AddButton(QAbstractButton* button) = 0;
    virtual int ButtonSpacing() const = 0;

protected:
    MainToolBarButtonsGroup(int orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation) {}
    void SetUpLayout(QBoxLayout* layout);

private:
    int m_orientation;
};

class MainToolBarHButtonsGroup : public MainToolBarButtonsGroup {
    Q_OBJECT
public:
    explicit MainToolBarHButtonsGroup(QWidget* parent);
    // The buttons' widths summed, the tallest height; spacing and margins left out.
    QSize sizeHint() const override;
    void AddButton(QAbstractButton* button) override;
    int ButtonSpacing() const override { return 6; }
};

class MainToolBarVButtonsGroup : public MainToolBarButtonsGroup {
    Q_OBJECT
public:
    explicit MainToolBarVButtonsGroup(QWidget* parent);
    QSize sizeHint() const override;
    // The first button added ends at the bottom.
    void AddButton(QAbstractButton* button) override;
    int ButtonSpacing() const override { return 1; }
};

// 13 pixels wide; paints ":/ToolBarSeparator.png" centred.
class MainToolBarSeparator : public QWidget {
    Q_OBJECT
public:
    explicit MainToolBarSeparator(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class MainToolBarSpacing : public QWidget {
    Q_OBJECT
public:
    MainToolBarSpacing(QWidget* parent, int width);
};

// Sets the colour of the widget's background role in the group; with recursive, of every child
// widget too.
void SetBackgroundColor(QWidget* widget, const QColor& colour, QPalette::ColorGroup group, bool recursive);

} // namespace MainGui
