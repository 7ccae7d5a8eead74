// The data store inside the core: messages go through the core's bus, and every store message
// id is one of the core's service handlers.
#include "terminal/core/Core.h"
#include "terminal/data/FxCoreData.h"

namespace {

class CoreDataHost : public DataStoreHost {
public:
    explicit CoreDataHost(CCore& core) : m_core(core) {}

    int Send(intptr_t target, int id, intptr_t first, intptr_t second) override
    {
        return m_core.SendMessage(target, id, first, second);
    }
    intptr_t CoreHandle() const override { return m_core.Handle(); }
    ModuleCallback Callback() const override { return coreModuleCallback; }
    bool Stopping() const override { return m_core.IsStopping(); }
    bool SavingFlag() const override { return m_core.BatchFlag(); }
    void ReportError(const QString& text, int level, int category) override { m_core.LogError(text, level, category); }

private:
    CCore& m_core;
};

} // namespace

std::unique_ptr<CFxCoreData> createCoreDataStore(CCore& core)
{
    auto store = std::make_unique<CFxCoreData>(std::make_unique<CoreDataHost>(core));
    CFxCoreData* raw = store.get();
    for (int id : CFxCoreData::MessageIds())
        core.SetServiceHandler(id, [raw, id](intptr_t first, intptr_t second) { return raw->Dispatch(id, first, second); });
    return store;
}
