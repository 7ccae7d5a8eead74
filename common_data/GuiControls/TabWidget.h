// Tab widgets with image tabs: the styled tab bar, the maximise/restore corner button, the
// 20-tab sheet variant, and the record that tells where a tab is.
#pragma once

#include "common_data/GuiControls/Styles/StyledWidget.h"

#include <QEvent>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QTabWidget>

#include <cstdint>

class QTabBar;

namespace Gui {

// A push button that tells when it is shown or hidden.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);

signals:
    void Shown();
    void Hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// A button with one tool tip while enabled and another while disabled. With only the enabled
// tip set it behaves as a plain tool tip.
template <class Base>
class DualToolTipsWidget : public Base {
public:
    explicit DualToolTipsWidget(QWidget* parent = nullptr) : Base(parent) {}

    void SetToolTips(const QString& enabledTip, const QString& disabledTip)
    {
        m_enabledTip = enabledTip;
        m_disabledTip = disabledTip;
        m_dual = !enabledTip.isEmpty() && !disabledTip.isEmpty();
        // A disabled widget shows its tip only with this attribute.
        this->setAttribute(Qt::WA_AlwaysShowToolTips, m_dual);
        if (m_dual)
            UpdateToolTip();
        else if (!enabledTip.isEmpty())
            this->setToolTip(enabledTip);
    }

    void UpdateToolTip() { this->setToolTip(this->isEnabled() ? m_enabledTip : m_disabledTip); }
    bool IsDual() const { return m_dual; }

protected:
    void changeEvent(QEvent* event) override
    {
        Base::changeEvent(event);
        if (event->type() == QEvent::EnabledChange && m_dual)
            UpdateToolTip();
    }

private:
    QString m_enabledTip;
    QString m_disabledTip;
    bool m_dual = false;
};

using CornerButton = GuiStyles::StyledWidget<DualToolTipsWidget<PushButton>>;

// The maximise/restore button strip in a tab widget's top-right corner.
class CornerWidget : public QWidget {
    Q_OBJECT
public:
    CornerWidget(QTabWidget* tabWidget, const QString& checkedTip, const QString& uncheckedTip);

    CornerButton* CreateButton(const QString& icon, const QString& checkedIcon, const QString& objectName,
                               const QList<QPixmap>& images, int width, bool checkable);
    CornerButton* Button() const { return m_button; }
    // The tab widget's width less its tab bar's width and 50; the tab bar's height.
    QSize sizeHint() const override;

signals:
    void MaximizeButtonPressed(bool maximize);

private slots:
    void OnMaximizePressed();

private:
    QPointer<QTabWidget> m_tabWidget;
    CornerButton* m_button = nullptr;
    QString m_icon;
    QString m_checkedIcon;
    QString m_checkedTip;
    QString m_uncheckedTip;
};

// The keyboard goes to the tab bar, never to the widget itself (no focus policy of its own).
class TabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit TabWidget(QWidget* parent = nullptr);

    // Created on the first call and placed in the top-right corner; null when it cannot be made.
    CornerWidget* GetCornerWidget();
    // Writes the corner widget (as its QWidget*) and returns 0; 1 and nothing written when
    // there is none.
    int GetCornerWidgetWinId(intptr_t* widget);
    // Installs a new header style over the background with the two margins; the widget owns it.
    void SetTabWidgetStyle(const QPixmap& background, int leftMargin, int rightMargin);
    // The left margin of the header style; nothing under another style.
    void SetTabWidgetStyleValue(int leftMargin);
    QRect GetContentsRect() const;
    QSize GetContentsSize() const;
    QTabBar* GetTabBar() const { return tabBar(); }

signals:
    void SizeChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CornerWidget* m_cornerWidget = nullptr;
};

// The work-sheet tabs at the bottom of a page: at most 20, not closable.
class SheetTabWidget : public TabWidget {
    Q_OBJECT
public:
    explicit SheetTabWidget(QWidget* parent = nullptr);

    // The new tab's index, or -1 when the widget is full (the page is then not taken: it stays
    // the caller's).
    int AddTab(QWidget* page, const QString& label);
    // The tab under a screen point, -1 when none.
    int TabAt(const QPoint& globalPos) const;
    int MaxTabCount() const { return m_maxTabCount; }

signals:
    void NewTabButtonClicked(bool);

protected:
    bool event(QEvent* event) override;
    void tabRemoved(int index) override;

private:
    // Without tabs the tab bar has no height and the corner widgets would get none either: they
    // keep their own size in their corner, so a "new sheet" button there stays usable.
    void PlaceCornersWithoutTabs();

    int m_maxTabCount = 20;
};

// Where an item of a widget is, for hints and highlights placed over it.
class ElementGeometry {
public:
    ElementGeometry() = default;
    ElementGeometry(QWidget* owner, int index, const QRect& rect) : m_owner(owner), m_index(index), m_rect(rect) {}
    explicit ElementGeometry(QWidget* owner) : m_owner(owner), m_index(-1) {}

    QWidget* Owner() const { return m_owner; }
    int Index() const { return m_index; }
    QRect Rect() const { return m_rect; }
    bool IsValid() const { return m_index != -1; }

private:
    QWidget* m_owner = nullptr;
    int m_index = -1;
    QRect m_rect;
};

} // namespace Gui
