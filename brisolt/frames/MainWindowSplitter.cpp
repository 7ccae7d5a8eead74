/*
 * Saves and restores a main-window splitter inside a layout document. Save and Load first look for
 * this splitter's own "Splitter" child of the node, matched by its "Count" and "Index" attributes
 * against CountInParent and IndexInParent, which keeps splitters nested in one outer splitter
 * apart. Save makes that element when it is missing, while Load gives up without it. The element
 * receives each serializable child widget's state, while sizes and orientation are written to and
 * read from the node itself.
 */
#include "brisolt/frames/MainWindowSplitter.h"

#include "common_data/workdata/XMLWorkData.h"

namespace Gui {

MainWindowSplitter::MainWindowSplitter(const QPixmap& background, const QPixmap& separator,
                                       Qt::Orientation orientation, QWidget* parent)
    : Splitter(background, separator, orientation, parent)
{
}

// A splitter not directly inside a MainWindowSplitter counts as its parent's only widget, so it
// always gives Count 1 and Index 0.
int MainWindowSplitter::CountInParent() const
{
    auto* outer = qobject_cast<MainWindowSplitter*>(parentWidget());
    return outer ? outer->count() : 1;
}

int MainWindowSplitter::IndexInParent() const
{
    auto* outer = qobject_cast<MainWindowSplitter*>(parentWidget());
    return outer ? outer->indexOf(const_cast<MainWindowSplitter*>(this)) : 0;
}

std::unique_ptr<CXMLWorkData> MainWindowSplitter::FindElement(CXMLWorkData& node, bool append) const
{
    // Count and index are taken once before the search. A missing attribute reads as -1, which
    // never equals a count of 1 or more.
    const int count = CountInParent();
    const int index = IndexInParent();
    node.Load();
    std::unique_ptr<CXMLWorkData> element(node.FindFirstChild("Splitter"));
    while (element) {
        element->Load();
        if (element->GetIntAttribute("Count", -1) == count && element->GetIntAttribute("Index", -1) == index)
            return element;
        // Moves on to the next child of node after the one last returned; null ends the loop.
        element.reset(node.FindNextChild());
    }
    // With append a new "Splitter" child is made, and Save writes its identifying attributes
    // afterwards.
    if (append)
        element.reset(node.GetChild("Splitter", 1));
    return element;
}

void MainWindowSplitter::Save(CXMLWorkData* node)
{
    if (!node)
        return;
    std::unique_ptr<CXMLWorkData> element = FindElement(*node, true);
    if (!element)
        return;
    element->SetIntAttribute("Index", IndexInParent());
    element->SetIntAttribute("Count", CountInParent());
    element->Save();
    // Children that are not ISerializableComponent give null, which saveComponent skips; each
    // child writes into the element, not into node.
    for (int i = 0; i < count(); ++i)
        saveComponent(dynamic_cast<ISerializableComponent*>(widget(i)), element.get());
    // Sizes and orientation go into node itself, after the children.
    SaveSizes(node);
    SaveOrientation(node);
}

void MainWindowSplitter::Load(CXMLWorkData* node)
{
    if (!node)
        return;
    std::unique_ptr<CXMLWorkData> element = FindElement(*node, false);
    if (!element)
        return;
    // Sizes and orientation are restored only when the element exists, though they are read from
    // node.
    LoadSizes(node);
    LoadOrientation(node);
    for (int i = 0; i < count(); ++i)
        if (auto* component = dynamic_cast<ISerializableComponent*>(widget(i)))
            component->Load(element.get());
}

} // namespace Gui
