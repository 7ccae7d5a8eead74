// The main window's splitter that writes itself into a layout document: its own sizes and
// orientation go into the node it is given, and its serializable children into a "Splitter"
// element of that node, found again by the splitter's "Count" and "Index" in its parent.
#pragma once

#include "brisolt/frames/ModuleWidget.h"
#include "common_data/GuiControls/Splitter.h"

#include <memory>

class CXMLWorkData;

namespace Gui {

class MainWindowSplitter : public Splitter, public ISerializableComponent {
    Q_OBJECT
public:
    MainWindowSplitter(const QPixmap& background, const QPixmap& separator, Qt::Orientation orientation,
                       QWidget* parent = nullptr);

    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;

    // Inside another MainWindowSplitter: that splitter's widget count and this splitter's index
    // there; anywhere else 1 and 0.
    int CountInParent() const;
    int IndexInParent() const;

private:
    // The first "Splitter" child of the node with this splitter's count and index; a new one
    // when there is none and append is set; null otherwise.
    std::unique_ptr<CXMLWorkData> FindElement(CXMLWorkData& node, bool append) const;
};

} // namespace Gui
