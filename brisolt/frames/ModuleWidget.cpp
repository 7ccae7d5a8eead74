/*
 * Implements the document side of hosting another module's component. Its helpers identify a
 * component by the "FInterface", "FProvider" and "FName" attributes of a "Component" element.
 * IModuleWidget::Save finds or makes the matching element, empties it, stamps the module identity
 * and lets the widget's SendToComponent fill it, while Load only forwards an element that already
 * exists. SimpleModuleWidget gets a window key from the component while it is constructed and
 * passes that key with every later message, including the one sent from its destructor.
 */
#include "brisolt/frames/ModuleWidget.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/frames/FrameHost.h"
#include "common_data/CoreMessages.h"
#include "common_data/DataStoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/SharedHelpers.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QVBoxLayout>

#include <cstring>

namespace Gui {

namespace {

// Bytes up to the first NUL but never past size, so a buffer filled without a terminator is still
// compared within bounds; "abc" in a 256-byte buffer gives a 3-byte array.
QByteArray field(const char* text, size_t size)
{
    return QByteArray(text, int(qstrnlen(text, uint(size))));
}

} // namespace

bool componentIdentity(brisolt::FrameHost& host, intptr_t handle, ComponentId& id)
{
    // Zeroed first, so a handle of 0 or a failed lookup leaves empty strings rather than stale
    // bytes.
    std::memset(&id, 0, sizeof(id));
    return handle && host.ComponentIdentity(handle, id);
}

bool sameComponentIdentity(const CXMLWorkData& node, const ComponentId& id)
{
    // A missing attribute is read as "", and all three fields must be equal for a match.
    char interfaceName[256] = {}, provider[256] = {}, name[256] = {};
    node.GetAttributeChars("FInterface", "", interfaceName, sizeof(interfaceName));
    node.GetAttributeChars("FProvider", "", provider, sizeof(provider));
    node.GetAttributeChars("FName", "", name, sizeof(name));
    return field(interfaceName, sizeof(interfaceName)) == field(id.interfaceName, sizeof(id.interfaceName))
        && field(provider, sizeof(provider)) == field(id.provider, sizeof(id.provider))
        && field(name, sizeof(name)) == field(id.name, sizeof(id.name));
}

void saveComponent(ISerializableComponent* component, CXMLWorkData* node)
{
    if (!component || !node)
        return;
    // The node is written back only after the component has saved into it.
    component->Save(node);
    node->Save();
}

QString componentTitle(brisolt::FrameHost& host, intptr_t handle)
{
    if (!handle)
        return QString();
    ComponentInfoRecord record {};
    // The host fills record by pointer; if nothing is written, the zero-initialized name gives
    // name[0] == 0 and an empty title.
    host.SendToComponent(handle, MSG_COMPONENT_GET_INFO, reinterpret_cast<intptr_t>(&record), 0);
    if (record.name[0] == 0)
        return QString();
    return boundedUtf16(record.name, COMPONENT_NAME_UNITS);
}

bool IModuleWidget::MatchesNode(const CXMLWorkData& node) const
{
    ComponentId id;
    // Uses the same comparison as FindComponentNode, but on the node itself rather than on its
    // children.
    componentIdentity(m_host, GetModuleHandle(), id);
    return sameComponentIdentity(node, id);
}

std::unique_ptr<CXMLWorkData> IModuleWidget::FindComponentNode(CXMLWorkData* node) const
{
    if (!node)
        return nullptr;
    ComponentId id;
    componentIdentity(m_host, GetModuleHandle(), id);
    // node is loaded before its "Component" children are searched.
    node->Load();
    std::unique_ptr<CXMLWorkData> child(node->FindFirstChild("Component"));
    while (child) {
        if (sameComponentIdentity(*child, id))
            return child;
        child.reset(node->FindNextChild());
    }
    return nullptr;
}

void IModuleWidget::Save(CXMLWorkData* node)
{
    if (!node)
        return;
    std::unique_ptr<CXMLWorkData> element = FindComponentNode(node);
    // With no matching child, a new "Component" element is made.
    if (!element)
        element.reset(node->GetChild("Component", 1));
    if (!element)
        return;
    // The element is emptied, so that only the identity and the state the component writes now
    // remain in it.
    element->Clear();
    element->SetModuleIdentity(GetModuleHandle());
    // For an IModuleWidget that does not override SendToComponent this does nothing, leaving only
    // the identity.
    SendToComponent(element.get(), MSG_ITEM_SAVE_REQUEST);
    element->Save();
}

void IModuleWidget::Load(CXMLWorkData* node)
{
    // Load never makes an element; without a match the component is not asked to load.
    if (std::unique_ptr<CXMLWorkData> element = FindComponentNode(node))
        SendToComponent(element.get(), CORE_LOAD_REQUEST);
}

SimpleModuleWidget::SimpleModuleWidget(brisolt::FrameHost& host, intptr_t moduleHandle, QWidget* parent,
                                       Qt::WindowFlags flags)
    : QWidget(parent, flags), IModuleWidget(host)
{
    // The inner widget starts hidden and is handed to the component together with this widget.
    m_inner = new QWidget(this);
    m_inner->hide();
    auto* layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    m_moduleHandle = moduleHandle;
    // Windows cross the bus as this process's widgets; the component writes its key back.
    FrameWindowRecord record {};
    // Pointers cross as integers. The static_cast picks the QWidget base before the conversion,
    // because the class has two bases.
    record.frame = reinterpret_cast<intptr_t>(static_cast<QWidget*>(this));
    record.inner = reinterpret_cast<intptr_t>(m_inner);
    Host().SendToComponent(m_moduleHandle, MSG_COMPONENT_CREATE_WINDOW, reinterpret_cast<intptr_t>(&record), 0);
    // This key identifies the window in every later message; it stays 0 if the component writes
    // none.
    m_windowKey = record.key;
    setWindowTitle(componentTitle(host, m_moduleHandle));
}

SimpleModuleWidget::~SimpleModuleWidget()
{
    // The component's window goes before any of this widget's children.
    Host().SendToComponent(m_moduleHandle, MSG_COMPONENT_DESTROY_WINDOW, m_windowKey, 0);
}

void SimpleModuleWidget::SendToComponent(CXMLWorkData* node, int message)
{
    if (!node)
        return;
    DataNodeRef ref {};
    ref.node.document = node->Document();
    ref.node.node = node->Node();
    // ref lives on this call's stack, so the component can use the document and node pointers only
    // during the call.
    Host().SendToComponent(m_moduleHandle, message, m_windowKey, reinterpret_cast<intptr_t>(&ref));
}

void SimpleModuleWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The component is told to resize only after Qt has applied the new size.
    Host().SendToComponent(m_moduleHandle, MSG_COMPONENT_RESIZE, m_windowKey, 0);
}

} // namespace Gui
