// Stand-in of the dealing component ("DEALING", "QUILLMAR", "ModernDealingQuillmar"), for running
// the program and its tests without the real dealing module. It serves the account names
// (16000/16001), the instrument list (16026/16027) and groups (16067/16068) and fires
// "DealingEvent" when a test asks (StandInMessages.h). Its built-in list has three currency pairs
// and one account, "demo".
//
// Environment:
//   QUILL_STANDIN_DEALING_LOGIN  when "1", fires "DealingEvent" 16002 (an account is set) once the
//                                main window exists (3066), as a login would
//   QUILL_STANDIN_DEALING_TRACE  file that receives one line per list request: "<id> <count>"
//   QUILL_STANDIN_DEALING_ACCOUNT  an account name: logs it in once the main window exists (16002
//                                with the account record, name at byte 8) and out when the main
//                                window closes (16003 at 3081)
#include "common_data/Instruments.h"
#include "common_data/ModuleExports.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/StandInMessages.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstring>
#include <vector>

namespace {

DealingRecord makeRecord(const char* symbol, int id, int sortKey, const char* description)
{
    DealingRecord record {};
    copyCString(record.symbol, sizeof(record.symbol), symbol);
    record.priceScale = 10000;
    record.digits = 4;
    record.id = uint8_t(id);
    copyQStringToUtf16Bounded(record.description, 255, QString::fromLatin1(description));
    copyQStringToUtf16Bounded(record.baseCurrency, 255, QString::fromLatin1(symbol).left(3));
    copyQStringToUtf16Bounded(record.quoteCurrency, 255, QString::fromLatin1(symbol).mid(3));
    record.minVolume = 1000;
    record.maxVolume = 10000000;
    record.volumeStep = 1000;
    record.enabled = 1;
    record.type = 1;
    record.sortKey = sortKey;
    return record;
}

class StandInDealingModule : public CModule {
public:
    StandInDealingModule()
    {
        m_instruments = {makeRecord("EURUSD", 1, 10, "EUR/USD"), makeRecord("GBPUSD", 2, 20, "GBP/USD"),
                         makeRecord("USDJPY", 3, 30, "USD/JPY")};
        m_accounts = {QByteArray("demo")};
    }

    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInDealing"));
        SetInfo("Stand-in.Dealing", "Stand-in of the dealing component (tests and trial runs)", 2, 5, 5, 1);
    }

    void CreateServices(bool) override {}

    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent(bus::DEALING_INTERFACE, QUILLMAR_PROVIDER, bus::DEALING_NAME);
            return 0;
        case MSG_MAIN_WINDOW_CREATED:
            if (qEnvironmentVariable("QUILL_STANDIN_DEALING_LOGIN") == QLatin1String("1")) {
                static int32_t account = 1;
                Fire(EVT_ACCOUNT_SET, reinterpret_cast<intptr_t>(&account));
            }
            if (const QByteArray name = qgetenv("QUILL_STANDIN_DEALING_ACCOUNT"); !name.isEmpty())
                LogIn(name.constData());
            return 0;
        case MSG_MAIN_WINDOW_CLOSING:
            if (!qgetenv("QUILL_STANDIN_DEALING_ACCOUNT").isEmpty())
                Fire(EVT_ACCOUNT_RESET, 0);
            return 0;
        case bus::MSG_DEALING_GET_ACCOUNT_COUNT: {
            auto* record = reinterpret_cast<bus::AccountCountRecord*>(first);
            if (!record)
                return 1;
            record->count = m_forcedAccountCount >= 0 ? m_forcedAccountCount : int32_t(m_accounts.size());
            return 0;
        }
        case bus::MSG_DEALING_GET_ACCOUNTS: {
            auto* request = reinterpret_cast<bus::AccountListRequest*>(first);
            if (!request || request->count < 0)
                return 1;
            ++m_accountFills;
            char* records = reinterpret_cast<char*>(request->records);
            for (int i = 0; i < request->count && i < int(m_accounts.size()) && records; ++i)
                copyCString(records + size_t(i) * bus::ACCOUNT_RECORD_SIZE + bus::ACCOUNT_NAME_OFFSET,
                            bus::ACCOUNT_NAME_SIZE, m_accounts[size_t(i)].constData());
            return 0;
        }
        case MSG_DEALING_OP_16026: {
            auto* count = reinterpret_cast<int32_t*>(second);
            if (!count)
                return 1;
            *count = int32_t(m_instruments.size());
            Trace(id, *count);
            return 0;
        }
        case MSG_DEALING_OP_16027: {
            auto* request = reinterpret_cast<DealingRecordsRequest*>(second);
            if (!request || (request->count > 0 && !request->records))
                return 1;
            for (int i = 0; i < request->count && i < int(m_instruments.size()); ++i)
                request->records[i] = m_instruments[size_t(i)];
            Trace(id, request->count);
            return 0;
        }
        case MSG_DEALING_OP_16067: {
            auto* count = reinterpret_cast<int32_t*>(first);
            if (!count)
                return 1;
            *count = 1;
            Trace(id, *count);
            return 0;
        }
        case MSG_DEALING_OP_16068: {
            auto* request = reinterpret_cast<DealingGroupsRequest*>(first);
            if (!request || (request->count > 0 && !request->groups))
                return 1;
            for (int i = 0; i < request->count; ++i)
                copyCString(request->groups[i].bytes, sizeof(request->groups[i].bytes), "Majors");
            Trace(id, request->count);
            return 0;
        }
        case STANDIN_DEALING_SET_INSTRUMENTS: {
            auto* records = reinterpret_cast<const DealingRecord*>(first);
            m_instruments.clear();
            for (intptr_t i = 0; records && i < second; ++i)
                m_instruments.push_back(records[i]);
            return 0;
        }
        case STANDIN_DEALING_SET_ACCOUNTS: {
            m_accounts.clear();
            if (auto* text = reinterpret_cast<const char*>(first))
                for (const QByteArray& name : QByteArray(text).split('\n'))
                    m_accounts.push_back(name);
            return 0;
        }
        case STANDIN_DEALING_FORCE_ACCOUNT_COUNT:
            m_forcedAccountCount = int32_t(first);
            m_accountFills = 0;
            return 0;
        case STANDIN_DEALING_FIRE_EVENT:
            return Fire(int(first), second);
        case STANDIN_DEALING_ACCOUNT_FILLS:
            return m_accountFills;
        case STANDIN_DEALING_LOG_IN:
            return first ? LogIn(reinterpret_cast<const char*>(first)) : Fire(EVT_ACCOUNT_RESET, 0);
        default:
            return 0;
        }
    }

private:
    static void Trace(int id, int count)
    {
        const QString trace = qEnvironmentVariable("QUILL_STANDIN_DEALING_TRACE");
        if (trace.isEmpty())
            return;
        QFile file(trace);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(QByteArray::number(id) + ' ' + QByteArray::number(count) + '\n');
    }

    // 16002 with the dealing module's account record: the 8-bit name at byte 8.
    int LogIn(const char* name)
    {
        char record[bus::ACCOUNT_RECORD_SIZE] {};
        copyCString(record + bus::ACCOUNT_NAME_OFFSET, bus::ACCOUNT_NAME_SIZE, name);
        return Fire(EVT_ACCOUNT_SET, reinterpret_cast<intptr_t>(record), int32_t(sizeof(record)));
    }

    int Fire(int code, intptr_t payload, int32_t size = -1)
    {
        EventHandleRecord handle {};
        copyCString(handle.name, sizeof(handle.name), DEALING_EVENT_NAME);
        SendBusMessage(GetOwnHandle(), MSG_GET_EVENT_HANDLE, reinterpret_cast<intptr_t>(&handle), 0);
        FXEvent event {};
        event.identity = GetIdentity();
        event.module = reinterpret_cast<intptr_t>(this);
        event.eventHandle = handle.handle;
        copyCString(event.name, sizeof(event.name), DEALING_EVENT_NAME);
        event.code = code;
        event.dataSize = size >= 0 ? size : (payload ? 4 : 0);
        event.data = payload;
        return SendBusMessage(GetOwnHandle(), MSG_FIRE_EVENT, handle.handle, reinterpret_cast<intptr_t>(&event));
    }

    std::vector<DealingRecord> m_instruments;
    std::vector<QByteArray> m_accounts;
    int32_t m_forcedAccountCount = -1;
    int m_accountFills = 0;
};

} // namespace

QUILL_DECLARE_MODULE(StandInDealingModule)
