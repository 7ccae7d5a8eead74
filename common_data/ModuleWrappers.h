// Module wrappers: small objects that find one bus partner (the core, the main window, the
// dealing component, a window component, the chart, the quote table, the quotes component) and
// turn typed calls into bus messages with their records.
//
// Result convention: a true-or-false call is true exactly when the bus answers 0; without a bus
// callback nothing is sent and the call answers false (or its default value). A partner that is
// not found leaves the target handle 0, the message goes to handle 0 (the core answers -1) and the
// lookup is repeated on the next call. Records are zero-filled, built by the call and live only
// for it. Windows cross the bus as the QWidget* of this process; a window handed back by a partner
// is used only when it is one of the application's widgets.
#pragma once

#include "common_data/CountedFill.h"
#include "common_data/WrapperMessages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CModule;
class QWidget;

namespace levels {
class Property;
}
namespace Common {
class InstrumentsManagerObserver;
}

// The widget when it is one of the application's widgets (a top-level widget or a descendant of
// one), else null: a number from the bus is never trusted as a pointer.
QWidget* applicationWidgetFromHandle(intptr_t handle);

class CAbstractModuleWrapper {
public:
    explicit CAbstractModuleWrapper(CModule& module) : m_module(module) {}
    virtual ~CAbstractModuleWrapper() = default;

    // The partner's handle, 0 when not found (looked up again next time).
    virtual intptr_t FindTargetHandle() = 0;

    void ResolveHandles();
    int CallTarget(int id, FX_WPARAM first, FX_LPARAM second);
    int CallCore(int id, FX_WPARAM first, FX_LPARAM second);
    bool SendToTarget(int id, FX_WPARAM first, FX_LPARAM second) { return CallTarget(id, first, second) == 0; }
    bool SendToCore(int id, FX_WPARAM first, FX_LPARAM second) { return CallCore(id, first, second) == 0; }

    // 3210 to the target: a boolean property of the target module (kind 1 level, 0 module).
    bool GetBoolProperty(int group, int id, bool defaultValue, int kind);

    // 3004 and 3571 to the target.
    bool SendStart() { return SendToTarget(MSG_START, 0, 0); }
    bool SendLevelChanged(const int32_t* level) { return SendToTarget(MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(level), 0); }

    intptr_t TargetHandle() const { return m_target; }
    CModule& Module() const { return m_module; }

protected:
    CModule& m_module;
    intptr_t m_target = 0;
    intptr_t m_own = 0;
};

class CCoreModuleWrapper : public CAbstractModuleWrapper {
public:
    using CAbstractModuleWrapper::CAbstractModuleWrapper;
    intptr_t FindTargetHandle() override;

    // Components (3001, 3002).
    intptr_t FindModuleByKey(const ComponentId& key);
    intptr_t FindModule(const char* interfaceName, const char* provider, const char* name);
    bool CountModules(ComponentQuery& query);
    bool FindModules(ComponentQuery& query);
    std::vector<intptr_t> FindWindowComponentModules();

    // Named events (3110 to 3113, 3212, 3213). An identity of 0 stands for the module's own
    // identity and a null module for the module object itself.
    intptr_t GetEventHandle(const char* name);
    bool RegisterEventReceiver(const char* name, intptr_t identity = 0, intptr_t module = 0);
    bool UnregisterEventReceiver(const char* name, intptr_t identity = 0, intptr_t module = 0);
    bool FireEvent(intptr_t handle, FXEvent* event);
    bool RaiseEvent(intptr_t handle, int code, const char* name, const void* data, int size, intptr_t identity = 0,
                    intptr_t module = 0);
    int GetEventReceiverCount(const char* name);
    // Copies at most capacity listeners into the array; answers the number copied.
    int GetEventReceivers(const char* name, int capacity, EventListenerPair* array);

    // The active-instrument highlight (event 3230), sent once per new name unless suppressed.
    void FireHighlightActiveInstrument(intptr_t handle, const QString& name);
    void SetHighlightSuppressed(bool suppressed) { m_highlightSuppressed = suppressed; }
    bool IsHighlightSuppressed() const { return m_highlightSuppressed; }

    // Small services.
    bool IsTransportConfigMissing();
    QString GetCurrentLanguage();
    bool Broadcast(int id, FX_WPARAM first, FX_LPARAM second);
    int GetServerTimeOffset();
    bool AddInstrumentsSubscriber(Common::InstrumentsManagerObserver* subscriber);
    bool RemoveInstrumentsSubscriber(Common::InstrumentsManagerObserver* subscriber);

    // Game mode, folders, log, customisation, documents.
    bool StartGameMode() { return SendToTarget(MSG_START_GAME_MODE, 0, 0); }
    bool StopGameMode() { return SendToTarget(MSG_STOP_GAME_MODE, 0, 0); }
    bool SetGameMode(bool on) { return on ? StartGameMode() : StopGameMode(); }
    QString GetFolderPath(int folderId);
    bool WriteCoreLog(const char* source, const char* text);
    QString GetBrandName();
    bool GetCustomizationInfo(CustomizationInfo* record);
    QString GetSiteAddress();
    intptr_t OpenXmlDocument(const QString& path);
    bool CloseXmlDocument(intptr_t document) { return SendToTarget(MSG_CLOSE_XML_DOCUMENT, document, 0); }

    // Registration (3000, 3012).
    intptr_t RegisterComponentRecord(ComponentRegistration& record);
    intptr_t RegisterComponent(const char* interfaceName, const char* provider, const char* name, intptr_t moduleRef,
                               intptr_t handle);
    bool GetComponentId(intptr_t component, ComponentId& record);

    // Data store items, passed through unchanged (item, record).
    bool CreateItem(intptr_t record) { return SendToTarget(bus::MSG_ITEM_CREATE, record, 0); }
    bool NotifyItemNewData(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_NEW_DATA, item, record); }
    bool RequestItemLoad(intptr_t item, intptr_t record) { return SendToTarget(bus::CORE_LOAD_REQUEST, item, record); }
    bool RequestItemSave(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_SAVE_REQUEST, item, record); }
    bool GetItemNumber(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_GET_NUMBER, item, record); }
    bool GetItemInputs(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_GET_INPUTS, item, record); }
    bool LinkItemSources(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_ADD_OWNER_DPA, item, record); }
    bool GetItemInputIndex(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_GET_INPUT_INDEX, item, record); }
    bool GetItemInfo(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_GET_INFO, item, record); }
    bool GetItemInput(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_GET_INPUT, item, record); }
    bool SaveItemXml(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_SAVE_XML, item, record); }
    bool GetItemDescription(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_GET_DESCRIPTION, item, record); }
    bool LoadItemXml(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_LOAD_XML, item, record); }
    bool SetItemSource(intptr_t item, intptr_t record) { return SendToTarget(bus::MSG_ITEM_SET_SOURCE, item, record); }
    bool BroadcastItem(intptr_t item) { return SendToTarget(bus::MSG_ITEM_BROADCAST, item, 0); }
    bool CreateUndoStep(intptr_t record) { return SendToTarget(MSG_UNDO_CREATE_STEP, record, 0); }
    bool CommitUndoStep(intptr_t identity) { return SendToTarget(MSG_UNDO_COMMIT_STEP, identity, 0); }
    bool DiscardUndoStep(intptr_t identity) { return SendToTarget(MSG_UNDO_DISCARD_STEP, identity, 0); }

    // Data store items with records built here.
    intptr_t CreateItemForInstrument(intptr_t owner, const char* descriptor);
    intptr_t CreateItemForKey(intptr_t owner, const bus::ItemKey& key);
    // 3013 and 3014 with {module identity; the 32-bit user word handed back with every 3009}.
    bool SubscribeItem(int32_t value, intptr_t item);
    bool UnsubscribeItem(int32_t value, intptr_t item);
    intptr_t GetFirstItemInput(intptr_t item);
    int GetItemInputCount(intptr_t item);
    intptr_t GetItemInputValue(intptr_t item);
    // 3046 with {count; entries}: count pointers to OwnerInputEntry.
    bool LinkItemSourcePair(intptr_t item, intptr_t entries, int32_t count);
    bool GetItemDescriptionText(intptr_t item, bus::ItemDescriptionBuffer& buffer, QString& text);
    bool SetItemSourceDescriptor(intptr_t item, const char* descriptor);
    bool ItemOwnerRequest(intptr_t item, const QString& text, bus::ItemOwnerRequestBuffer& buffer);

    // Configurations (3086 to 3088).
    int GetConfigurationCount();
    std::vector<ConfigEntryRecord> GetConfigurations();
    std::vector<ConfigItemRecord> GetActiveConfigurationItems();

private:
    bool m_highlightSuppressed = false;
};

class IdsModuleWrapper : public CAbstractModuleWrapper {
public:
    using CAbstractModuleWrapper::CAbstractModuleWrapper;
    intptr_t FindTargetHandle() override;

    QStringList GetAccountNames();
    bool SendDealingCommand(intptr_t value, int code);
    bool RemoveSavedLogins() { return SendToTarget(bus::MSG_DEALING_REMOVE_SAVED_LOGINS, 0, 0); }
    bool CreateEmbeddedComponent(bus::SessionRequest* record);
    bool ConfirmClose(intptr_t value, uint8_t* answer);
};

class CMainWindowModuleWrapper : public CAbstractModuleWrapper {
public:
    using CAbstractModuleWrapper::CAbstractModuleWrapper;
    intptr_t FindTargetHandle() override;

    int GetGameModeInfo(bus::GameModeInfoRecord* record);
    bool SerializeProperties(const XmlNodeRef* node, const bus::SerializeFlags* flags);
    bool RequestSaveProperties() { return SendToTarget(bus::MSG_SAVE_ALL_PROPERTIES, 0, 0); }
    QString GetWindowTitle();

    // 3502: the main window's handle (its QWidget*), or 0; the widget only when it is one of ours.
    intptr_t GetMainWindowHandle();
    QWidget* GetMainWindowWidget();

    bool RequestLevel(int level) { return SendToTarget(bus::MSG_REQUEST_LEVEL, level, 0); }
    bool SendMainWindowValue(intptr_t value) { return SendToTarget(bus::MSG_MAIN_WINDOW_SEND_VALUE, value, 0); }
    bool SendMainPropertyRequest(intptr_t value) { return SendToTarget(bus::MSG_GET_MAIN_PROPERTY_CONTAINER, value, 0); }
    bool SendPropertyRequest(intptr_t value) { return SendToTarget(MSG_GET_PROPERTY_CONTAINER, value, 0); }
    bool SendComponentValue(intptr_t value) { return SendToTarget(bus::MSG_COMPONENT_SEND_VALUE, value, 0); }
    bool CloseAllDialogs() { return SendToTarget(bus::MSG_CLOSE_ALL_DIALOGS, 0, 0); }
    int QueryMainWindowIntForValue(intptr_t value);
    int QueryMainWindowInt();
    int SendStatusBarRequest(intptr_t record);
    intptr_t GetMainPropertyContainer();
    intptr_t GetPropertyContainer();
    QWidget* GetComponentFrameWidget(int32_t kind);
};

class CModuleWrapper : public CAbstractModuleWrapper {
public:
    CModuleWrapper(CModule& module, intptr_t target) : CAbstractModuleWrapper(module), m_given(target) {}
    intptr_t FindTargetHandle() override { return m_given; }

private:
    intptr_t m_given;
};

namespace Common {

class ComponentModuleWrapper : public CAbstractModuleWrapper {
public:
    ComponentModuleWrapper(CModule& module, intptr_t target) : CAbstractModuleWrapper(module), m_given(target) {}
    intptr_t FindTargetHandle() override { return m_given; }

    // 5022: the component's name; a null text when the call fails or the name is empty.
    QString GetComponentName();
    // 3238.
    bool IsAddable();

private:
    intptr_t m_given;
};

class TableModuleWrapper : public CAbstractModuleWrapper {
public:
    TableModuleWrapper(CModule& module, intptr_t value) : CAbstractModuleWrapper(module), m_value(value) {}
    intptr_t FindTargetHandle() override;
    bool AttachTable() { return SendToTarget(bus::MSG_ATTACH_TABLE, m_value, 0); }

private:
    intptr_t m_value;
};

} // namespace Common

class GraphModuleWrapper : public CAbstractModuleWrapper {
public:
    using CAbstractModuleWrapper::CAbstractModuleWrapper;
    intptr_t FindTargetHandle() override;

    // 3597 / 3598 with the widget; false without sending for a null widget.
    bool AttachFrameWindow(QWidget* widget);
    bool DetachFrameWindow(QWidget* widget);
    // 19001: true when the call succeeds and the chart wrote a non-zero reply word.
    bool IsChartInUse();
};

class TransportModuleWrapper : public CAbstractModuleWrapper {
public:
    using CAbstractModuleWrapper::CAbstractModuleWrapper;
    intptr_t FindTargetHandle() override;

    // 4006 with {identity; subscriber} first and the descriptor second; 4007 with the two swapped.
    int SubscribeQuotes(intptr_t subscriber, const char* descriptor);
    int SubscribeQuotes(intptr_t identity, intptr_t subscriber, const char* descriptor);
    int UnsubscribeQuotes(intptr_t subscriber, const char* descriptor);
    int UnsubscribeQuotes(intptr_t identity, intptr_t subscriber, const char* descriptor);

    bool GetInstrumentCount(int32_t* count) { return SendToTarget(bus::MSG_GET_INSTRUMENT_COUNT, reinterpret_cast<intptr_t>(count), 0); }
    bool GetInstruments(bus::QuotesInstrumentsRequest* request) { return SendToTarget(bus::MSG_GET_INSTRUMENTS, reinterpret_cast<intptr_t>(request), 0); }
    bool SendQuotesPair(intptr_t first, intptr_t second);
    bool SendQuotesValueRecordA(intptr_t value, intptr_t record) { return SendToTarget(bus::MSG_QUOTES_SEND_VALUE_RECORD_A, value, record); }
    bool SendQuotesValueRecordB(intptr_t value, intptr_t record) { return SendToTarget(bus::MSG_QUOTES_SEND_VALUE_RECORD_B, value, record); }
    QStringList GetInstrumentNames();
    QStringList GetInstrumentPairs();

private:
    std::vector<QByteArray> ReadInstrumentRecords();
};

// Sends 3062 {1, 0} to the core when made and {0, 0} when it goes.
class BatchUpdateGuard {
public:
    explicit BatchUpdateGuard(CModule& module);
    ~BatchUpdateGuard();
    BatchUpdateGuard(const BatchUpdateGuard&) = delete;
    BatchUpdateGuard& operator=(const BatchUpdateGuard&) = delete;

private:
    CModule& m_module;
};
