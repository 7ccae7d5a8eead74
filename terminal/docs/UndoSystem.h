// The core's undo steps. A step belongs to one module (its owner) and keeps the serialised text
// of one or more XML documents the owner filled; undoing rebuilds the documents and hands them
// back to the owner with 3140. Changes of the list are announced with the named event
// "Quillmar Undo system", code 100, once the event is bound (after the main window is found).
//
// The list keeps at most UNDO_STEP_LIMIT steps: a new step beyond that drops the oldest steps that
// are not being created or restored, and the change is announced with the event. Step handles are
// numbers from a counter, so a handle of a deleted step never names a later one.
#pragma once

#include "common_data/CoreDataMessages.h"
#include "terminal/util/ValueHelpers.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace docs {
class DocumentStore;
}

// What the undo system needs of the core: its sends, the main window, named events and the
// error hook. The core's own implementation lives with the service installation; tests may
// provide another.
class UndoHost {
public:
    virtual ~UndoHost() = default;
    virtual int Send(intptr_t target, int id, intptr_t first, intptr_t second) = 0;
    virtual intptr_t MainWindow() const = 0;
    virtual intptr_t Identity() const = 0;
    // The handle of the named event (created on first use), 0 on failure.
    virtual intptr_t EventHandle(const char* name) = 0;
    virtual void Fire(intptr_t eventHandle, FXEvent* record) = 0;
    virtual void LogError(const QString& text) = 0;
};

// The snapshot of one document.
class CUndoXmlData {
public:
    enum State : int32_t { New = 0, Committed = 1, Creating = 2, Restoring = 3 };

    // State 2 and an empty document for the owner to fill (none when the store makes none).
    void startCreateUndo(docs::DocumentStore& store);
    // Keeps the document's text and releases the document; nothing without a document.
    void finish(docs::DocumentStore& store);
    // State 3 and a document rebuilt from the kept text.
    void startUndo(docs::DocumentStore& store);
    // Releases a document still open, keeping no text.
    void release(docs::DocumentStore& store);

    intptr_t document = 0;
    CUndoMemoXml memo;
    int32_t state = New;
    UndoOwnerId label {};
};

class CUndoStep {
public:
    uint8_t key[8] {};
    char16_t name[255] {};
    UndoOwnerId owner {};
    CUndoXmlData main;
    std::vector<std::unique_ptr<CUndoXmlData>> extras;
    std::vector<UndoDocEntry> table; // while creating and after a restore

    intptr_t Handle() const { return handle; }
    // State 2 or 3 of the main snapshot: the owner holds the step's documents.
    bool InProgress() const;

    intptr_t handle = 0;
    void ReleaseDocuments(docs::DocumentStore& store);
};

class CUndoSystem {
public:
    CUndoSystem(UndoHost& host, docs::DocumentStore& store) : m_host(host), m_store(store) {}
    ~CUndoSystem();
    CUndoSystem(const CUndoSystem&) = delete;
    CUndoSystem& operator=(const CUndoSystem&) = delete;

    // Gets or creates the named event and keeps its handle for every later firing.
    void BindEvent(const char* name);
    bool IsBound() const { return m_event.eventHandle != 0; }

    // 3138 (CCore::CreateUndoStart): failures write 0 as the step and add nothing.
    void CreateStep(UndoStepRequest* request, int extraCount);
    void CommitStep(intptr_t step);
    void DiscardStep(intptr_t step);
    void UpdateAllSteps(const UndoIdentityChange* change);
    void UpdateCurrentStep(UndoStepInfo* info) const;
    int Count() const { return int(m_steps.size()); }
    void ListSteps(UndoStepList* list) const;
    void Undo();
    void Clear();
    void RemoveStepsOf(const uint8_t key[8]);
    // True while the current step is being created or restored.
    bool IsBusy() const;

private:
    CUndoStep* Find(intptr_t handle) const;
    void DeleteStep(CUndoStep* step);
    void FireChanged();
    void Report(const char* place, const std::exception* e, bool badAlloc, bool undoError);
    // Drops the oldest steps not in progress while the list is over its limit; true when any went.
    bool TrimToLimit();

    UndoHost& m_host;
    docs::DocumentStore& m_store;
    std::deque<std::unique_ptr<CUndoStep>> m_steps; // front: the newest, the current step
    FXEvent m_event {};
    intptr_t m_lastHandle = 0;
};
