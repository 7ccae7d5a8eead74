/*
 * Keeps the core's undo list, in which each step holds the serialised text of a main XML document
 * and of any extra documents that the step's owner filled in the shared DocumentStore. CreateStep
 * opens empty documents in state Creating and hands them to the requester. CommitStep turns them
 * into stored text and releases them. Undo parses the text back into new documents and sends them
 * to the owner. The deque's front is the newest step: only it can be undone, and its state decides
 * IsBusy. Every path that removes a step releases its open documents through the store first, and
 * commits, discards, trims, clears and removals announce the change through the host's named
 * event, which FireChanged binds when it is first needed.
 */
#include "terminal/docs/UndoSystem.h"

#include "terminal/docs/DocumentStore.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
const char* const kCreatePlace = "<CCore::CreateUndoStart>";
} // namespace

// ---- CUndoXmlData ------------------------------------------------------------------------------

void CUndoXmlData::startCreateUndo(docs::DocumentStore& store)
{
    state = Creating;
    // An empty buffer gives an empty document for the owner to fill; when the store cannot build
    // one, document stays 0 but the state is still Creating.
    document = store.Parse("", 0);
}

void CUndoXmlData::finish(docs::DocumentStore& store)
{
    if (!document)
        return;
    // Serialize fills the document's memory buffer and returns its byte count; the copy takes the
    // smaller of that count and the buffer size, so a buffer longer than the reported length is
    // never read past it.
    const int32_t length = store.Serialize(document);
    xml::Document* doc = store.Find(document);
    if (length > 0 && doc) {
        const QByteArray& bytes = doc->MemoryBuffer();
        memo.CopyMemo(reinterpret_cast<const unsigned char*>(bytes.constData()), int(std::min<qsizetype>(bytes.size(), length)));
    }
    // Only the text in memo survives a commit; the live document is released and its handle
    // cleared, so a later release does nothing.
    store.Release(document);
    document = 0;
    state = Committed;
}

void CUndoXmlData::startUndo(docs::DocumentStore& store)
{
    state = Restoring;
    // A memo with no data is parsed as zero bytes, giving an empty document rather than reading
    // through a null pointer.
    document = store.Parse(reinterpret_cast<const char*>(memo.Data()), memo.Data() ? memo.Length() : 0);
}

void CUndoXmlData::release(docs::DocumentStore& store)
{
    if (document)
        store.Release(document);
    document = 0;
}

bool CUndoStep::InProgress() const
{
    // Only the main snapshot's state counts, because the extras are started and finished together
    // with it.
    return main.state == CUndoXmlData::Creating || main.state == CUndoXmlData::Restoring;
}

void CUndoStep::ReleaseDocuments(docs::DocumentStore& store)
{
    main.release(store);
    for (auto& extra : extras)
        extra->release(store);
    // The table's storage was handed to the owner as a raw pointer, so it must not outlive the
    // documents it names.
    table.clear();
}

// ---- CUndoSystem ---------------------------------------------------------------------------------

CUndoSystem::~CUndoSystem()
{
    // Shutdown: every step goes, no event is fired.
    for (auto& step : m_steps)
        step->ReleaseDocuments(m_store);
    m_steps.clear();
}

void CUndoSystem::BindEvent(const char* name)
{
    // The record is zeroed first, so every field not set below is 0, and strncpy copying at most
    // size - 1 bytes always leaves the zero terminator in place; a null name is stored as an empty
    // one.
    const intptr_t handle = m_host.EventHandle(name);
    std::memset(&m_event, 0, sizeof(m_event));
    m_event.identity = m_host.Identity();
    m_event.module = 0;
    m_event.eventHandle = handle;
    m_event.mask = 0;
    std::strncpy(m_event.name, name ? name : "", sizeof(m_event.name) - 1);
    m_event.code = EVT_UNDO_CHANGED;
    m_event.dataSize = 0;
    m_event.data = 0;
}

void CUndoSystem::FireChanged()
{
    // The event is bound once a main window exists; without one it is never fired.
    if (!IsBound() && m_host.MainWindow())
        BindEvent(UNDO_EVENT_NAME);
    // When the host gave no handle, IsBound stays false and binding is tried again on the next
    // change.
    if (!IsBound())
        return;
    // Fire takes a non-const pointer, so it gets a copy and m_event stays as it was bound.
    FXEvent record = m_event;
    m_host.Fire(m_event.eventHandle, &record);
}

void CUndoSystem::Report(const char* place, const std::exception* e, bool badAlloc, bool undoError)
{
    // Each report is one log line of the prefix and place, plus a second line with what() when an
    // exception is given.
    const char* prefix = badAlloc ? "Bad alloc in " : undoError ? "Error in " : "Unknown error in ";
    m_host.LogError(QString::fromLatin1(prefix) + QString::fromLatin1(place));
    if (e)
        m_host.LogError(QString::fromLocal8Bit(e->what()));
}

CUndoStep* CUndoSystem::Find(intptr_t handle) const
{
    // Handles come from ++m_lastHandle starting at 0, so 0 never names a step; the search is
    // linear, newest first.
    if (!handle)
        return nullptr;
    for (const auto& step : m_steps)
        if (step->Handle() == handle)
            return step.get();
    return nullptr;
}

void CUndoSystem::DeleteStep(CUndoStep* step)
{
    // Steps are compared by pointer, so a pointer that is not in the list is ignored.
    const auto it = std::find_if(m_steps.begin(), m_steps.end(), [step](const auto& s) { return s.get() == step; });
    if (it == m_steps.end())
        return;
    (*it)->ReleaseDocuments(m_store);
    m_steps.erase(it);
}

void CUndoSystem::CreateStep(UndoStepRequest* request, int extraCount)
{
    if (!request)
        return;
    try {
        auto step = std::make_unique<CUndoStep>();
        const QString name = docs::boundedUtf16(request->name, 255);
        // The name array holds 255 units: at most 254 are copied and the terminator goes at index
        // units, e.g. a 300-unit name keeps units 0 to 253 and a zero at 254.
        const int units = std::min<int>(254, int(name.size()));
        std::memcpy(step->name, name.utf16(), size_t(units) * sizeof(char16_t));
        step->name[units] = 0;
        step->owner = request->owner;

        UndoKeyRequest keyRequest {};
        keyRequest.owner = step->owner;
        // The main window answers with the step's 8-byte key, which RemoveStepsOf later matches to
        // drop all steps carrying it.
        m_host.Send(m_host.MainWindow(), MSG_UNDO_GET_KEY, reinterpret_cast<intptr_t>(&keyRequest), 0);
        std::memcpy(step->key, keyRequest.key, sizeof(step->key));

        try {
            step->main.startCreateUndo(m_store);
            if (extraCount > 0) {
                step->extras.reserve(size_t(extraCount));
                step->table.reserve(size_t(extraCount));
                for (int i = 0; i < extraCount; ++i) {
                    step->extras.push_back(std::make_unique<CUndoXmlData>());
                    step->extras.back()->startCreateUndo(m_store);
                    step->table.push_back({step->extras.back()->label, step->extras.back()->document});
                }
            }
        } catch (...) {
            // Documents already opened for this step are released before the exception goes on to
            // the outer handlers, so a failure halfway leaves none open.
            step->ReleaseDocuments(m_store);
            throw;
        }

        request->mainDocument = step->main.document;
        if (extraCount > 0) {
            request->extraCount = extraCount;
            // The requester gets a pointer into step->table and may write labels into it;
            // CommitStep reads them back from there.
            request->table = reinterpret_cast<intptr_t>(step->table.data());
        }
        // The handle is taken only after every document exists, so a failed request uses up no
        // handle.
        step->handle = ++m_lastHandle;
        request->step = step->Handle();
        // The new step becomes the current one; the event fires here only if older steps were
        // dropped, otherwise on commit.
        m_steps.push_front(std::move(step));
        if (TrimToLimit())
            FireChanged();
    } catch (const std::bad_alloc& e) {
        Report(kCreatePlace, &e, true, false);
        request->step = 0;
    } catch (const UndoException& e) {
        Report(kCreatePlace, &e, false, true);
        request->step = 0;
    } catch (const std::exception& e) {
        Report(kCreatePlace, &e, false, false);
        request->step = 0;
    }
}

bool CUndoSystem::TrimToLimit()
{
    bool trimmed = false;
    // From the oldest; a step whose documents its owner still holds is never dropped.
    for (auto it = m_steps.end(); int(m_steps.size()) > UNDO_STEP_LIMIT && it != m_steps.begin();) {
        --it;
        if ((*it)->InProgress())
            continue;
        (*it)->ReleaseDocuments(m_store);
        it = m_steps.erase(it);
        trimmed = true;
    }
    return trimmed;
}

void CUndoSystem::CommitStep(intptr_t handle)
{
    CUndoStep* step = Find(handle);
    if (!step)
        return;
    try {
        step->main.finish(m_store);
        const size_t count = step->table.size();
        size_t i = 0;
        for (auto& extra : step->extras) {
            if (i >= count)
                break;
            // Labels the owner wrote into the table while creating are copied back to the extras,
            // pairing table entries and extras by index.
            extra->label = step->table[i].label;
            extra->finish(m_store);
            ++i;
        }
        step->table.clear();
        // The table is emptied and its storage freed, so the pointer handed out at creation no
        // longer names live entries.
        step->table.shrink_to_fit();
    } catch (const std::bad_alloc& e) {
        Report(kCreatePlace, &e, true, false);
        // A failed commit is reported under the creation place and announces nothing.
        return;
    } catch (const UndoException& e) {
        Report(kCreatePlace, &e, false, true);
        return;
    } catch (const std::exception& e) {
        Report(kCreatePlace, &e, false, false);
        return;
    }
    FireChanged();
}

void CUndoSystem::DiscardStep(intptr_t handle)
{
    CUndoStep* step = Find(handle);
    if (!step)
        return;
    DeleteStep(step);
    FireChanged();
}

void CUndoSystem::UpdateAllSteps(const UndoIdentityChange* change)
{
    if (!change)
        return;
    const UndoOwnerId oldId = change->oldId;
    const UndoOwnerId newId = change->newId;
    auto same = [](const UndoOwnerId& a, const UndoOwnerId& b) { return a.owner == b.owner && a.tag == b.tag; };
    for (auto& step : m_steps) {
        // Steps whose documents the owner still holds keep their old identities.
        if (step->main.state == CUndoXmlData::Creating || step->main.state == CUndoXmlData::Restoring)
            continue;
        if (same(step->owner, oldId))
            step->owner = newId;
        if (same(step->main.label, oldId))
            step->main.label = newId;
        for (auto& extra : step->extras)
            if (same(extra->label, oldId))
                extra->label = newId;
    }
}

void CUndoSystem::UpdateCurrentStep(UndoStepInfo* info) const
{
    if (!info || m_steps.empty())
        return;
    const CUndoStep& step = *m_steps.front();
    std::memcpy(info->name, step.name, sizeof(info->name));
    info->step = step.Handle();
    info->owner = step.owner;
}

void CUndoSystem::ListSteps(UndoStepList* list) const
{
    if (!list || list->count <= 0 || !list->steps)
        return;
    // count is the caller's capacity on entry and the number written on return: with 5 steps and a
    // capacity of 2, the two newest are written and count becomes 2.
    const int32_t capacity = list->count;
    int32_t written = 0;
    for (const auto& step : m_steps) {
        if (written >= capacity)
            break;
        UndoStepInfo& info = list->steps[written++];
        std::memcpy(info.name, step->name, sizeof(info.name));
        info.step = step->Handle();
        info.owner = step->owner;
    }
    list->count = written;
}

void CUndoSystem::Undo()
{
    if (m_steps.empty())
        return;
    CUndoStep* step = m_steps.front().get();
    // Only a committed current step can be undone; a step already being created or restored is
    // left alone.
    if (step->main.state != CUndoXmlData::Committed)
        return;
    UndoRestoreRecord record {};
    record.owner = step->owner;
    step->main.startUndo(m_store);
    record.step = step->Handle();
    record.mainDocument = step->main.document;
    if (!step->extras.empty()) {
        // The table is rebuilt in extras order, one entry per extra, from documents parsed from
        // the kept text.
        step->table.clear();
        for (auto& extra : step->extras) {
            extra->startUndo(m_store);
            step->table.push_back({extra->label, extra->document});
        }
        record.extraCount = int32_t(step->table.size());
        record.table = reinterpret_cast<intptr_t>(step->table.data());
    }
    // The owner may commit or discard the step while it handles 3140: the step is not touched
    // after this call.
    if (record.owner.owner)
        m_host.Send(record.owner.owner, MSG_UNDO_RESTORE, reinterpret_cast<intptr_t>(&record), 0);
}

void CUndoSystem::Clear()
{
    for (auto& step : m_steps)
        step->ReleaseDocuments(m_store);
    m_steps.clear();
    // Unlike the destructor, Clear announces the emptied list.
    FireChanged();
}

void CUndoSystem::RemoveStepsOf(const uint8_t key[8])
{
    if (!key)
        return;
    for (;;) {
        const auto it = std::find_if(m_steps.begin(), m_steps.end(),
                                     [key](const auto& s) { return std::memcmp(s->key, key, 8) == 0; });
        if (it == m_steps.end())
            break;
        (*it)->ReleaseDocuments(m_store);
        m_steps.erase(it);
    }
    // The event fires even when no step carried the key.
    FireChanged();
}

bool CUndoSystem::IsBusy() const
{
    return !m_steps.empty() && m_steps.front()->InProgress();
}
