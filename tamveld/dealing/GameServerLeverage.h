// The game server's side of the margin engine: its leverage tables (built from the instrument
// catalogue) and the input that reads a session's positions and the quote subscriber list.
#pragma once

#include "tamveld/dealing/Leverage.h"
#include "tamveld/dealing/ServersInstrument.h"
#include "tamveld/dealing/SettingsElement.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CListSubscruber;

namespace Leverage {

// The leverage table the game server fills its managers from and sends to the client:
//   0 to 5,000,000:             currency pairs leverage 200, silver (26) MR 27, gold (27) MR 16
//   5,000,000 to 2147483647:    currency pairs leverage 100, silver (26) MR 27, gold (27) MR 16
class GMXmlLeverageInitInterface : public CLeverageInitInterface {
public:
    struct Entry {
        int32_t InstrId;
        int32_t Leverage;
        int32_t MarginRequirement;
    };
    struct IntervalRecord {
        double RangeOf;
        double RangeTo;
        std::vector<Entry> Entries;
    };
    using IntervalsStorage = std::vector<IntervalRecord>;

    class Iterator : public CLeverageInitInterface::Iterator {
    public:
        explicit Iterator(std::shared_ptr<const IntervalsStorage> storage);
        bool HasCurrent() const override;
        int GetInstrumentId() const override;
        LeverageInterval GetInterval() const override;
        void Next() override;

    private:
        const IntervalRecord* CurrentRecord(std::size_t* entry) const;

        std::shared_ptr<const IntervalsStorage> m_storage;
        std::size_t m_position = 0;
        std::size_t m_total = 0;
    };

    explicit GMXmlLeverageInitInterface(const Tamveld::InstrumentVector& catalogue);

    std::shared_ptr<CLeverageInitInterface::Iterator> GetIterator() const override;
    // Writes "IntervalList" with its "IntervalItem"s and their "InstrumentList"s under the node.
    void WriteTo(Tamveld::ISettingsElement& node) const;

    const IntervalsStorage& Storage() const { return *m_storage; }

private:
    void AddEntry(double from, double to, const Entry& entry);

    std::shared_ptr<IntervalsStorage> m_storage;
};

// A fixed table per instrument: leverage 100 from 0 and 20 from 30,000,000.
class GMLeverageInitInterface : public CLeverageInitInterface {
public:
#pragma pack(push, 1)
    struct Entry {
        uint8_t InstrId;
        int32_t From;
        int32_t Leverage;
    };
#pragma pack(pop)
    static_assert(sizeof(Entry) == 9);

    class Iterator : public CLeverageInitInterface::Iterator {
    public:
        explicit Iterator(const GMLeverageInitInterface& table) : m_table(table) {}
        bool HasCurrent() const override { return m_index < m_table.GetEntryCount(); }
        int GetInstrumentId() const override { return m_table.GetInstrumentId(m_index); }
        LeverageInterval GetInterval() const override;
        void Next() override { ++m_index; }

    private:
        const GMLeverageInitInterface& m_table;
        std::size_t m_index = 0;
    };

    explicit GMLeverageInitInterface(const Tamveld::InstrumentVector& catalogue);

    // The iterator refers to this table and must not outlive it.
    std::shared_ptr<CLeverageInitInterface::Iterator> GetIterator() const override;
    virtual std::size_t GetEntryCount() const { return m_entries.size(); }
    // An index outside the table throws std::out_of_range.
    virtual int GetInstrumentId(std::size_t index) const { return m_entries.at(index).InstrId; }
    virtual double GetFrom(std::size_t index) const { return m_entries.at(index).From; }
    virtual double GetTo(std::size_t index) const;
    virtual int32_t GetLeverage(std::size_t index) const { return m_entries.at(index).Leverage; }
    virtual int32_t GetMarginRequirement(std::size_t index) const;

private:
    std::vector<Entry> m_entries;
};

// One record of an account's positions list, as far as margin needs it.
struct PositionView {
    int32_t InstrId = 0;
    int64_t Lot = 0;            // the client's lot x 10000, signed
    double DateLastChange = 0;  // OLE date
    int32_t ClosedId = 0;       // 0 while open
    double RateBaseVal = 1.0;   // conversion rate at opening
};

// What a session offers the margin engine. The accounts code implements it over its session.
class ISessionLeverageView {
public:
    virtual ~ISessionLeverageView() = default;
    virtual bool HasAccount() const = 0;
    // The session's account-mode flag 8.
    virtual bool IsLeverageOn() const = 0;
    // The session's second flag set has flag 16 (margin converted with the instrument's rate).
    virtual bool IsRateConversionOn() const = 0;
    // A copy of the account's positions list in its own order; empty without account.
    virtual std::vector<PositionView> GetPositions() const = 0;
};

// The game server's input. Only open positions are selected: closed records that the client has
// not removed yet tie up no margin.
class GMLeverageInputInterface : public CLeverageInputInterface {
public:
    // Neither pointer is owned; prices may be null when there is no game server.
    GMLeverageInputInterface(const ISessionLeverageView* session, const CListSubscruber* prices);

    bool IsLeverageOn() const override;
    bool SelectPositionsFor(int instrumentId) override;
    bool SelectAllPositions() override;
    double GetCurrentRate(int instrumentId) const override;
    double GetPositionRate(int instrumentId) const override;
    unsigned GetPositionCount() const override { return static_cast<unsigned>(m_selection.size()); }
    int GetPositionInstrument(unsigned index) const override;
    double GetPositionVolume(unsigned index) const override;
    double GetInstrumentVolume(int instrumentId) const override;
    double GetOpenVolume() const override { return 0.0; }
    bool IsCurrency(int instrumentId) const override;
    int64_t GetStepLot(int instrumentId) const override;
    int64_t GetMaxLot(int instrumentId) const override;
    int64_t GetMaxLotDeal(int instrumentId) const override;

private:
    bool Select(const int* lastInstrument);
    double GameServerRate(int instrumentId) const;

    const ISessionLeverageView* m_session;
    const CListSubscruber* m_prices;
    std::vector<PositionView> m_selection;
};

} // namespace Leverage
