// Line studies drawn on an item's owner inputs: adding, counting, listing and removing them.
#include "terminal/data/FxCoreData.h"

#include <cstring>

// A study counts as present only while it exists and is not marked removed. Marked studies stay in
// the list until FinishPending detaches them, so every lookup below filters through this check.
bool CFxCoreDataItem::IsLiveStudy(const CFxCoreSahpeItem* study) const
{
    return study && !study->removed;
}

void CFxCoreDataItem::addLineStudy(const AddLineStudyRecord* record)
{
    if (!record)
        return;
    // The entry must be one of this item's owner inputs, which means inputIndex is not negative.
    // Otherwise nothing is added.
    auto* entry = reinterpret_cast<OwnerInputEntry*>(record->entry);
    if (!entry || inputIndex(entry) < 0)
        return;
    const LineStudyIdentity identity = record->study;
    // Handles are unique among live studies: a second add of the same handle is ignored, even on
    // another entry.
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (IsLiveStudy(study) && study->identity.handle == identity.handle)
            return;
    }
    auto* study = new CFxCoreSahpeItem;
    study->entry = entry;
    study->identity = identity;
    study->notify = true;
    // The study's module writes its callback through the pointer passed as the last parameter.
    // notifyLineStudies later calls it only if it is non-null.
    m_store.Host().Send(identity.module, MSG_LINE_STUDY_GET_CALLBACK, identity.handle, reinterpret_cast<intptr_t>(&study->callback));
    // A nonzero result from Append means the study was not stored, so it is freed here.
    if (m_lineStudies.Append(study, true) != 0)
        delete study;
}

void CFxCoreDataItem::DeleteStudy(CFxCoreSahpeItem* study, bool tell)
{
    // The identity is copied first because the destroyed message goes out after the study is
    // freed.
    const LineStudyIdentity identity = study->identity;
    delete study;
    if (tell && !m_store.Host().Stopping())
        m_store.Host().Send(identity.module, MSG_LINE_STUDY_DESTROYED, identity.handle, 0);
}

// Deletes a study now, or marks it for the end of the outermost message while one is handled.
void CFxCoreDataItem::RetireStudy(CEListNode* node, CFxCoreSahpeItem* study)
{
    // While a message is handled, the list must keep its nodes, since passes walk it by count. So
    // the study is only marked, and the item is queued for FinishPending.
    if (m_store.Nested()) {
        study->removed = true;
        m_store.Defer(this);
    } else {
        m_lineStudies.DetachNode(node);
        delete node;
        DeleteStudy(study, study->notify);
    }
}

void CFxCoreDataItem::removeLineStudy(intptr_t handle)
{
    CFxCoreSahpeItem* found = nullptr;
    // There are two lookups. The first finds a live study by handle alone; the second retires the
    // first live study that matches both that study's module and its handle.
    for (CEListNode* node = m_lineStudies.Head(); node && !found; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (IsLiveStudy(study) && study->identity.handle == handle)
            found = study;
    }
    if (!found)
        return;
    const LineStudyIdentity identity = found->identity;
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (!IsLiveStudy(study) || study->identity.module != identity.module || study->identity.handle != identity.handle)
            continue;
        RetireStudy(node, study);
        return;
    }
}

void CFxCoreDataItem::dropLineStudy(intptr_t handle)
{
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (!IsLiveStudy(study) || study->identity.handle != handle)
            continue;
        // Clearing notify makes the retirement silent: no destroyed message goes to the study's
        // module, whether it is deleted now or later.
        study->notify = false;
        RetireStudy(node, study);
        return;
    }
}

void CFxCoreDataItem::lineStudyCount(LineStudyCountRecord* record)
{
    if (!record)
        return;
    const OwnerInputEntry* entry = reinterpret_cast<OwnerInputEntry*>(record->entry);
    // Without an entry, the first owner input is counted. With no input at all, the count is 0.
    if (!entry)
        entry = InputAt(0);
    int32_t count = 0;
    if (entry)
        for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
            auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
            if (IsLiveStudy(study) && study->entry == entry)
                ++count;
        }
    record->count = count;
}

void CFxCoreDataItem::getLineStudies(LineStudyListRecord* record)
{
    if (!record)
        return;
    const intptr_t address = record->studies;
    const int32_t capacity = record->count;
    if (!address)
        return;
    const OwnerInputEntry* entry = reinterpret_cast<OwnerInputEntry*>(record->entry);
    if (!entry)
        entry = capacity >= 0 ? InputAt(capacity) : nullptr;
    if (!entry)
        return;
    auto* out = reinterpret_cast<LineStudyIdentity*>(address);
    int32_t written = 0;
    // Only live studies on the entry are copied, in list order, each as a whole identity.
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (!IsLiveStudy(study) || study->entry != entry)
            continue;
        if (written >= capacity)
            return; // a further study does not fit: the count is left as it was
        std::memcpy(&out[written], &study->identity, sizeof(LineStudyIdentity));
        ++written;
    }
    record->count = written;
}

