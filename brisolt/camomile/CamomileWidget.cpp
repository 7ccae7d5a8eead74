/*
 * Builds the frames of the Camomile layout and the pieces around them. A frame holds one content
 * widget, optionally under a title bar that carries the title, a maximize toggle and a close
 * button; the bar's signals drive the frame's maximize, restore and close slots. Every frame
 * filters its own and its children's events, so a click or incoming keys move the sheet's focus
 * mark to it. Maximizing leaves a stub at the frame's index in its splitter and hands the frame to
 * a tab page; restoring swaps them back with the old sizes. Empty frames draw a pieced background
 * and show a hint only when there is room for it.
 */
#include "brisolt/camomile/CamomileWidget.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/frames/FrameHost.h"
#include "brisolt/frames/MainTabPage.h"
#include "common_data/GuiControls/Styles/ButtonPainters.h"
#include "common_data/GuiControls/Styles/ButtonStyles.h"
#include "common_data/Levels/Levels.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Camomile {

namespace {

// The page that shows a frame maximized: the one holding the sheet, else the main window's.
Gui::MainTabPage* tabPageOf(brisolt::FrameHost& module, const QWidget* widget)
{
    // Walks up from the widget itself, so the nearest enclosing page wins; the cast drops const
    // only because qobject_cast needs a mutable pointer.
    for (const QWidget* up = widget; up; up = up->parentWidget())
        if (auto* page = qobject_cast<Gui::MainTabPage*>(const_cast<QWidget*>(up)))
            return page;
    // With no page above the widget, the main window's page is used.
    return module.GetMainTabPage();
}

} // namespace

// ---- frame ---------------------------------------------------------------------------------------

CamomileWidget::CamomileWidget(brisolt::FrameHost& module, Gui::SimpleModuleWidget* host, RootCamomileSplitter* root,
                               const QString& name)
    : m_host(module), m_content(host), m_root(root)
{
    // A frame around a module host uses the host's inner widget as the title bar's header and
    // always gets a bar; with a null host there is no content, no header and no title.
    Init(name, host ? host->InnerWidget() : nullptr, true);
    if (host) {
        // The title is set after Init because Init creates the bar, and SetTitle does nothing
        // while there is no bar.
        SetTitle(m_host.ComponentName(host->GetModuleHandle()));
    }
}

// Plain content gets no header, and a title bar only when asked for one; empty frames pass false
// here.
CamomileWidget::CamomileWidget(brisolt::FrameHost& module, QWidget* content, RootCamomileSplitter* root,
                               const QString& name, bool withToolBar)
    : m_host(module), m_content(content), m_root(root)
{
    Init(name, nullptr, withToolBar);
}

CamomileWidget::~CamomileWidget() = default;

void CamomileWidget::Init(const QString& name, QWidget* header, bool withToolBar)
{
    // The object name is what FindWidget and the maximized stub match frames by.
    setObjectName(name);
    // The object name is the frame's internal name: a screen reader reads the title of what the
    // frame holds, as its title bar shows it (the content names itself when it has none).
    setAccessibleName(m_content ? m_content->windowTitle() : QString());
    m_layout = new QVBoxLayout;
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setLayout(m_layout);
    // Margins come before the content is added, so the content is laid out inside the border area
    // from the start.
    UpdateMargins();
    if (m_content) {
        m_layout->addWidget(m_content);
        m_content->show();
    }
    // Activate clears the mark on the sheet through the root, so a new frame takes the mark from
    // whichever frame had it.
    Activate();
    // The bar is inserted at index 0, so it sits above the content even though the content was
    // added first.
    if (withToolBar)
        CreateToolBar(header);
    // Set again after the bar exists: the ChangeFocus emitted by Activate came before the bar was
    // connected, so only this call gives the close button its marked style.
    SetFocused(true);
    // Only children present now are filtered; children added later are caught when
    // InstallChildFilters runs again on a level change.
    installEventFilter(this);
    InstallChildFilters();
    // Without a levels manager the frame never reacts to level changes, and HasDecoration reports
    // false.
    if (auto levels = m_host.GetLevelsManager())
        connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &CamomileWidget::OnLevelChanged);
}

void CamomileWidget::CreateToolBar(QWidget* header)
{
    m_toolBar = new CamomileToolBar(m_host, header, this);
    m_layout->insertWidget(0, m_toolBar);
    // A frame without decoration keeps its bar but hidden.
    m_toolBar->setVisible(HasDecoration());
    connect(m_toolBar, &CamomileToolBar::MaximizeWindow, this, &CamomileWidget::OnMaximizeWindow);
    connect(m_toolBar, &CamomileToolBar::MinimizeWindow, this, &CamomileWidget::OnMinimizeWindow);
    connect(m_toolBar, &CamomileToolBar::CloseWindow, this, &CamomileWidget::OnCloseWindow);
    // The bar restyles its close button whenever the frame gains or loses the mark.
    connect(this, &CamomileWidget::ChangeFocus, m_toolBar, &CamomileToolBar::SetFocus);
}

void CamomileWidget::InstallChildFilters()
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        child->installEventFilter(this);
}

bool CamomileWidget::HasDecoration(brisolt::FrameHost& module)
{
    auto levels = module.GetLevelsManager();
    levels::BasePropertyProvider* provider = levels ? levels->GetProvider() : nullptr;
    // All three pieces must exist and the stored flag must be true; a missing manager or provider
    // means no border, no margins and a hidden bar.
    return provider && provider->Container().GetBool(0, 6, false);
}

void CamomileWidget::UpdateMargins()
{
    // The margins leave room for the border drawn in paintEvent; an undecorated frame's content
    // reaches its edges.
    setContentsMargins(HasDecoration() ? FrameMargins() : QMargins());
}

void CamomileWidget::SetTitle(const QString& title)
{
    if (m_toolBar)
        m_toolBar->SetTitle(title);
}

void CamomileWidget::SetFocused(bool focused)
{
    m_focused = focused;
    // The repaint changes the border colour; the signal lets the bar follow.
    update();
    emit ChangeFocus(focused);
}

void CamomileWidget::Activate()
{
    // Without a root nothing else is cleared, so two frames could both carry the mark.
    if (m_root)
        m_root->ClearFocus();
    SetFocused(true);
}

CamomileSplitter* CamomileWidget::GetParentSplitter() const
{
    // While maximized the frame is no longer a splitter's child, so the splitter remembered at
    // maximizing stands in.
    if (auto* splitter = dynamic_cast<CamomileSplitter*>(parentWidget()))
        return splitter;
    return m_maximizedIn;
}

int CamomileWidget::GetIndexInParent() const
{
    CamomileSplitter* splitter = GetParentSplitter();
    const int index = splitter ? splitter->indexOf(const_cast<CamomileWidget*>(this)) : 0;
    // indexOf gives -1 when the frame is not a child, as while maximized, and that is clamped to
    // 0; SaveFrame uses the remembered index instead for that case.
    return index < 0 ? 0 : index;
}

bool CamomileWidget::IsNear(const QPoint& globalPoint) const
{
    // A point up to 8 pixels outside any edge still counts: one 5 pixels left of the frame is
    // near.
    return rect().adjusted(-8, -8, 8, 8).contains(mapFromGlobal(globalPoint));
}

QWidget* CamomileWidget::FirstKeyControl() const
{
    QWidget* top = window();
    // The focus chain follows Tab order, so the first descendant that accepts Tab, is enabled and
    // is visible within the window is the control Tab would reach first; stopping back at the
    // window ends the round.
    for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(top))
            return w;
    return nullptr;
}

bool CamomileWidget::TakeKeyboard()
{
    QWidget* control = FirstKeyControl();
    // TabFocusReason makes the move look keyboard-made to the control, which can show its focus
    // frame.
    if (control)
        control->setFocus(Qt::TabFocusReason);
    return control != nullptr;
}

void CamomileWidget::SetMaximizeChecked(bool checked)
{
    // With a bar the button's toggled signal does the work, keeping its checked state in step; a
    // frame without a bar acts directly.
    if (m_toolBar)
        m_toolBar->SetMaximizeChecked(checked);
    else if (checked)
        OnMaximizeWindow();
    else
        OnMinimizeWindow();
}

bool CamomileWidget::eventFilter(QObject*, QEvent* event)
{
    // Presses on any filtered child count, so clicking inside the content marks the frame.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TabletPress)
        Activate();
    // The keys coming into the frame move the mark as a click does (the window coming back to
    // the front, or a menu closing, leaves it where it is).
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Skipping an already marked frame avoids clearing the whole sheet again for each focus
        // move inside it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !IsFocused())
            Activate();
    }
    // Events always pass on untouched; the filter only watches.
    return false;
}

void CamomileWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!HasDecoration())
        return;
    QPainter painter(this);
    painter.setPen(QColor(m_focused ? QStringLiteral("#f88d0d") : QStringLiteral("#a5a5a5")));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen draws one pixel past the rectangle's width and height, hence the extra shrink:
    // a 200 by 100 frame gets a 197 by 97 rectangle at (1,1), whose lines fall on pixels 1 to 198
    // and 1 to 98, one pixel in from every edge.
    painter.drawRect(rect().adjusted(1, 1, -1, -1).adjusted(0, 0, -1, -1));
}

void CamomileWidget::OnLevelChanged(int, int newLevel)
{
    // The bar follows the new level directly (shown only above 4), while margins and border follow
    // HasDecoration.
    if (m_toolBar)
        m_toolBar->setVisible(newLevel > 4);
    UpdateMargins();
    InstallChildFilters();
    update();
}

void CamomileWidget::OnMaximizeWindow()
{
    CamomileSplitter* splitter = GetParentSplitter();
    if (!m_root || !splitter)
        return;
    const int index = splitter->indexOf(this);
    if (index < 0)
        return;
    // Splitter, index and sizes are remembered so OnMinimizeWindow can put the frame back exactly;
    // a set of sizes from GetSizes is preferred when it is not empty.
    m_maximizedIn = splitter;
    m_maximizedIndex = index;
    m_maximizedSizes = splitter->GetSizes().isEmpty() ? splitter->sizes() : splitter->GetSizes();
    m_root->hide();
    // The stub goes in at the frame's index, pushing the frame one place on until it leaves; it
    // keeps the frame's space and writes the frame when the sheet is saved.
    splitter->insertWidget(index, new MaximizedWidgetStub(this, nullptr));
    Activate();
    // Outside any tab page the frame becomes a parentless widget of its own.
    if (Gui::MainTabPage* page = tabPageOf(m_host, m_root))
        page->MaximizeFrame(this);
    else
        setParent(nullptr);
    // Applied once the frame has been handed over, so the splitter, now holding the stub, gets the
    // old shares: sizes 300 and 500 with the frame second leave the stub 500.
    splitter->setSizes(m_maximizedSizes);
    if (!splitter->GetSizes().isEmpty())
        splitter->SetSizes(m_maximizedSizes);
}

void CamomileWidget::OnMinimizeWindow()
{
    CamomileSplitter* splitter = m_maximizedIn;
    // A negative index means the frame is not maximized, so restoring twice is harmless.
    if (!splitter || m_maximizedIndex < 0)
        return;
    if (Gui::MainTabPage* page = tabPageOf(m_host, m_root))
        page->RestoreFrame(this);
    if (m_root)
        m_root->show();
    // The frame goes in before the stub goes, so the splitter never holds the other child alone
    // (which would bound its size to that child's).
    QWidget* stub = splitter->widget(m_maximizedIndex);
    // Inserting at the stub's index puts the frame there and pushes the stub one on: with index 1
    // the frame takes 1 and the stub moves to 2 before it is deleted.
    splitter->insertWidget(m_maximizedIndex, this);
    show();
    delete stub;
    // The sizes saved at maximizing are put back, and the custom set too when the splitter uses
    // one.
    splitter->setSizes(m_maximizedSizes);
    if (!splitter->GetSizes().isEmpty())
        splitter->SetSizes(m_maximizedSizes);
    // Clearing the state makes GetParentSplitter rely on the real parent again and makes a further
    // restore a no-op.
    m_maximizedIn = nullptr;
    m_maximizedIndex = -1;
    m_maximizedSizes.clear();
}

void CamomileWidget::OnCloseWindow()
{
    CamomileSplitter* splitter = GetParentSplitter();
    if (!splitter)
        return;
    // The keys in the frame (its close button pressed by them) must not go with it.
    const bool hadKeys = window()->focusWidget() && isAncestorOf(window()->focusWidget());
    // ConfirmClose returns false for frames not around a module host, so such frames, empty ones
    // included, are not closed here.
    if (!splitter->ConfirmClose(this))
        return;
    // Unchecking the button restores the frame through its toggled signal; the direct call below
    // then finds nothing to restore, or restores a frame that has no bar.
    if (m_toolBar)
        m_toolBar->SetMaximizeChecked(false);
    OnMinimizeWindow();
    // After restoring, the frame is back in a splitter, which is the one that removes it.
    if (CamomileSplitter* holder = GetParentSplitter()) {
        // The keys go before the frame does (a focused widget hidden would pass them to whatever
        // follows it in the window) and again after it (the frame that takes its place moves,
        // which takes them from it). The frame is gone from its tree then: nothing of it is used.
        QPointer<QWidget> next = hadKeys ? holder->KeysAfterRemoving(this) : nullptr;
        if (next)
            next->setFocus(Qt::OtherFocusReason);
        // false because the user has already been asked.
        holder->RemoveFrame(this, false);
        if (next && !next->hasFocus() && next->isVisible())
            next->setFocus(Qt::OtherFocusReason);
    }
}

void CamomileWidget::Save(CXMLWorkData* node)
{
    // A maximized frame stands on its sheet's tab: the sheet is saved, its stub writes the frame.
    if (IsMaximized() && m_root)
        m_root->Save(node);
    else
        SaveFrame(node);
}

void CamomileWidget::SaveFrame(CXMLWorkData* node)
{
    if (!node)
        return;
    std::unique_ptr<CXMLWorkData> element(node->GetChild("CamomileWidget", 1));
    if (!element)
        return;
    // A maximized frame is not in its splitter, where the index would clamp to 0, so the index
    // remembered at maximizing is written instead.
    if (IsMaximized()) {
        element->SetAttribute("Maximized", "1");
        element->SetIntAttribute("Index", m_maximizedIndex);
    } else {
        element->SetIntAttribute("Index", GetIndexInParent());
    }
    // The element is saved with its attributes before the content writes into it, and saved again
    // after.
    element->Save();
    // Content that is not a serializable component gives a null pointer here.
    Gui::saveComponent(dynamic_cast<Gui::ISerializableComponent*>(m_content.data()), element.get());
    element->Save();
}

void CamomileWidget::Load(CXMLWorkData* node)
{
    // Only the content is restored from the node; the frame's own attributes are not read here.
    if (auto* component = dynamic_cast<Gui::ISerializableComponent*>(m_content.data()))
        component->Load(node);
}

bool CamomileSplitter::ConfirmClose(CamomileWidget* frame)
{
    // Only frames around module hosts can be closed; for anything else the answer is false.
    auto* host = frame ? dynamic_cast<Gui::SimpleModuleWidget*>(frame->Content()) : nullptr;
    if (!host)
        return false;
    const QString title = Gui::componentTitle(m_host, host->GetModuleHandle());
    auto* form = new Gui::QmlBaseFormDialog(m_host.Text("ma0004"), m_host.Text("ma0013").arg(title), m_host.Text("ma0010"),
                                            m_host.Text("ma0011"));
    Gui::QmlFormDialog dialog(this, form);
    dialog.setObjectName(QStringLiteral("closeFrameDialog"));
    // Only a result of 1 from the dialog counts as agreement to close.
    return Gui::execFormDialog(dialog) == 1;
}

// ---- title bar -------------------------------------------------------------------------------------

CamomileToolBar::CamomileToolBar(brisolt::FrameHost& module, QWidget* header, QWidget* parent)
    : QToolBar(parent), m_host(module)
{
    setObjectName(QStringLiteral("camomileToolBar"));
    m_background = QPixmap(QStringLiteral(":/BackgroundCamomileToolBar.png"));
    // The bar has a fixed height of 26, whatever its content.
    setFixedHeight(26);
    if (layout()) {
        layout()->setSpacing(8);
        layout()->setContentsMargins(0, 0, 0, 0);
    }
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // Auto-fill with this palette gives a white ground and black text behind and around the
    // painted background.
    palette.setColor(backgroundRole(), Qt::white);
    palette.setColor(foregroundRole(), Qt::black);
    setPalette(palette);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("camomileTitle"));
    QFont font(QStringLiteral("Segoe UI Semibold"));
    font.setPixelSize(13);
    m_title->setFont(font);
    m_title->setContentsMargins(6, 3, 0, 0);
    m_title->setAlignment(Qt::AlignTop);

    m_maximizeButton = new QPushButton(this);
    m_maximizeButton->setObjectName(QStringLiteral("maximizeFrameButton"));
    m_maximizeButton->setCheckable(true);
    m_maximizeButton->setFixedSize(12, 13);
    // Both buttons are on the keyboard's road: Tab reaches them, Return or Space presses them, and
    // their style frames the one that has the keys.
    m_maximizeButton->setFocusPolicy(Qt::TabFocus);
    m_maximizeButton->setAutoDefault(true);
    // Six pictures for the checkable button: the maximize set, then the minimize set; the close
    // styles take three each.
    m_maximizeStyle.reset(CreateButtonStyle({QStringLiteral(":/MaximizeButtonNormalIcon.png"),
                                             QStringLiteral(":/MaximizeButtonHoverIcon.png"),
                                             QStringLiteral(":/MaximizeButtonPressedIcon.png"),
                                             QStringLiteral(":/MinimizeButtonNormalIcon.png"),
                                             QStringLiteral(":/MinimizeButtonHoverIcon.png"),
                                             QStringLiteral(":/MinimizeButtonPressedIcon.png")}));
    m_maximizeButton->setStyle(m_maximizeStyle.get());
    m_maximizeButton->setToolTip(m_host.Text("ma1272"));
    m_maximizeButton->setAccessibleName(m_host.Text("ma1272"));
    // The filter repaints the focus ring whenever this button gains or loses the keys.
    m_maximizeButton->installEventFilter(this);

    m_spacer = new QWidget(this);
    m_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_spacer->setContentsMargins(0, 0, 0, 0);
    auto* spacerLayout = new QHBoxLayout(m_spacer);
    spacerLayout->setAlignment(Qt::AlignRight);
    spacerLayout->setContentsMargins(0, 0, 0, 0);
    spacerLayout->setSpacing(0);
    if (header) {
        m_header = header;
        // The header's owner is remembered so the destructor can give the header back.
        m_headerOwner = header->parentWidget();
        if (m_headerOwner)
            connect(m_headerOwner, &QObject::destroyed, this, &CamomileToolBar::OnSpacerWidgetOwnerDestroyed);
        spacerLayout->addWidget(header);
        // The host keeps its header hidden until a title bar takes it: here it shows with the bar.
        header->show();
    }
    // The expanding spacer pushes the header right, with the maximize button after it.
    addWidget(m_title);
    addWidget(m_spacer);
    addWidget(m_maximizeButton);

    m_closeStyle.reset(CreateButtonStyle({QStringLiteral(":/CloseButtonNormalIcon.png"),
                                          QStringLiteral(":/CloseButtonHoverIcon.png"),
                                          QStringLiteral(":/CloseButtonPressedIcon.png")}));
    m_selectCloseStyle.reset(CreateButtonStyle({QStringLiteral(":/SelectCloseButtonNormalIcon.png"),
                                                QStringLiteral(":/SelectCloseButtonHoverIcon.png"),
                                                QStringLiteral(":/SelectCloseButtonPressedIcon.png")}));
    // The close button comes from this action's createWidget, added last so it sits rightmost;
    // CloseButton finds it again through the action.
    m_closeAction = new CWidgetAction(this);
    addAction(m_closeAction);
    if (QPushButton* button = CloseButton())
        button->setFixedSize(18, 25);
    // Starts the close button in its unmarked style.
    SetFocus(false);
    connect(m_maximizeButton, &QPushButton::toggled, this, &CamomileToolBar::OnMaximizeWindowButtonToggled);
    // Any change of the adding-component mode unchecks maximize, restoring a maximized frame.
    m_host.ConnectAddingComponentMode(this, [this](bool on) { OnSetAddingComponentMode(on); });
}

CamomileToolBar::~CamomileToolBar()
{
    // The header belongs to the component's host: it goes back there rather than with the bar.
    if (m_header && m_headerOwner) {
        m_header->hide();
        m_header->setParent(m_headerOwner);
    }
}

// Each picture is loaded from its path; the painter is shared with the style, and the new style
// belongs to the caller.
QStyle* CamomileToolBar::CreateButtonStyle(const QStringList& images)
{
    QList<QPixmap> pixmaps;
    for (const QString& image : images)
        pixmaps << QPixmap(image);
    return new GuiStyles::ButtonStyle(std::make_shared<GuiStyles::ImageButtonPainter>(pixmaps));
}

void CamomileToolBar::SetTitle(const QString& title)
{
    m_title->setText(title);
    // The bar's accessible name follows its title.
    setAccessibleName(title);
}

QString CamomileToolBar::Title() const
{
    return m_title->text();
}

void CamomileToolBar::SetMaximizeChecked(bool checked)
{
    if (m_maximizeButton->isChecked() != checked)
        m_maximizeButton->setChecked(checked);
}

QPushButton* CamomileToolBar::CloseButton() const
{
    // Null until the toolbar has created the action's widget.
    return qobject_cast<QPushButton*>(widgetForAction(m_closeAction));
}

void CamomileToolBar::SetFocus(bool focused)
{
    if (QPushButton* button = CloseButton())
        button->setStyle(focused ? m_selectCloseStyle.get() : m_closeStyle.get());
}

void CamomileToolBar::OnMaximizeWindowButtonToggled(bool checked)
{
    const QString tip = m_host.Text(checked ? "ma1271" : "ma1272");
    m_maximizeButton->setToolTip(tip);
    m_maximizeButton->setAccessibleName(tip);
    // The frame changes its place in the window, which takes the keys from it: the button that
    // had them keeps them, so that the same key brings the frame back.
    const bool hadKeys = m_maximizeButton->hasFocus();
    if (checked)
        emit MaximizeWindow();
    else
        emit MinimizeWindow();
    // The focus returns only if the button is still shown, since a hidden widget cannot hold the
    // keys.
    if (hadKeys && m_maximizeButton->isVisible())
        m_maximizeButton->setFocus(Qt::OtherFocusReason);
}

void CamomileToolBar::OnSpacerWidgetOwnerDestroyed(QObject*)
{
    m_headerOwner = nullptr;
}

void CamomileToolBar::OnSetAddingComponentMode(bool)
{
    SetMaximizeChecked(false);
}

void CamomileToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Without the background picture the bar falls back to plain white.
    if (!m_background.isNull())
        painter.drawTiledPixmap(rect(), m_background);
    else
        painter.fillRect(rect(), Qt::white);
    // The maximize button is hardly larger than its picture, whose own border its focus frame
    // would only recolour: while it has the keys (moved by the user) a ring around it shows so.
    if (m_maximizeButton->hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(FocusRingColour(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(FocusRingRect());
    }
}

QRect CamomileToolBar::FocusRingRect() const
{
    // Grown by 3 on the left and top and by 2 on the right and bottom, because the pen draws one
    // extra pixel: a 12 by 13 button at (100,5) gets a ring on pixels 97 to 114 and 2 to 20, 3
    // pixels clear on every side.
    return m_maximizeButton->geometry().adjusted(-3, -3, 2, 2);
}

bool CamomileToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_maximizeButton && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(FocusRingRect().adjusted(-1, -1, 1, 1));
    return QToolBar::eventFilter(watched, event);
}

CWidgetAction::CWidgetAction(CamomileToolBar* bar)
    : QWidgetAction(bar), m_bar(bar)
{
}

QWidget* CWidgetAction::createWidget(QWidget* parent)
{
    m_button = new QPushButton(parent);
    m_button->setObjectName(QStringLiteral("closeFrameButton"));
    m_button->setFixedSize(17, 24);
    m_button->setFocusPolicy(Qt::TabFocus);
    m_button->setAutoDefault(true);
    if (m_bar) {
        m_button->setToolTip(m_bar->m_host.Text("M0219"));
        m_button->setAccessibleName(m_bar->m_host.Text("M0219"));
    }
    m_button->setContentsMargins(0, 0, 0, 0);
    if (m_bar) {
        m_button->setStyle(m_bar->m_closeStyle.get());
        // The bar keeps the button, and its click becomes the bar's CloseWindow signal.
        m_bar->m_closeButton = m_button;
        connect(m_button, &QPushButton::clicked, m_bar, &CamomileToolBar::CloseWindow);
    }
    return m_button;
}

// ---- stub and empty frame ----------------------------------------------------------------------

MaximizedWidgetStub::MaximizedWidgetStub(CamomileWidget* frame, QWidget* parent)
    : QWidget(parent), m_frame(frame)
{
    // Taking the frame's object name lets a search by name through the tree find the maximized
    // frame by its stub.
    if (frame)
        setObjectName(frame->objectName());
}

void MaximizedWidgetStub::Save(CXMLWorkData* node)
{
    // The stub writes the frame's element, with its Maximized mark and remembered index.
    if (m_frame)
        m_frame->SaveFrame(node);
}

namespace {

// A word-wrapped label of fixed width: the layout would ask its height for the layout's whole
// width (one line) and cut the wrapped text at the top and bottom; its size hint is the height of
// the text wrapped at its own width.
class WrappedHintLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; }
    // A label fixed at 230 wide reports 230 and the height of its text wrapped at 230.
    QSize sizeHint() const override { return QSize(width(), QLabel::heightForWidth(width())); }
};

} // namespace

// Empty frames have a plain widget as content, no title bar and a fixed object name.
EmptyCamomileWidget::EmptyCamomileWidget(brisolt::FrameHost& module, RootCamomileSplitter* root)
    : CamomileWidget(module, new QWidget, root, QStringLiteral("emptyCamomileWidget"), false)
{
    QWidget* content = Content();
    m_bulb = new QLabel(content);
    m_bulb->setPixmap(QPixmap(QStringLiteral(":/EmptyCamomileBulb.png")));
    m_bulb->setAlignment(Qt::AlignCenter);
    m_bulb->setFixedWidth(230);
    // Without the picture the bulb keeps a fixed height, so the hint's size does not collapse.
    m_bulb->setFixedHeight(m_bulb->pixmap().isNull() ? 73 : m_bulb->pixmap().height());
    m_text = new WrappedHintLabel(Host().Text("ma1251"), content);
    m_text->setObjectName(QStringLiteral("emptyCamomileText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setFixedWidth(m_bulb->width());
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(13);
    m_text->setFont(font);
    QPalette palette = m_text->palette();
    // Dark enough to read at 4.5:1 or more on the frame's grey.
    palette.setColor(QPalette::WindowText, QColor(QStringLiteral("#2b3a4c")));
    m_text->setPalette(palette);
    // Centred by the items' alignment, so the fixed widths do not bound the frame's size.
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    layout->addStretch(1);
    layout->addWidget(m_bulb, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // The 10000-high rectangle leaves only the width to limit wrapping, giving the text's full
    // wrapped height.
    const QRect wrapped = QFontMetrics(font).boundingRect(QRect(0, 0, m_text->width(), 10000), Qt::TextWordWrap,
                                                          m_text->text());
    // The smallest size that shows the hint whole: bulb height plus wrapped text plus the 22
    // spacing, e.g. 73 + 51 + 22 gives a hint 230 by 146.
    m_minimumHint = QSize(m_text->width(), m_bulb->height() + wrapped.height() + 22);
    UpdateHint();
}

void EmptyCamomileWidget::SetShowHint(bool show)
{
    m_showHint = show;
    UpdateHint();
}

bool EmptyCamomileWidget::HintVisible() const
{
    return !m_text->isHidden();
}

void EmptyCamomileWidget::UpdateHint()
{
    // The hint shows only when asked for and when the frame is at least that large; a frame 200
    // wide hides both bulb and text.
    const bool visible = m_showHint && width() >= m_minimumHint.width() && height() >= m_minimumHint.height();
    m_bulb->setVisible(visible);
    m_text->setVisible(visible);
}

void EmptyCamomileWidget::resizeEvent(QResizeEvent* event)
{
    // Checked on every resize, before the base class handles the event.
    UpdateHint();
    CamomileWidget::resizeEvent(event);
}

void EmptyCamomileWidget::paintEvent(QPaintEvent* event)
{
    // The base class paints first, then the background pieces are drawn over it.
    CamomileWidget::paintEvent(event);
    QPainter painter(this);
    PaintBackground(painter);
}

void EmptyCamomileWidget::PaintBackground(QPainter& painter)
{
    const QMargins m = contentsMargins();
    const int w = width(), h = height();
    // Each piece is loaded by name from the resources on every paint.
    auto piece = [](const char* name) { return QPixmap(QStringLiteral(":/EmptyCamomileBackground%1.png").arg(QLatin1String(name))); };
    // Corners are 20 by 20 pictures; the edges between them are tiled, and the inside is filled
    // with one colour.
    painter.drawPixmap(QRect(m.left(), m.top(), 20, 20), piece("TopLeft"));
    painter.drawPixmap(QRect(w - m.right() - 20, m.top(), 20, 20), piece("TopRight"));
    painter.drawPixmap(QRect(m.left(), h - m.bottom() - 20, 20, 20), piece("BottomLeft"));
    painter.drawTiledPixmap(QRect(20, m.top(), w - 40, 20), piece("Top"));
    painter.drawTiledPixmap(QRect(m.left(), 20, 20, h - 40), piece("Left"));
    painter.drawTiledPixmap(QRect(w - m.right() - 20, 20, 20, h - 40), piece("Right"));
    painter.drawTiledPixmap(QRect(20, h - m.bottom() - 20, w - 40, 20), piece("Bottom"));
    painter.drawPixmap(QRect(w - m.right() - 20, h - m.bottom() - 20, 20, 20), piece("BottomRight"));
    painter.fillRect(rect().adjusted(20, 20, -20, -20), QColor(QStringLiteral("#a6aeb8")));
}

void EmptyCamomileWidget::Save(CXMLWorkData* node)
{
    if (!node)
        return;
    std::unique_ptr<CXMLWorkData> element(node->GetChild("EmptyCamomileWidget", 1));
    if (!element)
        return;
    CamomileSplitter* splitter = GetParentSplitter();
    // An empty frame outside a splitter, or not found in it, is written with index 0.
    const int index = splitter ? splitter->indexOf(this) : 0;
    element->SetIntAttribute("Index", index < 0 ? 0 : index);
    element->Save();
}

} // namespace Camomile
