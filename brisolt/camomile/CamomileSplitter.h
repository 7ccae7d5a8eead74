// The Camomile layout: each work sheet is a tree of splitters. A root splitter per sheet holds one
// child; inner splitters divide a place into two; the leaves are frames (CamomileWidget), empty
// frames and the stubs that keep the place of a maximized frame. The tree saves itself as
// "RootCamomile", "CamomileSplitter", "CamomileWidget" and "EmptyCamomileWidget" elements.
#pragma once

#include "brisolt/frames/ModuleWidget.h"
#include "common_data/GuiControls/Splitter.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>

class CXMLWorkData;

namespace Camomile {

class CamomileWidget;
class RootCamomileSplitter;

class CamomileSplitter : public Gui::Splitter, public Gui::ISerializableComponent {
public:
    // Orientation as Qt's value: 1 horizontal, anything else vertical.
    static CamomileSplitter* Create(brisolt::FrameHost& module, int orientation, QWidget* parent);
    // Two equal halves of the widget's width (orientation 1) or height.
    static QList<int> HalfSizes(const QWidget* widget, int orientation);

    brisolt::FrameHost& Host() const { return m_host; }
    CamomileSplitter* GetParentSplitter() const;
    RootCamomileSplitter* GetRoot() const;
    int CountFrames() const;

    // Puts the frame and the new widget into a new splitter at the frame's place: index 0 puts
    // the new widget before the frame, 1 after it; the pair keeps the frame's space in halves.
    bool Split(QWidget* frame, QWidget* widget, int orientation, int index);
    // The new widget takes the old child's place; the old child goes at once.
    void ReplaceChild(QWidget* oldChild, QWidget* widget);
    // Closes the frame (asking first when confirm is set) and collapses this splitter.
    void RemoveFrame(CamomileWidget* frame, bool confirm);
    // Asks the user whether to close the frame's component; frames around plain widgets: false.
    bool ConfirmClose(CamomileWidget* frame);
    // The frame of that object name below, a maximized one found through its stub; else null.
    CamomileWidget* FindWidget(const QString& name) const;
    void ClearFocus();
    static void FocusFirst(QWidget* widget);
    // The frame FocusFirst marks: the widget when it is a frame, else the first frame down the
    // first children of a splitter; null for anything else.
    static CamomileWidget* FirstFrame(QWidget* widget);
    // The frame below that carries the sheet's focus mark; null when none does.
    CamomileWidget* MarkedFrame() const;
    // The frames below in index order, depth first (a maximized frame's stub left out).
    QList<CamomileWidget*> Frames() const;
    // Where the keys go when the frame, a child of this splitter, closes: the first control of the
    // frame that takes its place and focus mark, else the sheet's tab (the sheet left with no
    // control); null when there is neither.
    QWidget* KeysAfterRemoving(const CamomileWidget* frame) const;
    CamomileWidget* FrameAt(const QPoint& globalPoint) const;
    void UpdateEmptyHints(int depth);
    void AddPair(QWidget* first, QWidget* second, int orientation);

    void SetTabName(const QString& name);
    const QString& TabName() const { return m_tabName; }

    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;

protected:
    // The first child in index order that is not the widget; null when there is none.
    QWidget* OtherChild(const QWidget* widget) const;
    CamomileSplitter(brisolt::FrameHost& module, const QPixmap& background, const QPixmap& separator,
                     Qt::Orientation orientation, QWidget* parent);
    void LoadTree(CXMLWorkData* node, RootCamomileSplitter* root, int depth);
    void LoadChildren(CXMLWorkData* node, RootCamomileSplitter* root, int depth);

private:
    brisolt::FrameHost& m_host;
    QString m_tabName;
};

class RootCamomileSplitter : public CamomileSplitter {
    Q_OBJECT
public:
    RootCamomileSplitter(brisolt::FrameHost& module, QWidget* parent);

    static const char* NodeName() { return "RootCamomile"; }
    int GetFrameCount() const { return CountFrames(); }
    void SetMaximizedFrame(CamomileWidget* frame) { m_maximized = frame; }
    // Maximizes the frame remembered while loading, then forgets it.
    void ApplyMaximized();

    // Adding a component (the navigator's buttons): along a whole edge of the sheet, or beside the
    // frame (orientation 1 or 2) or in the place of an empty frame (orientation 0). Both end the
    // main window's adding-component mode; when the keys placed the component (a button of the
    // navigator has them), the new frame takes them.
    void InsertAtEdge(int orientation, int index);
    void InsertAtFrame(int orientation, int index, CamomileWidget* frame);
    // A frame for the component being added; null when none is.
    CamomileWidget* CreateComponentFrame();

    // The tab that shows this sheet: its tab widget's bar; null outside a tab widget.
    QWidget* SheetTab() const;

    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;

private:
    // The new frame takes the keys from the navigator's button that placed it.
    static void TakeKeysFromNavigator(CamomileWidget* added);

    QPointer<CamomileWidget> m_maximized;
};

// Splits the frame's place between the frame and the new widget (orientation 1 or 2).
void insertBeside(CamomileWidget* frame, QWidget* widget, int orientation, int index);
// The component window a stored frame element asks for, loaded from it: a chart of a known
// instrument is a chart host told its instrument; the module's own components by their handles,
// any other window component by its stored identity. Null when the component, the instruments
// storage or the instrument is missing.
QWidget* CreateComponentWidget(brisolt::FrameHost& module, CXMLWorkData* frameElement, CXMLWorkData* componentElement,
                               const QString& name);

} // namespace Camomile
