// The leaves of a Camomile sheet. A frame hosts one window (a component host or a plain widget);
// at trader level 5 it shows a title bar with the component's name, a maximize and a close button,
// a one-pixel border marking the focused frame of the sheet, and margins 2, 2, 1, 1. A stub keeps
// a maximized frame's place in its splitter; an empty frame keeps the place of a sheet with no
// component and shows a hint while it is large enough.
#pragma once

#include "brisolt/frames/ModuleWidget.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QToolBar>
#include <QWidget>
#include <QWidgetAction>

#include <memory>

class QLabel;
class QPushButton;
class QStyle;
class QVBoxLayout;

namespace Camomile {

class CamomileSplitter;
class RootCamomileSplitter;
class CamomileToolBar;

class CamomileWidget : public QWidget, public Gui::ISerializableComponent {
    Q_OBJECT
public:
    // Around a component host: the title bar shows the host's inner widget and its name.
    CamomileWidget(brisolt::FrameHost& module, Gui::SimpleModuleWidget* host, RootCamomileSplitter* root,
                   const QString& name);
    // Around a plain widget: no header widget, no title text.
    CamomileWidget(brisolt::FrameHost& module, QWidget* content, RootCamomileSplitter* root, const QString& name,
                   bool withToolBar);
    ~CamomileWidget() override;

    void SetTitle(const QString& text);
    void SetFocused(bool focused);
    bool IsFocused() const { return m_focused; }
    void Activate();
    CamomileSplitter* GetParentSplitter() const;
    int GetIndexInParent() const;
    bool IsNear(const QPoint& globalPoint) const;
    virtual bool IsEmpty() const { return false; }
    bool IsMaximized() const { return m_maximizedIn != nullptr; }

    // The frame's first control on the keyboard's road (its content's, then its title bar's
    // buttons), in the window's Tab order; null when none takes Tab now.
    QWidget* FirstKeyControl() const;
    // Gives the keys to that control; false when there is none.
    bool TakeKeyboard();

    QWidget* Content() const { return m_content; }
    RootCamomileSplitter* Root() const { return m_root; }
    CamomileToolBar* ToolBar() const { return m_toolBar; }
    void SetMaximizeChecked(bool checked);

    brisolt::FrameHost& Host() const { return m_host; }
    // At trader level 5 (the main module's level property 6 of group 0).
    static bool HasDecoration(brisolt::FrameHost& module);
    bool HasDecoration() const { return HasDecoration(m_host); }
    static QMargins FrameMargins() { return QMargins(2, 2, 1, 1); }

    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;
    void SaveFrame(CXMLWorkData* node);

signals:
    void ChangeFocus(bool focused);

public slots:
    void OnMaximizeWindow();
    void OnMinimizeWindow();
    void OnCloseWindow();
    void OnLevelChanged(int oldLevel, int newLevel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void UpdateMargins();

private:
    void Init(const QString& name, QWidget* header, bool withToolBar);
    void CreateToolBar(QWidget* header);
    void InstallChildFilters();

    brisolt::FrameHost& m_host;
    QVBoxLayout* m_layout = nullptr;
    CamomileToolBar* m_toolBar = nullptr;
    QPointer<QWidget> m_content;
    QPointer<RootCamomileSplitter> m_root;
    bool m_focused = true;
    QPointer<CamomileSplitter> m_maximizedIn;
    int m_maximizedIndex = -1;
    QList<int> m_maximizedSizes;
};

class CamomileToolBar : public QToolBar {
    Q_OBJECT
public:
    CamomileToolBar(brisolt::FrameHost& module, QWidget* header, QWidget* parent);
    ~CamomileToolBar() override;

    void SetTitle(const QString& text);
    QString Title() const;
    void SetMaximizeChecked(bool checked);
    QPushButton* MaximizeButton() const { return m_maximizeButton; }
    // The ring drawn around the maximize button while it has the keys, in the buttons' focus colour.
    QRect FocusRingRect() const;
    static QColor FocusRingColour() { return QColor(0x2a, 0x52, 0x8c); }
    // The close action's button (the tool bar may create it again).
    QPushButton* CloseButton() const;

signals:
    void MaximizeWindow();
    void MinimizeWindow();
    void CloseWindow();

public slots:
    void SetFocus(bool focused);
    void OnMaximizeWindowButtonToggled(bool checked);
    void OnSpacerWidgetOwnerDestroyed(QObject* owner);
    void OnSetAddingComponentMode(bool);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CWidgetAction;
    static QStyle* CreateButtonStyle(const QStringList& images);

    brisolt::FrameHost& m_host;
    QPushButton* m_maximizeButton = nullptr;
    QPointer<QPushButton> m_closeButton;
    QWidgetAction* m_closeAction = nullptr;
    QWidget* m_spacer = nullptr;
    QLabel* m_title = nullptr;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_headerOwner;
    QPixmap m_background;
    std::unique_ptr<QStyle> m_closeStyle;
    std::unique_ptr<QStyle> m_selectCloseStyle;
    std::unique_ptr<QStyle> m_maximizeStyle;
};

// The close button of a title bar.
class CWidgetAction : public QWidgetAction {
    Q_OBJECT
public:
    explicit CWidgetAction(CamomileToolBar* bar);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QPushButton* m_button = nullptr;
    CamomileToolBar* m_bar = nullptr;
};

class MaximizedWidgetStub : public QWidget, public Gui::ISerializableComponent {
public:
    MaximizedWidgetStub(CamomileWidget* frame, QWidget* parent);
    CamomileWidget* Frame() const { return m_frame; }
    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData*) override {}

private:
    QPointer<CamomileWidget> m_frame;
};

class EmptyCamomileWidget : public CamomileWidget {
    Q_OBJECT
public:
    EmptyCamomileWidget(brisolt::FrameHost& module, RootCamomileSplitter* root);

    bool IsEmpty() const override { return true; }
    void SetShowHint(bool show);
    bool HintVisible() const;
    QSize MinimumHintSize() const { return m_minimumHint; }

    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData*) override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateHint();
    void PaintBackground(QPainter& painter);

    bool m_showHint = true;
    QSize m_minimumHint {100, 100};
    QLabel* m_bulb = nullptr;
    QLabel* m_text = nullptr;
};

} // namespace Camomile
