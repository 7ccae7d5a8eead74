/*
 * Builds and edits the splitter tree that lays out a work sheet. Each sheet has a root splitter;
 * Split, AddPair and the insert methods nest two-child splitters under it, and frames, empty
 * frames and maximized stubs are the leaves. Recursive walks find, count, mark and hit-test
 * frames, and RemoveFrame folds a splitter away when one of its two children goes, putting an
 * empty frame back when the sheet would be left bare. Save writes one XML element per splitter and
 * Load rebuilds the tree from them, recreating each stored component's window. The navigator's
 * buttons reach InsertAtEdge and InsertAtFrame, and both end the adding mode on the host.
 */
#include "brisolt/camomile/CamomileSplitter.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/camomile/CamomileNavigator.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "brisolt/frames/FrameHost.h"
#include "brisolt/frames/GraphFrameWidget.h"
#include "common_data/CoreMessages.h"
#include "common_data/Instruments.h"
#include "common_data/WrapperMessages.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QApplication>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

namespace Camomile {

namespace {

QPixmap splitterImage(const char* name)
{
    return QPixmap(QStringLiteral(":/FxCommon/images/%1.png").arg(QLatin1String(name)));
}

} // namespace

CamomileSplitter::CamomileSplitter(brisolt::FrameHost& module, const QPixmap& background, const QPixmap& separator,
                                   Qt::Orientation orientation, QWidget* parent)
    : Gui::Splitter(background, separator, orientation, parent), m_host(module)
{
    // No child can be dragged down to nothing, and children are resized only when the drag of a
    // handle ends.
    setChildrenCollapsible(false);
    setOpaqueResize(false);
    setContentsMargins(0, 0, 0, 0);
    if (layout())
        layout()->setContentsMargins(0, 0, 0, 0);
}

CamomileSplitter* CamomileSplitter::Create(brisolt::FrameHost& module, int orientation, QWidget* parent)
{
    if (orientation == Qt::Horizontal)
        return new CamomileSplitter(module, splitterImage("HMainSplitterBackground"), splitterImage("HMainSplitterSeparator"),
                                    Qt::Horizontal, parent);
    return new CamomileSplitter(module, splitterImage("VMainSplitterBackground"), splitterImage("VMainSplitterSeparator"),
                                Qt::Vertical, parent);
}

// Each half is the widget's extent along the split direction halved with integer division: a
// 301-wide frame split horizontally gives {150, 150}; a null widget gives {0, 0}.
QList<int> CamomileSplitter::HalfSizes(const QWidget* widget, int orientation)
{
    const int whole = widget ? (orientation == Qt::Horizontal ? widget->width() : widget->height()) : 0;
    return {whole / 2, whole / 2};
}

CamomileSplitter* CamomileSplitter::GetParentSplitter() const
{
    return dynamic_cast<CamomileSplitter*>(parentWidget());
}

// Climbs the parent splitters to the top one; null when that top one is not a root, as for a
// splitter not yet placed in a sheet.
RootCamomileSplitter* CamomileSplitter::GetRoot() const
{
    const CamomileSplitter* top = this;
    while (CamomileSplitter* up = top->GetParentSplitter())
        top = up;
    return dynamic_cast<RootCamomileSplitter*>(const_cast<CamomileSplitter*>(top));
}

// Every child that is not a splitter counts as one, so empty frames and stubs count too.
int CamomileSplitter::CountFrames() const
{
    int count = 0;
    for (int i = 0; i < this->count(); ++i) {
        if (auto* splitter = dynamic_cast<CamomileSplitter*>(widget(i)))
            count += splitter->CountFrames();
        else
            ++count;
    }
    return count;
}

// Adding the frame to the new pair takes it out of this splitter, so inserting the pair at the
// frame's old index puts it in exactly that slot. An index of 0 or less puts the new widget before
// the frame, anything else after it. The outer sizes are taken first and restored, so the other
// children keep their shares.
bool CamomileSplitter::Split(QWidget* frame, QWidget* newWidget, int orientation, int index)
{
    const int at = indexOf(frame);
    if (at < 0 || !newWidget)
        return false;
    const QList<int> outer = sizes();
    // The halves come from the frame's extent before it moves: a 400-high frame split vertically
    // gives 200 and 200.
    const QList<int> halves = HalfSizes(frame, orientation);
    CamomileSplitter* pair = Create(m_host, orientation, nullptr);
    pair->addWidget(frame);
    pair->insertWidget(index <= 0 ? 0 : 1, newWidget);
    pair->setSizes(halves);
    pair->SetSizes(halves);
    insertWidget(at, pair);
    setSizes(outer);
    // Both widgets changed parent on the way in, so they are shown explicitly.
    frame->show();
    newWidget->show();
    return true;
}

// The old child is deleted here, so the caller must keep no pointer to it; the kept sizes are by
// position, so the new widget takes the old one's share.
void CamomileSplitter::ReplaceChild(QWidget* oldChild, QWidget* newWidget)
{
    const int at = indexOf(oldChild);
    if (at < 0 || !newWidget)
        return;
    const QList<int> kept = sizes();
    oldChild->hide();
    insertWidget(at, newWidget);
    newWidget->show();
    delete oldChild;
    setSizes(kept);
    if (RootCamomileSplitter* root = GetRoot())
        root->UpdateEmptyHints(0);
}

void CamomileSplitter::RemoveFrame(CamomileWidget* frame, bool confirm)
{
    if (!frame || indexOf(frame) < 0)
        return;
    // With confirm set, the user's refusal leaves the frame where it is.
    if (confirm && !ConfirmClose(frame))
        return;
    CamomileSplitter* parent = GetParentSplitter();
    // The sheet's last frame: the root keeps an empty frame so the sheet never has zero children.
    if (!parent && count() == 1) {
        // The sheet's only frame: an empty frame keeps the sheet's place.
        frame->hide();
        frame->setParent(nullptr);
        frame->deleteLater();
        addWidget(new EmptyCamomileWidget(m_host, GetRoot()));
        return;
    }
    QWidget* sibling = OtherChild(frame);
    // The mark moves to the sibling's first frame before the frame goes, so the sheet still has a
    // marked frame.
    if (frame->IsFocused() && sibling)
        FocusFirst(sibling);
    if (!parent) {
        // A root with more children (only a stored document makes one): the frame just goes.
        frame->hide();
        frame->setParent(nullptr);
        frame->deleteLater();
        return;
    }
    // The frame is not deleted on its own here: it is a child of this splitter and goes with it.
    // For example, if the holder is the root and holds only this splitter, the root gets an empty
    // frame.
    if (!sibling) {
        // Alone in a splitter below the root: the splitter goes with it, and a root left without
        // a child gets an empty frame.
        CamomileSplitter* holder = parent;
        const bool lastOnSheet = holder->count() == 1 && !holder->GetParentSplitter();
        hide();
        setParent(nullptr);
        deleteLater();
        if (lastOnSheet)
            holder->addWidget(new EmptyCamomileWidget(m_host, holder->GetRoot()));
        return;
    }
    // The sibling takes this splitter's place. The frame may be inside its own close signal:
    // the splitter and the frame go when the event loop returns.
    const int at = parent->indexOf(this);
    // The parent's sizes are taken before the sibling is inserted so it takes over this splitter's
    // share.
    const QList<int> kept = parent->sizes();
    hide();
    parent->insertWidget(at, sibling);
    sibling->show();
    setParent(nullptr);
    deleteLater();
    parent->setSizes(kept);
    if (RootCamomileSplitter* root = parent->GetRoot())
        root->UpdateEmptyHints(0);
}

// Depth-first by object name; a matching stub answers with the frame it stands for, and the first
// match wins.
CamomileWidget* CamomileSplitter::FindWidget(const QString& name) const
{
    for (int i = 0; i < count(); ++i) {
        QWidget* child = widget(i);
        if (child->objectName() == name) {
            if (auto* frame = dynamic_cast<CamomileWidget*>(child))
                return frame;
            if (auto* stub = dynamic_cast<MaximizedWidgetStub*>(child))
                return stub->Frame();
        }
        if (auto* splitter = dynamic_cast<CamomileSplitter*>(child))
            if (CamomileWidget* found = splitter->FindWidget(name))
                return found;
    }
    return nullptr;
}

// Unlike MarkedFrame, this walk also reaches the frames behind maximized stubs.
void CamomileSplitter::ClearFocus()
{
    for (int i = 0; i < count(); ++i) {
        if (auto* frame = dynamic_cast<CamomileWidget*>(widget(i)))
            frame->SetFocused(false);
        else if (auto* splitter = dynamic_cast<CamomileSplitter*>(widget(i)))
            splitter->ClearFocus();
        else if (auto* stub = dynamic_cast<MaximizedWidgetStub*>(widget(i)); stub && stub->Frame())
            stub->Frame()->SetFocused(false);
    }
}

// In a two-child splitter this is the sibling; null when the widget is the only child.
QWidget* CamomileSplitter::OtherChild(const QWidget* widget) const
{
    for (int i = 0; i < count(); ++i)
        if (this->widget(i) != widget)
            return this->widget(i);
    return nullptr;
}

// Follows first children downward; it stops with null at an empty splitter or at a child that is
// neither a frame nor a splitter.
CamomileWidget* CamomileSplitter::FirstFrame(QWidget* widget)
{
    while (widget) {
        if (auto* frame = dynamic_cast<CamomileWidget*>(widget))
            return frame;
        auto* splitter = dynamic_cast<CamomileSplitter*>(widget);
        widget = splitter && splitter->count() ? splitter->widget(0) : nullptr;
    }
    return nullptr;
}

void CamomileSplitter::FocusFirst(QWidget* widget)
{
    if (CamomileWidget* frame = FirstFrame(widget))
        frame->SetFocused(true);
}

// Depth-first, so the first marked frame in layout order wins; null when none is marked.
CamomileWidget* CamomileSplitter::MarkedFrame() const
{
    for (int i = 0; i < count(); ++i) {
        if (auto* frame = dynamic_cast<CamomileWidget*>(widget(i))) {
            if (frame->IsFocused())
                return frame;
        } else if (auto* splitter = dynamic_cast<CamomileSplitter*>(widget(i))) {
            if (CamomileWidget* marked = splitter->MarkedFrame())
                return marked;
        }
    }
    return nullptr;
}

// The depth-first order is the order in which the navigator's Tab walk moves the inner group from
// frame to frame; stubs and other non-frames are left out.
QList<CamomileWidget*> CamomileSplitter::Frames() const
{
    QList<CamomileWidget*> frames;
    for (int i = 0; i < count(); ++i) {
        if (auto* frame = dynamic_cast<CamomileWidget*>(widget(i)))
            frames << frame;
        else if (auto* splitter = dynamic_cast<CamomileSplitter*>(widget(i)))
            frames << splitter->Frames();
    }
    return frames;
}

QWidget* CamomileSplitter::KeysAfterRemoving(const CamomileWidget* frame) const
{
    // As RemoveFrame hands the place and the mark on: to the first frame of the first other child.
    if (CamomileWidget* heir = FirstFrame(OtherChild(frame)))
        if (QWidget* control = heir->FirstKeyControl())
            return control;
    // When the heir has no control that takes keys, or there is no heir, the keys go to the
    // sheet's tab bar.
    RootCamomileSplitter* root = GetRoot();
    return root ? root->SheetTab() : nullptr;
}

CamomileWidget* CamomileSplitter::FrameAt(const QPoint& globalPoint) const
{
    // The point is first checked against this splitter's own rectangle, so whole branches away
    // from the point are skipped.
    if (!rect().contains(mapFromGlobal(globalPoint)) || count() == 0)
        return nullptr;
    for (int i = 0; i < count(); ++i) {
        if (auto* frame = dynamic_cast<CamomileWidget*>(widget(i))) {
            if (frame->IsNear(globalPoint))
                return frame;
        } else if (auto* splitter = dynamic_cast<CamomileSplitter*>(widget(i))) {
            if (CamomileWidget* found = splitter->FrameAt(globalPoint))
                return found;
        }
    }
    return nullptr;
}

// The root's own children are at depth 0, so an empty frame shows its hint only when it is nested
// at most two splitters below the root: root, splitter 1, splitter 2 shows it, and a third nested
// splitter does not.
void CamomileSplitter::UpdateEmptyHints(int depth)
{
    for (int i = 0; i < count(); ++i) {
        if (auto* empty = dynamic_cast<EmptyCamomileWidget*>(widget(i)))
            empty->SetShowHint(depth <= 2);
        else if (auto* splitter = dynamic_cast<CamomileSplitter*>(widget(i)))
            splitter->UpdateEmptyHints(depth + 1);
    }
}

void CamomileSplitter::AddPair(QWidget* first, QWidget* second, int orientation)
{
    // Filled before it joins this splitter: an empty splitter would bound this one's size to 0.
    CamomileSplitter* pair = Create(m_host, orientation, nullptr);
    pair->addWidget(first);
    pair->addWidget(second);
    addWidget(pair);
}

// An empty name is ignored and the earlier title stays; the title shown is the host's text for the
// name.
void CamomileSplitter::SetTabName(const QString& name)
{
    if (name.isEmpty())
        return;
    m_tabName = name;
    setWindowTitle(m_host.Text(name.toUtf8().constData()));
}

void CamomileSplitter::Save(CXMLWorkData* node)
{
    // Each splitter of a sheet gets an element of its own: the caller emptied the sheet's element.
    if (!node)
        return;
    std::unique_ptr<CXMLWorkData> element(node->GetChild("CamomileSplitter", 1));
    if (!element)
        return;
    SaveSizes(element.get());
    SaveOrientation(element.get());
    for (int i = 0; i < count(); ++i)
        Gui::saveComponent(dynamic_cast<Gui::ISerializableComponent*>(widget(i)), element.get());
    CamomileSplitter* parent = GetParentSplitter();
    // The position within the parent is stored so that LoadChildren can put the splitter back at
    // the same place; the root's direct children store 0.
    element->SetIntAttribute("Index", parent ? parent->indexOf(this) : 0);
    element->Save();
    node->Save();
}

void CamomileSplitter::Load(CXMLWorkData* node)
{
    if (!node)
        return;
    // The root is found before loading so each rebuilt frame can be given it, and empty hints are
    // refreshed once the whole tree exists.
    RootCamomileSplitter* root = GetRoot();
    LoadTree(node, root, 0);
    if (root)
        root->UpdateEmptyHints(0);
}

void CamomileSplitter::LoadTree(CXMLWorkData* node, RootCamomileSplitter* root, int depth)
{
    // A damaged document cannot nest splitters deeper than any layout needs.
    if (depth > 32)
        return;
    LoadChildren(node, root, depth);
    // Children come first, so the stored sizes are applied to a splitter that already has its
    // children.
    LoadSizes(node);
    LoadOrientation(node);
}

void CamomileSplitter::LoadChildren(CXMLWorkData* node, RootCamomileSplitter* root, int depth)
{
    node->Load();
    for (auto it = node->ChildrenBegin(); it != node->ChildrenEnd(); ++it) {
        auto [child, name] = node->ChildAt(it);
        if (!child)
            continue;
        child->Load();
        // A missing Index gives -1, which QSplitter's insertWidget treats as appending at the end.
        const int index = child->GetIntAttribute("Index", -1);
        if (name == QLatin1String("CamomileSplitter")) {
            // Any stored orientation other than "vertical" gives a horizontal splitter, and a
            // missing attribute gives a vertical one.
            const bool vertical = child->GetAttribute("orientation", QStringLiteral("vertical")) == QLatin1String("vertical");
            // Loaded before it joins this splitter: an empty one would bound this one's size to 0.
            CamomileSplitter* splitter = Create(m_host, vertical ? Qt::Vertical : Qt::Horizontal, nullptr);
            splitter->LoadTree(child.get(), root, depth + 1);
            insertWidget(index, splitter);
        } else if (name == QLatin1String("CamomileWidget")) {
            std::unique_ptr<CXMLWorkData> component(child->FindFirstChild("Component"));
            if (!component)
                continue;
            const QString componentName = component->GetAttribute("FName");
            const QString instrument = component->GetAttribute("Instrument");
            QWidget* window = CreateComponentWidget(m_host, child.get(), component.get(), componentName);
            // A component whose window cannot be rebuilt is left out without a placeholder.
            if (!window)
                continue;
            auto* host = dynamic_cast<Gui::SimpleModuleWidget*>(window);
            // A module window's frame is named after its instrument, except the dealing window,
            // which is named after its component.
            CamomileWidget* frame = host ? new CamomileWidget(m_host, host, root,
                                                              componentName == QLatin1String("DealingModern") ? componentName : instrument)
                                         : new CamomileWidget(m_host, window, root, instrument, true);
            insertWidget(index, frame);
            // Only recorded here; ApplyMaximized acts on it later.
            if (root && child->GetBoolAttribute("Maximized", false))
                root->SetMaximizedFrame(frame);
        } else if (name == QLatin1String("EmptyCamomileWidget")) {
            insertWidget(index, new EmptyCamomileWidget(m_host, root));
        }
    }
}

RootCamomileSplitter::RootCamomileSplitter(brisolt::FrameHost& module, QWidget* parent)
    : CamomileSplitter(module, splitterImage("HMainSplitterBackground"), splitterImage("HMainSplitterSeparator"), Qt::Horizontal,
                       parent)
{
}

void RootCamomileSplitter::ApplyMaximized()
{
    // The field is cleared before the frame is checked, so the recorded maximize is applied once.
    if (CamomileWidget* frame = m_maximized) {
        m_maximized = nullptr;
        frame->SetMaximizeChecked(true);
    }
}

void RootCamomileSplitter::Save(CXMLWorkData* node)
{
    if (!node)
        return;
    std::unique_ptr<CXMLWorkData> element(node->GetChild(NodeName(), 1));
    if (!element)
        return;
    // The tab name is saved along with the sizes, and Load restores it as the window title.
    SaveSizes(element.get());
    SaveOrientation(element.get());
    element->SetAttribute("TabName", windowTitle());
    element->Save();
    for (int i = 0; i < count(); ++i)
        Gui::saveComponent(dynamic_cast<Gui::ISerializableComponent*>(widget(i)), element.get());
    element->Save();
    node->Save();
}

void RootCamomileSplitter::Load(CXMLWorkData* node)
{
    if (!node)
        return;
    node->Load();
    // A sheet stored without a name is titled "WorkSheet".
    setWindowTitle(node->GetAttribute("TabName", QStringLiteral("WorkSheet")));
    CamomileSplitter::Load(node);
    // A sheet with nothing stored still offers a place for a component.
    if (count() == 0)
        addWidget(new EmptyCamomileWidget(Host(), this));
}

void insertBeside(CamomileWidget* frame, QWidget* widget, int orientation, int index)
{
    CamomileSplitter* holder = frame ? frame->GetParentSplitter() : nullptr;
    // Only a horizontal or vertical split is made; any other orientation, or a frame with no
    // splitter above it, leaves the layout unchanged.
    if (holder && (orientation == Qt::Horizontal || orientation == Qt::Vertical))
        holder->Split(frame, widget, orientation, index);
}

namespace {

// The window component a stored "Component" element names by its identity ("FInterface",
// "FProvider", "FName"): what the user placed from the add-component menu comes back even when
// this module has no handle of its own for it. Only window components are hosted.
intptr_t storedWindowComponent(brisolt::FrameHost& module, const CXMLWorkData& component)
{
    // Each field is a fixed character array, and its size bounds the copy.
    ComponentId key {};
    component.GetAttributeChars("FInterface", "", key.interfaceName, int(sizeof key.interfaceName));
    component.GetAttributeChars("FProvider", "", key.provider, int(sizeof key.provider));
    component.GetAttributeChars("FName", "", key.name, int(sizeof key.name));
    // Components that are not window components, or that have no stored name, give 0 and are not
    // restored.
    if (qstrncmp(key.interfaceName, bus::WINDOW_COMPONENT_INTERFACE, sizeof key.interfaceName) != 0 || key.name[0] == 0)
        return 0;
    return module.FindComponent(key);
}

} // namespace

QWidget* CreateComponentWidget(brisolt::FrameHost& module, CXMLWorkData* frameElement, CXMLWorkData* componentElement,
                               const QString& name)
{
    // Four known component names take their handles from the host's partners; any other name is
    // looked up by its stored identity. A zero handle means no window.
    if (!componentElement)
        return nullptr;
    intptr_t handle = 0;
    if (name == QLatin1String("Graphics Modern"))
        handle = module.Partners().chart;
    else if (name == QLatin1String("deDozeZazari"))
        handle = module.Partners().news;
    else if (name == QLatin1String("QuoteModernTable"))
        handle = module.Partners().quoteTable;
    else if (name == QLatin1String("DealingModern"))
        handle = module.Partners().dealingWindow;
    else
        handle = storedWindowComponent(module, *componentElement);
    if (!handle)
        return nullptr;
    Gui::SimpleModuleWidget* window = nullptr;
    if (name == QLatin1String("Graphics Modern")) {
        // A chart of an instrument stays only while its instrument is known, and is told its
        // instrument again. A chart placed from the add-component menu has none: it comes back as
        // the component's own window, as it was added.
        const QString instrumentName = componentElement->GetAttribute("Instrument");
        if (!instrumentName.isEmpty()) {
            // An instrument name the host no longer knows drops the chart entirely rather than
            // opening an empty one.
            const auto instrument = module.FindInstrument(instrumentName);
            if (!instrument)
                return nullptr;
            DataDescriptor descriptor {};
            instrument->GetDescriptor(&descriptor);
            descriptor.period = 'I';
            descriptor.first = 0;
            descriptor.second = 0;
            window = new Gui::GraphModuleWidget(module, handle, descriptor, instrument->GetDescription(), QString());
        }
    }
    if (!window)
        window = new Gui::SimpleModuleWidget(module, handle);
    // Each window reads its own state back from the frame's element.
    window->Load(frameElement);
    return window;
}

// ---- adding a component -------------------------------------------------------------------------

QWidget* RootCamomileSplitter::SheetTab() const
{
    // The nearest tab widget among the ancestors gives its tab bar; null when the sheet is not
    // inside one.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(up))
            return tabs->tabBar();
    return nullptr;
}

void RootCamomileSplitter::TakeKeysFromNavigator(CamomileWidget* added)
{
    // Before the mode ends and hides the overlay, which would pass the keys on to whatever
    // follows it in the window.
    if (added && qobject_cast<CamomileNavigatorButton*>(QApplication::focusWidget()))
        added->TakeKeyboard();
}

CamomileWidget* RootCamomileSplitter::CreateComponentFrame()
{
    // The kind chosen from the add-component menu; zero means nothing is chosen, and no frame is
    // made.
    const intptr_t handle = Host().AddingComponentKind();
    if (!handle)
        return nullptr;
    auto* host = new Gui::SimpleModuleWidget(Host(), handle);
    auto* frame = new CamomileWidget(Host(), host, this, QString());
    frame->SetTitle(Host().ComponentName(handle));
    return frame;
}

void RootCamomileSplitter::InsertAtEdge(int orientation, int index)
{
    // The root's first child and the new frame become the two halves of a new splitter along the
    // edge. For example, with index 1 a root holding [A] becomes root [pair [A, new]]. An empty
    // root gets nothing.
    if (count() > 0) {
        if (CamomileWidget* frame = CreateComponentFrame()) {
            const QList<int> halves = HalfSizes(this, orientation);
            QWidget* first = widget(0);
            CamomileSplitter* pair = Create(Host(), orientation, nullptr);
            // The pair is appended before first moves into it, so when first was the root's only
            // child the pair ends up alone under the root.
            addWidget(pair);
            pair->addWidget(first);
            pair->insertWidget(index <= 0 ? 0 : 1, frame);
            pair->setSizes(halves);
            pair->SetSizes(halves);
            first->show();
            frame->show();
            pair->show();
            UpdateEmptyHints(0);
            TakeKeysFromNavigator(frame);
        }
    }
    // The adding mode ends whether or not a frame was added.
    Host().CancelAddingComponent();
}

void RootCamomileSplitter::InsertAtFrame(int orientation, int index, CamomileWidget* frame)
{
    if (frame) {
        if (CamomileWidget* added = CreateComponentFrame()) {
            // The central button carries orientation 0, which takes the else branches: the new
            // frame replaces the one the group stood over, keeping its size share.
            if (orientation == Qt::Horizontal || orientation == Qt::Vertical) {
                insertBeside(frame, added, orientation, index);
            } else if (CamomileSplitter* splitter = frame->GetParentSplitter()) {
                const QList<int> kept = splitter->sizes();
                const int at = splitter->indexOf(frame);
                frame->hide();
                // The frame is deleted at once, so the caller's pointer to it must not be used
                // after this call.
                delete frame;
                splitter->insertWidget(qMax(0, at), added);
                added->show();
                splitter->setSizes(kept);
            } else {
                // With no splitter to take it, the new frame is thrown away, and the null passed
                // on below makes TakeKeysFromNavigator do nothing.
                delete added;
                added = nullptr;
            }
            UpdateEmptyHints(0);
            TakeKeysFromNavigator(added);
        }
    }
    // Like InsertAtEdge, every path ends the adding mode, including a null frame or a failed
    // creation.
    Host().CancelAddingComponent();
}

} // namespace Camomile
