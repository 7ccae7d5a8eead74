// Layouts: an item's sources, line studies and owner data saved into and read from a layout's
// XML nodes.
#include "terminal/data/FxCoreData.h"

#include "common_data/workdata/XMLWorkData.h"
#include "terminal/util/ValueHelpers.h"

#include <exception>
#include <memory>

namespace {

DataNodeRef refOf(const CXMLWorkData& node)
{
    DataNodeRef ref {};
    ref.node.document = node.Document();
    ref.node.node = node.Node();
    return ref;
}

} // namespace

// The owner gets the save request first, on a copy of the caller's ref. Without live line studies,
// the "ListLsForDPA" node is left untouched.
int CFxCoreDataItem::saveDataNode(const DataNodeRef* given)
{
    if (!given)
        return 1;
    DataNodeRef ref = *given;
    SendOwner(MSG_ITEM_SAVE_REQUEST, reinterpret_cast<intptr_t>(&ref));
    int32_t live = 0;
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next)
        live += IsLiveStudy(static_cast<CFxCoreSahpeItem*>(node->element)) ? 1 : 0;
    if (live == 0)
        return 0;
    DataStoreHost& host = m_store.Host();
    CXMLWorkData node(host.CoreHandle(), ref.node.document, ref.node.node, host.Callback());
    std::unique_ptr<CXMLWorkData> list(node.GetChild("ListLsForDPA", 0));
    if (!list)
        return 1;
    list->Clear();
    // The live studies are gathered first, so the loop below works on a fixed set.
    std::vector<CFxCoreSahpeItem*> studies;
    for (CEListNode* n = m_lineStudies.Head(); n; n = n->next)
        if (IsLiveStudy(static_cast<CFxCoreSahpeItem*>(n->element)))
            studies.push_back(static_cast<CFxCoreSahpeItem*>(n->element));
    for (CFxCoreSahpeItem* study : studies) {
        const LineStudyIdentity identity = study->identity;
        // NumDataForLs stores the one-based position of the study's input entry, or -1 when that
        // entry is not among the owner inputs.
        const int32_t position = inputIndex(study->entry);
        std::vector<char> name(LINE_STUDY_NAME_BUFFER_BYTES, 0);
        host.Send(identity.module, MSG_LINE_STUDY_GET_NAME, identity.handle, reinterpret_cast<intptr_t>(name.data()));
        // The last byte is forced to zero whatever the study module wrote.
        name.back() = 0;
        std::unique_ptr<CXMLWorkData> element(list->GetChild("LsForDataPointArray", 1));
        if (!element)
            return 1;
        element->SetModuleIdentity(identity.module);
        element->SetAttribute("NameLs", name.data());
        element->SetIntAttribute("NumDataForLs", position);
        DataNodeRef studyRef = refOf(*element);
        host.Send(identity.module, MSG_ITEM_SAVE_REQUEST, identity.handle, reinterpret_cast<intptr_t>(&studyRef));
        element->Save();
    }
    list->Save();
    return 0;
}

// Recurses through sources that have their own sources, adding one nested DPA_ITEM per level. Its
// failures are thrown and become a 1 from saveToXml.
void CFxCoreDataItem::SaveDpaItem(CXMLWorkData& dpa)
{
    // An item without owner inputs has no reference to keep: only its nested items are saved.
    if (OwnerInputEntry* entry = InputAt(0)) {
        std::unique_ptr<CXMLWorkData> reference(dpa.GetChild("CoreBaseData", 0));
        if (!reference)
            throw CoreException("no CoreBaseData element");
        reference->WriteDataProvider(entry);
        reference->Save();
        const DataNodeRef ref = refOf(dpa);
        if (saveDataNode(&ref) != 0)
            throw CoreException("line studies not saved");
    }
    for (CFxInData* source : Sources()) {
        if (!source->item || !source->item->HasSources())
            continue;
        std::unique_ptr<CXMLWorkData> nested(dpa.GetChild("DPA_ITEM", 1));
        if (!nested)
            throw CoreException("no DPA_ITEM element");
        source->item->SaveDpaItem(*nested);
    }
}

// An item without sources returns 0 and leaves the node as it was. Otherwise DATA_DPA_ITEM is
// cleared and rebuilt, and any exception turns into 1.
int CFxCoreDataItem::saveToXml(const DataNodeRef* ref)
{
    if (!ref)
        return 1;
    if (m_sources.Size() == 0)
        return 0;
    try {
        DataStoreHost& host = m_store.Host();
        CXMLWorkData node(host.CoreHandle(), ref->node.document, ref->node.node, host.Callback());
        std::unique_ptr<CXMLWorkData> data(node.GetChild("DATA_DPA_ITEM", 0));
        if (!data)
            return 1;
        data->Clear();
        for (CFxInData* source : Sources()) {
            if (!source->item || !source->item->HasSources())
                continue;
            std::unique_ptr<CXMLWorkData> dpa(data->GetChild("DPA_ITEM", 1));
            if (!dpa)
                return 1;
            source->item->SaveDpaItem(*dpa);
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

int CFxCoreDataItem::loadDataNode(const DataNodeRef* given)
{
    if (!given)
        return 1;
    DataNodeRef ref = *given;
    DataStoreHost& host = m_store.Host();
    // The owner gets the load request only on the first call for this item.
    if (!m_loaded)
        SendOwner(CORE_LOAD_REQUEST, reinterpret_cast<intptr_t>(&ref));
    CXMLWorkData node(host.CoreHandle(), ref.node.document, ref.node.node, host.Callback());
    std::unique_ptr<CXMLWorkData> list(node.FindFirstChild("ListLsForDPA"));
    if (list) {
        for (std::unique_ptr<CXMLWorkData> element(list->FindFirstChild("LsForDataPointArray")); element;
             element.reset(list->FindNextChild())) {
            ComponentQuery query {};
            element->GetModuleIdentity(query.id.interfaceName, query.id.provider, query.id.name);
            intptr_t component = 0;
            query.count = 1;
            query.handles = &component;
            host.Send(host.CoreHandle(), MSG_FIND_COMPONENTS, reinterpret_cast<intptr_t>(&query), 0);
            // The stored position is one-based, like the one saveDataNode writes. Elements whose
            // component or input entry cannot be found are skipped.
            const int32_t position = element->GetIntAttribute("NumDataForLs", -1);
            OwnerInputEntry* entry = position >= 1 ? InputAt(position - 1) : nullptr;
            if (!component || !entry)
                continue;
            CreateLineStudyRequest request {};
            element->GetAttributeChars("NameLs", "", request.name, 255);
            host.Send(component, MSG_CREATE_LINE_STUDY, reinterpret_cast<intptr_t>(&request), 0);
            const intptr_t handle = request.handle;
            if (!handle)
                continue;
            DataNodeRef studyRef = refOf(*element);
            // A failed study load is reported, and the study is still added to the item.
            try {
                host.Send(component, CORE_LOAD_REQUEST, handle, reinterpret_cast<intptr_t>(&studyRef));
            } catch (const std::exception& e) {
                host.ReportError(QString::fromLocal8Bit(e.what()), 1, 5);
            } catch (...) {
                host.ReportError(QStringLiteral("lpDataCore->SendMessage(sObjLs.m_if, CORE_LOAD_REQUEST, "
                                                "(FX_WPARAM)sObjLs.m_object, (FX_LPARAM)&sSzNode) ;"),
                                 1, 5);
            }
            AddLineStudyRecord add {};
            add.entry = reinterpret_cast<intptr_t>(entry);
            add.study = LineStudyIdentity {component, handle};
            addLineStudy(&add);
        }
    }
    // The item counts as loaded even when the node has no study list.
    m_loaded = true;
    return 0;
}

// For each readable DPA_ITEM, the core is asked to create an item, which is then linked both ways
// as a source unless it is missing, is this item or already depends on it. Only top-level entries
// go into the caller's array, up to capacity. Nested items are loaded with no array.
void CFxCoreDataItem::LoadDpaItems(CXMLWorkData& parent, int32_t capacity, OwnerInputEntry** entries, int32_t& written)
{
    DataStoreHost& host = m_store.Host();
    for (std::unique_ptr<CXMLWorkData> dpa(parent.FindFirstChild("DPA_ITEM")); dpa; dpa.reset(parent.FindNextChild())) {
        std::unique_ptr<CXMLWorkData> reference(dpa->FindFirstChild("CoreBaseData"));
        if (!reference)
            continue;
        CreateItemRecord record {};
        int32_t numberLine = -1;
        if (reference->ReadDataProvider(&record, &numberLine) != 0)
            continue;
        host.Send(host.CoreHandle(), MSG_ITEM_CREATE, reinterpret_cast<intptr_t>(&record), 0);
        CFxCoreDataItem* item = m_store.Find(record.item);
        if (!item || item == this || item->DependsOn(this))
            continue;
        // numberLine is one-based, so 2 selects the item's InputAt(1).
        OwnerInputEntry* entry = numberLine >= 1 ? item->InputAt(numberLine - 1) : nullptr;
        item->AddDependant(this);
        AddSource(item, entry);
        if (entry && entries && written < capacity)
            entries[written++] = entry;
        const DataNodeRef ref = refOf(*dpa);
        if (!item->m_loaded)
            item->loadDataNode(&ref);
        int32_t none = 0;
        item->LoadDpaItems(*dpa, 0, nullptr, none);
    }
}

int CFxCoreDataItem::loadFromXml(const DataNodeRef* ref, int32_t capacity, OwnerInputEntry** entries)
{
    if (!ref)
        return 1;
    // A layout is read into an item only once. The flag is set only when loading succeeds, and
    // exceptions return 1.
    if (m_layoutLoaded)
        return 0;
    try {
        DataStoreHost& host = m_store.Host();
        CXMLWorkData node(host.CoreHandle(), ref->node.document, ref->node.node, host.Callback());
        std::unique_ptr<CXMLWorkData> data(node.GetChild("DATA_DPA_ITEM", 0));
        if (!data)
            return 1;
        int32_t written = 0;
        LoadDpaItems(*data, capacity, entries, written);
        m_layoutLoaded = true;
        return 0;
    } catch (...) {
        return 1;
    }
}

