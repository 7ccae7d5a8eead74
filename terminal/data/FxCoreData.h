// The core data store: the graph of data items (data point arrays) that owner modules create
// and feed and that subscribers follow.
//
// An item is a base item (the raw series of its owner), a derived item (one owner's view on a
// base item) or a stand-alone item (combining source items). Every bus message reaches the store
// through CFxCoreData::Dispatch, which checks each item handle against the store's table first.
//
// Re-entrancy: owners, subscribers and line studies are called back synchronously and may send
// store messages from inside those calls. Passes walk snapshots; while any store message is being
// handled, a nested request to purge, unlink or delete (an unsubscribe, a purge, the removal of a
// line study) is only recorded and carried out when the outermost message ends: first a purge
// asked for meanwhile, then the marked subscribers and studies and the unlinks. No item, subscriber
// or study is freed while a pass may still hold it.
#pragma once

#include "common_data/DataStoreMessages.h"
#include "terminal/core/CEList.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CFxCoreData;
class CFxCoreDataItem;

// What the store needs of the core around it.
class DataStoreHost {
public:
    virtual ~DataStoreHost() = default;
    // A bus message to a module (or to the core itself, CoreHandle()).
    virtual int Send(intptr_t target, int id, intptr_t first, intptr_t second) = 0;
    virtual intptr_t CoreHandle() const = 0;
    // The bus entry the store's own XML work-data handles call the core through.
    virtual ModuleCallback Callback() const = 0;
    virtual bool Stopping() const = 0;
    // The core's saving flag (message 3062): line studies are not called while it is set.
    virtual bool SavingFlag() const = 0;
    virtual void ReportError(const QString& text, int level, int category) {}
};

// A subscriber of an item, or its owner's subscription (with the calculation function).
class CSubscribeData : public baseItemElementForList {
public:
    CSubscribeData(const SubscriberIdentity& id, intptr_t function);
    SubscriberIdentity identity;
    intptr_t callback = 0; // ItemCalculateFunction of an owner; 0 for a subscriber
    bool removed = false;
};

// A link to an item through one input entry (a source, or one of the owner's inputs).
class CFxInData : public baseItemElementForList {
public:
    CFxInData(CFxCoreDataItem* item, OwnerInputEntry* entry);
    CFxCoreDataItem* item = nullptr;
    OwnerInputEntry* entry = nullptr;
};

// A line study drawn on one of an item's owner inputs.
class CFxCoreSahpeItem : public baseItemElementForList {
public:
    OwnerInputEntry* entry = nullptr;
    LineStudyIdentity identity {};
    intptr_t callback = 0; // LineStudyCallback, written by the component on 4515
    bool removed = false;
    bool notify = true;
};

class CFxCoreDataItem : public baseItemElementForList {
public:
    CFxCoreDataItem(CFxCoreData& store, int32_t kind, int32_t number);
    ~CFxCoreDataItem() override;

    // Items live side by side in large blocks: a pass over thousands of them then touches few
    // memory pages.
    static void* operator new(size_t size);
    static void operator delete(void* memory) noexcept;

    intptr_t Handle() const { return m_handle; }
    int32_t Kind() const { return m_kind; }
    int32_t number() const { return m_number; }
    const DataDescriptor& Descriptor() const { return m_descriptor; }
    intptr_t ownerModule() const;
    int32_t ownerUser() const;
    bool HasSources() const { return m_sources.Size() > 0; }
    bool isUnused() const { return m_dependantsInOrder.empty() && m_subscribers.Size() == 0; }

    // Chain queries along the first source.
    CFxCoreDataItem* chainRoot();
    CFxCoreDataItem* firstDerivedOfBase();
    int32_t chainDepth();

    // Subscriptions.
    void addSubscriber(const SubscriberIdentity* id);
    void removeSubscriber(const SubscriberIdentity* id, bool purge);

    // Calculation and propagation.
    void calculate(int32_t argument, int32_t flag);
    void calculateDependants(int32_t argument);
    void propagateNewData(const ChangeRecord& change);
    void reportMergedState(int id);
    void reportStateToRoots();
    void setPeriod(const DataItemPeriod* code);
    void getPeriod(DataItemPeriod* out);
    void notifyLineStudies(int32_t argument);

    // Forwarding.
    void notifySubscriberTree(int id, std::vector<CFxCoreDataItem*>* visited = nullptr);
    int forwardToSubscriberTree(SubscriberTreeRecord* record);
    void forwardToSubscribers(intptr_t record);
    void broadcastToSubscribers(intptr_t record);
    int forward3229ToSubscribers(intptr_t record);
    int sendToOwner(int id, intptr_t record);
    void forward3153ToDerivedOwner(intptr_t record);
    int forwardRecordToOwner(int id, const ForwardRecord16* record);
    int forward4023ToOwner(intptr_t record);
    int sendPairToOwner(CFxCoreDataItem* a);

    // Inputs.
    int32_t inputCount() const { return m_ownerInputs.Size(); }
    void getInputs(InputListRecord* record);
    void getInput(InputByNumberRecord* record);
    int32_t inputIndex(const OwnerInputEntry* entry) const;
    int32_t sourceInputIndex() const;
    intptr_t* ownerWordField() { return &m_ownerWord; }
    void addOwnerDpa(InputListRecord* record);
    void reloadInputs(intptr_t record);
    OwnerInputEntry* InputAt(int position) const; // 0-based; null when none

    // Line studies.
    void addLineStudy(const AddLineStudyRecord* record);
    void removeLineStudy(intptr_t handle);
    void dropLineStudy(intptr_t handle);
    void lineStudyCount(LineStudyCountRecord* record);
    void getLineStudies(LineStudyListRecord* record);

    // Layouts and texts.
    int saveToXml(const DataNodeRef* ref);
    int loadFromXml(const DataNodeRef* ref, int32_t capacity, OwnerInputEntry** entries);
    int saveDataNode(const DataNodeRef* ref);
    int loadDataNode(const DataNodeRef* ref);
    int appendChainDescription(ItemTextBuffer* buffer);
    int appendChainTitle(ItemTextBuffer* buffer);

    // Information.
    int getInfo(ItemInfoRecord* record);
    int collectSources(SourceListRecord* record);

private:
    friend class CFxCoreData;

    CFxCoreData& Store() const { return m_store; }
    int SendOwner(int id, intptr_t second);
    void ReadOwnerInputs();
    void UpdateEntries();
    // The shortest period among the owner inputs of the sources that are not base items; the
    // item's own period when there is none.
    DataItemPeriod SourcesPeriod() const;
    void AddSource(CFxCoreDataItem* item, OwnerInputEntry* entry);
    void AddDependant(CFxCoreDataItem* item);
    void RemoveDependant(CFxCoreDataItem* item);
    void DropLinksTo(CFxCoreDataItem* item);
    void ClearSources();
    void ClearOwnerInputs();
    void unlink(CFxCoreDataItem* dropDependant);
    bool DependsOn(const CFxCoreDataItem* other) const;
    void SubscriberPass(int id, intptr_t record, bool fillNewData, const ChangeRecord* change,
                        std::function<void(intptr_t)> beforeSend = nullptr,
                        std::function<void(intptr_t)> afterSend = nullptr);
    void FinishPending();
    void DeleteStudy(CFxCoreSahpeItem* study, bool tell);
    void RetireStudy(CEListNode* node, CFxCoreSahpeItem* study);
    std::vector<CFxCoreDataItem*> Dependants() const;
    std::vector<CFxInData*> Sources() const;
    void AppendText(ItemTextBuffer* buffer, bool title);
    void SaveDpaItem(class CXMLWorkData& dpa);
    void LoadDpaItems(class CXMLWorkData& parent, int32_t capacity, OwnerInputEntry** entries, int32_t& written);
    bool IsLiveStudy(const CFxCoreSahpeItem* study) const;
    void PrefetchMembers() const;
    void PrefetchLinked(int stage) const;

    CFxCoreData& m_store;
    intptr_t m_handle = 0;
    int32_t m_kind = 0;
    std::unique_ptr<CSubscribeData> m_ownerSubscription;
    intptr_t m_ownerWord = 0;
    CEList m_sources;     // owned CFxInData
    CEList m_ownerInputs; // owned CFxInData
    CEList m_dependants;  // not owned
    std::vector<CFxCoreDataItem*> m_dependantsInOrder; // the same, for passes over wide graphs
    std::vector<CFxCoreDataItem*> m_dependencyOf; // the items whose dependants hold this one
    CEList m_subscribers; // owned CSubscribeData
    CEList m_lineStudies; // owned CFxCoreSahpeItem
    int64_t m_groupRequest = -1;
    int64_t m_groupKey = -1;
    uint32_t m_groupSerial = 0;
    int32_t m_number = 0;
    int32_t m_restoreTag = 0;
    int32_t m_savedNumber = 0;
    bool m_loaded = false;       // the item's own data node and studies were read
    bool m_layoutLoaded = false; // its saved sources were read (3067)
    bool m_pending = false;      // queued for the end of the outermost message
    bool m_unlinkPending = false;
    DataDescriptor m_descriptor {}; // last: the members above are the ones every pass reads
};

class CFxCoreData {
public:
    explicit CFxCoreData(std::unique_ptr<DataStoreHost> host);
    ~CFxCoreData();
    CFxCoreData(const CFxCoreData&) = delete;
    CFxCoreData& operator=(const CFxCoreData&) = delete;

    // One bus message of the store; the result as the core's dispatcher hands it on.
    int Dispatch(int id, intptr_t first, intptr_t second);
    // Every message id Dispatch answers.
    static const std::vector<int>& MessageIds();

    // Whether the undo system is creating or restoring a step.
    void SetUndoBusyQuery(std::function<bool()> query) { m_undoBusy = std::move(query); }

    bool Contains(intptr_t handle) const { return Find(handle) != nullptr; }
    CFxCoreDataItem* Find(intptr_t handle) const;
    int32_t Count() const { return m_items.Size(); }
    int32_t Mode() const { return m_mode; }
    std::vector<CFxCoreDataItem*> Items() const;
    std::vector<intptr_t> Handles() const;

    CFxCoreDataItem* CreateItem(CreateItemRecord* record);
    CFxCoreDataItem* CreateCalculatedItem(CalculatedItemRecord* record);
    void PurgeUnused();
    CFxCoreDataItem* FindItemByNumber(int32_t number) const;
    int SetMode(const SavingStateRecord* record);
    int ChangeSource(CFxCoreDataItem* item, const DataDescriptor* descriptor);
    int RecalculateAll(intptr_t record);
    void RefreshAll();
    int32_t FindItemsOfSubscribers(const ItemIdentityList* list, ItemCopyRecord* copy);
    void CollectActiveItems(const ItemIdentityList* list, intptr_t record);

    DataStoreHost& Host() { return *m_host; }

private:
    friend class CFxCoreDataItem;

    int Handle(int id, intptr_t first, intptr_t second);
    CFxCoreDataItem* NewItem(intptr_t owner, DataDescriptor* descriptor, int32_t kind, int32_t number,
                             CFxCoreDataItem* base, int32_t word1, int32_t word2, const char* block, int32_t word3);
    void AppendItem(CFxCoreDataItem* item);
    void DeleteItem(CFxCoreDataItem* item, bool tell);
    void PurgeNow();
    CFxCoreDataItem* FindBase(intptr_t owner, const DataDescriptor* descriptor) const;
    bool Nested() const { return m_depth > 1; }
    void Defer(CFxCoreDataItem* item);
    void RunDeferred();
    intptr_t NextHandle() { return ++m_lastHandle; }
    uint32_t NextGroupSerial() { return ++m_lastGroupSerial; }
    bool UndoBusy() const { return m_undoBusy && m_undoBusy(); }

    std::unique_ptr<DataStoreHost> m_host;
    CEList m_items; // owned, in creation order
    std::unordered_map<intptr_t, CFxCoreDataItem*> m_table;
    int32_t m_mode = 0;
    int32_t m_counter = 0;
    intptr_t m_lastHandle = 0x51000;
    uint32_t m_lastGroupSerial = 0;
    int m_depth = 0;
    bool m_running = false;
    bool m_purgePending = false;
    std::vector<intptr_t> m_deferred;
    std::function<bool()> m_undoBusy;
    bool m_destroying = false;
};

class CCore;
// Makes the core's data store and registers its message handlers with the core.
std::unique_ptr<CFxCoreData> createCoreDataStore(CCore& core);
