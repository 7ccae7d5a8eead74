/*
 * A chart frame: a QML strip of instrument buttons above a stack with one chart widget per
 * instrument. QtGraphFrameWidget keeps both in step: adding or removing an instrument changes the
 * strip and the stack and moves the current index. The strip's SetCurrentIndex then switches the
 * stack through SelectIndex. Each GraphModuleWidget hands its chart component a ChartItem through
 * frame messages and saves its state under a "Component" element matched by component identity and
 * instrument name. Removed charts are hidden and kept by name for reuse, and the stack deletes
 * them when it goes.
 */
#include "brisolt/frames/GraphFrameWidget.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/frames/FrameHost.h"
#include "common_data/FrameMessages.h"
#include "common_data/Instruments.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QQmlContext>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

namespace Gui {

namespace {

bool matchesChart(const CXMLWorkData& node, const ComponentId& id, const QString& instrument)
{
    // Both the identity and the instrument must match, so one component's charts for different
    // instruments get separate elements.
    return sameComponentIdentity(node, id) && node.GetAttribute("Instrument") == instrument;
}

GraphFrameWidgetHeadPart::IndexSink& indexSink()
{
    // One sink shared by every strip; SetIndexSink on any strip replaces it for all of them.
    static GraphFrameWidgetHeadPart::IndexSink sink;
    return sink;
}

} // namespace

// ---- one chart ------------------------------------------------------------------------------------

GraphModuleWidget::GraphModuleWidget(brisolt::FrameHost& host, intptr_t moduleHandle, const DataDescriptor& descriptor,
                                     const QString& title, const QString&, QWidget* parent, Qt::WindowFlags flags)
    : SimpleModuleWidget(host, moduleHandle, parent, flags), m_descriptor(descriptor)
{
    auto item = std::make_unique<ChartItem>();
    // Zero-fills every field the following lines do not set.
    std::memset(item.get(), 0, sizeof(ChartItem));
    item->quotes = host.Partners().quotes;
    item->descriptor = m_descriptor;
    // A list holding a single item, passed by address.
    ChartItemList list {1, reinterpret_cast<intptr_t>(item.get())};
    host.SendToComponent(moduleHandle, MSG_COMPONENT_SET_ITEM, WindowKey(), reinterpret_cast<intptr_t>(&list));
    host.SendToComponent(moduleHandle, MSG_COMPONENT_SET_FLAG, WindowKey(), 1);
    setWindowTitle(title);
}

QString GraphModuleWidget::InstrumentName() const
{
    return boundedUtf16(m_descriptor.name, 255);
}

std::unique_ptr<CXMLWorkData> GraphModuleWidget::FindNode(CXMLWorkData& node) const
{
    ComponentId id;
    // Without a known identity no element matches, so Save takes a new element from the node.
    if (!componentIdentity(Host(), GetModuleHandle(), id))
        return nullptr;
    const QString instrument = InstrumentName();
    node.Load();
    std::unique_ptr<CXMLWorkData> child(node.FindFirstChild("Component"));
    // Walks the "Component" children in order and hands over the first match; each child passed
    // over is freed.
    while (child) {
        child->Load();
        if (matchesChart(*child, id, instrument))
            return child;
        child.reset(node.FindNextChild());
    }
    return nullptr;
}

bool GraphModuleWidget::MatchesNode(const CXMLWorkData& node) const
{
    ComponentId id;
    return componentIdentity(Host(), GetModuleHandle(), id) && matchesChart(node, id, InstrumentName());
}

void GraphModuleWidget::Save(CXMLWorkData* node)
{
    if (!node)
        return;
    std::unique_ptr<CXMLWorkData> element = FindNode(*node);
    if (!element)
        element.reset(node->GetChild("Component", 1));
    if (!element)
        return;
    // Not emptied: what earlier saves wrote stays.
    element->Load();
    // Identity and instrument are written before the component fills the element, so FindNode
    // matches it on the next save or load.
    element->SetModuleIdentity(GetModuleHandle());
    element->SetAttribute("Instrument", InstrumentName());
    SendToComponent(element.get(), MSG_ITEM_SAVE_REQUEST);
    element->Save();
}

void GraphModuleWidget::Load(CXMLWorkData* node)
{
    if (!node)
        return;
    // A chart with no saved element loads nothing.
    if (std::unique_ptr<CXMLWorkData> element = FindNode(*node))
        SendToComponent(element.get(), CORE_LOAD_REQUEST);
}

// ---- the stack of charts --------------------------------------------------------------------------

GraphFrameWidgetBodyPart::GraphFrameWidgetBodyPart(brisolt::FrameHost& host, intptr_t moduleHandle, QWidget* parent)
    : QStackedWidget(parent), m_host(host), m_moduleHandle(moduleHandle)
{
}

GraphFrameWidgetBodyPart::~GraphFrameWidgetBodyPart()
{
    // Each kept chart gives its window back (5004) before the stack goes.
    for (auto& [name, widget] : m_cache)
        delete widget;
    m_cache.clear();
}

void GraphFrameWidgetBodyPart::setInstrumentsCount(int count)
{
    // An unchanged count emits nothing.
    if (count == m_instrumentsCount)
        return;
    m_instrumentsCount = count;
    emit instrumentsCountChanged();
}

void GraphFrameWidgetBodyPart::InsertInstrument(int index, const Common::CommonInstrument& instrument)
{
    const QString name = instrument.GetName();
    QWidget* chart = nullptr;
    // A cached chart comes back with its state and leaves the cache, so the destructor will not
    // delete it while it is in the stack.
    if (auto cached = m_cache.find(name); cached != m_cache.end()) {
        chart = cached->second;
        m_cache.erase(cached);
    } else {
        DataDescriptor descriptor {};
        instrument.GetDescriptor(&descriptor);
        // A new chart starts from the instrument's descriptor with these three fields overwritten.
        descriptor.period = 'I';
        descriptor.first = 0;
        descriptor.second = 0;
        chart = new GraphModuleWidget(m_host, m_moduleHandle, descriptor, instrument.GetDescription(),
                                      instrument.GetTrailingText(), this);
    }
    // A chart already in the stack is not inserted a second time.
    if (indexOf(chart) < 0)
        insertWidget(index, chart);
}

GraphModuleWidget* GraphFrameWidgetBodyPart::FindInstrumentWidget(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (auto* chart = qobject_cast<GraphModuleWidget*>(widget(i)); chart && chart->IsInstrument(name))
            return chart;
    return nullptr;
}

GraphModuleWidget* GraphFrameWidgetBodyPart::FindInstrumentWidget(const Common::CommonInstrument& instrument) const
{
    DataDescriptor descriptor {};
    instrument.GetDescriptor(&descriptor);
    // Looks up by the descriptor's name, the same name that InstrumentName reads.
    return FindInstrumentWidget(boundedUtf16(descriptor.name, 255));
}

bool GraphFrameWidgetBodyPart::RemoveInstrument(const Common::CommonInstrument& instrument)
{
    GraphModuleWidget* chart = FindInstrumentWidget(instrument);
    if (!chart)
        return false;
    // removeWidget does not delete the chart; it stays a hidden child of the stack and is kept in
    // the cache.
    removeWidget(chart);
    chart->hide();
    const QString name = instrument.GetName();
    // A chart already kept under that name (not expected) goes rather than leaking.
    if (auto old = m_cache.find(name); old != m_cache.end() && old->second != chart)
        delete old->second;
    // Kept under GetName, the key InsertInstrument looks up when the instrument is added again.
    m_cache[name] = chart;
    return true;
}

void GraphFrameWidgetBodyPart::SetCurrentInstrument(const QString& name)
{
    Common::InstrumentPtr instrument = m_host.FindInstrument(name);
    // An unknown instrument leaves the current chart unchanged.
    if (!instrument)
        return;
    if (GraphModuleWidget* chart = FindInstrumentWidget(*instrument))
        setCurrentWidget(chart);
}

bool GraphFrameWidgetBodyPart::GetCurrentDescriptor(DataDescriptor& out) const
{
    auto* chart = qobject_cast<GraphModuleWidget*>(currentWidget());
    // An empty stack answers false and leaves out untouched.
    if (!chart)
        return false;
    out = chart->Descriptor();
    return true;
}

void GraphFrameWidgetBodyPart::FocusInstrument(const DataDescriptor& descriptor)
{
    Common::InstrumentPtr instrument = m_host.FindInstrument(boundedUtf16(descriptor.name, 255));
    if (!instrument)
        return;
    if (GraphModuleWidget* chart = FindInstrumentWidget(*instrument))
        m_host.SendToComponent(m_moduleHandle, MSG_COMPONENT_FOCUS, chart->WindowKey(), 0);
}

void GraphFrameWidgetBodyPart::Save(CXMLWorkData* node)
{
    if (!node)
        return;
    // Chart elements of instruments no longer shown are emptied; other components' elements
    // under the same node are left as they are.
    ComponentId id;
    if (componentIdentity(m_host, m_moduleHandle, id)) {
        node->Load();
        // Stale elements are only collected during the walk and are emptied after it, so the walk
        // over the children is not changed as it runs.
        std::vector<std::unique_ptr<CXMLWorkData>> stale;
        std::unique_ptr<CXMLWorkData> child(node->FindFirstChild("Component"));
        while (child) {
            child->Load();
            const bool chartElement = sameComponentIdentity(*child, id);
            bool matched = false;
            // Only elements carrying this module's identity are compared against the charts.
            for (int i = 0; chartElement && !matched && i < count(); ++i)
                if (auto* chart = qobject_cast<GraphModuleWidget*>(widget(i)))
                    matched = chart->MatchesNode(*child);
            if (chartElement && !matched)
                stale.push_back(std::move(child));
            child.reset(node->FindNextChild());
        }
        for (auto& element : stale) {
            element->Clear();
            element->Save();
        }
    }
    // Charts are saved after the stale elements are emptied; each one finds or adds its own
    // element.
    for (int i = 0; i < count(); ++i)
        saveComponent(dynamic_cast<ISerializableComponent*>(widget(i)), node);
}

void GraphFrameWidgetBodyPart::Load(CXMLWorkData* node)
{
    for (int i = 0; i < count(); ++i)
        if (auto* component = dynamic_cast<ISerializableComponent*>(widget(i)))
            component->Load(node);
}

// ---- the strip of instrument buttons -------------------------------------------------------------

GraphFrameWidgetHeadPart::GraphFrameWidgetHeadPart(QtGraphFrameWidget* frame)
    : BaseForm(frame), m_frame(frame)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The strip keeps a fixed height of 35, and the stack takes the rest.
    setFixedHeight(35);
    m_model = new Model::InstrumentsList(this);
    // The model is set on the context before the QML source loads, so the QML sees it from the
    // start.
    RootContext()->setContextProperty(QStringLiteral("modelInstrument"), m_model);
    SetSource(QStringLiteral("qrc:/InstrumentsButtons.qml"), QStringLiteral("headPartModel"));
    setResizeMode(QQuickWidget::SizeRootObjectToView);
}

void GraphFrameWidgetHeadPart::SetIndexSink(IndexSink sink)
{
    indexSink() = std::move(sink);
}

void GraphFrameWidgetHeadPart::AddInstrument(int index, const Common::CommonInstrument& instrument)
{
    m_model->InsertInstrument(index, instrument);
}

void GraphFrameWidgetHeadPart::RemoveInstrument(const Common::CommonInstrument& instrument)
{
    m_model->RemoveInstrument(instrument.GetName());
}

void GraphFrameWidgetHeadPart::SelectInstrument(const QString& name)
{
    m_model->SelectInstrument(name);
}

void GraphFrameWidgetHeadPart::SetInstrumentDirection(const QString& name, int direction)
{
    m_model->SetInstrumentDirection(name, direction);
}

void GraphFrameWidgetHeadPart::SetCurrentIndex(int index)
{
    // The strip follows the model's index and reports it back here: that echo is this call.
    if (m_settingIndex)
        return;
    // Only the outer call gets past the guard, so the stack and the sink hear of each index once.
    m_settingIndex = true;
    m_model->setCurrentIndex(index);
    m_settingIndex = false;
    if (m_frame)
        m_frame->SelectIndex(index);
    if (indexSink())
        indexSink()(index);
}

// ---- the frame ------------------------------------------------------------------------------------

QtGraphFrameWidget::QtGraphFrameWidget(brisolt::FrameHost& host, intptr_t moduleHandle, QWidget* parent,
                                       Qt::WindowFlags flags)
    : QWidget(parent, flags), IModuleWidget(host), m_moduleHandle(moduleHandle)
{
    // The strip is created before the stack, so m_body is still null while the strip loads.
    m_head = new GraphFrameWidgetHeadPart(this);
    // The strip takes the keyboard for its buttons: a screen reader reads what it is.
    m_head->setAccessibleName(host.Text("ma0671"));
    m_body = new GraphFrameWidgetBodyPart(host, moduleHandle, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_head, 0);
    box->addWidget(m_body, 0);
}

void QtGraphFrameWidget::AddInstrument(int index, const Common::CommonInstrument& instrument)
{
    m_head->AddInstrument(index, instrument);
    m_body->InsertInstrument(index, instrument);
    // The first instrument added becomes current.
    if (m_count == 0)
        SelectIndex(0);
    ++m_count;
}

void QtGraphFrameWidget::RemoveInstrument(const Common::CommonInstrument& instrument)
{
    GraphModuleWidget* chart = m_body->FindInstrumentWidget(instrument);
    if (!chart)
        return;
    const int removed = m_body->indexOf(chart);
    const int current = m_body->currentIndex();
    // Removing the current chart selects the first one. When an earlier chart goes, the current
    // one moves down: current 3 with 1 removed becomes 2.
    if (removed == current)
        m_head->SetCurrentIndex(0);
    m_head->RemoveInstrument(instrument);
    m_body->RemoveInstrument(instrument);
    if (removed < current)
        m_head->SetCurrentIndex(current - 1);
    --m_count;
}

void QtGraphFrameWidget::SetCurrentInstrument(const QString& name)
{
    m_head->SelectInstrument(name);
    m_body->SetCurrentInstrument(name);
}

void QtGraphFrameWidget::SelectIndex(int index)
{
    // The strip reports its first index while it loads, before the charts exist.
    if (!m_body)
        return;
    m_body->setCurrentIndex(index);
    // Emitted only after the stack has switched charts.
    emit currentChanged(index);
}

bool QtGraphFrameWidget::GetCurrentDescriptor(DataDescriptor& out) const
{
    return m_body->GetCurrentDescriptor(out);
}

void QtGraphFrameWidget::FocusInstrument(const DataDescriptor& descriptor)
{
    m_body->FocusInstrument(descriptor);
}

void QtGraphFrameWidget::Save(CXMLWorkData* node)
{
    // Only the stack of charts is saved; the strip keeps no state of its own.
    saveComponent(m_body, node);
}

void QtGraphFrameWidget::Load(CXMLWorkData* node)
{
    m_body->Load(node);
}

} // namespace Gui
