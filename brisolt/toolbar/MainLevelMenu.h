// The level button's menu: one row per trader level with its icon, its number and the word "Level"
// in the order of the interface language (the row text "%1 Level", "Уровень %1"), and a hint icon
// whose tooltip says what the level brings. The menu paints the rows' highlight itself;
// the rows' labels let the mouse through, so hovering and clicking reach the menu. A screen reader
// reads each row as a menu item named as it reads, with what the level brings as its description.
#pragma once

#include <QMenu>
#include <QString>
#include <QWidget>

class QActionGroup;
class QWidgetAction;

namespace brisolt {
class ToolBarHost;
}

namespace MainGui {

class MainLevelMenu : public QMenu {
    Q_OBJECT
public:
    MainLevelMenu() = default;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The words of a row text around its "%1" (the number); a text without "%1" is the word after the
// number.
struct LevelRowWords {
    QString before;
    QString after;
};
LevelRowWords levelRowWords(const QString& rowText);
// What a row reads: the row text with its number ("1 Level", "Уровень 1").
QString levelRowName(const QString& rowText, const QString& number);

class MainLevelMenuItem : public QWidget {
    Q_OBJECT
public:
    MainLevelMenuItem(brisolt::ToolBarHost& host, const QString& iconPath, const QString& number, const QString& rowText,
                      const QString& hintIconPath, const QString& description, QWidgetAction* action, QMenu* menu);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidgetAction* m_action;
    QMenu* m_menu;
};

// A new row: parent and menu the given menu, data the level, in the group; on the accessibility
// bus a menu item with the description (made plain text) as its description.
QWidgetAction* AddLevelMenuItem(brisolt::ToolBarHost& host, int level, const QString& iconPath, const QString& number,
                                const QString& rowText, const QString& hintIconPath, const QString& description,
                                QActionGroup* group, QMenu* menu);

} // namespace MainGui
