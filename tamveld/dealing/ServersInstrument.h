// The game server's instruments: the instrument record and the built-in catalogue reconciled
// with "instruments.dat".
#pragma once

#include "tamveld/dealing/SettingsElement.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Tamveld {

// Size of the instrument info record filled by FillInfoRecord.
constexpr std::size_t INSTRUMENT_INFO_RECORD_SIZE = 25;

class ServersInstrument {
public:
    ServersInstrument(const QString& valCode, const QString& crossValCode, int32_t divider, bool isReverse,
                      int32_t id, const QString& baseVal, const QString& quoteVal);

    const QString& GetValCode() const { return m_valCode; }
    const QString& GetCrossValCode() const { return m_crossValCode; }
    int32_t GetDivider() const { return m_divider; }
    bool IsReverse() const { return m_isReverse; }
    int32_t GetId() const { return m_id; }
    const QString& GetBaseVal() const { return m_baseVal; }
    const QString& GetQuoteVal() const { return m_quoteVal; }
    const QString& GetAlias() const { return m_alias; }
    const QString& GetUnits() const { return m_units; }
    int32_t GetMinLot() const { return m_minLot; }
    int32_t GetMaxLot() const { return m_maxLot; }
    int32_t GetMaxLotDeal() const { return m_maxLotDeal; }
    int32_t GetStepLot() const { return m_stepLot; }
    double GetCommission() const { return m_commiss; }
    double GetMinLimitPL() const { return m_minLimitPL; }
    int32_t GetLotSize() const { return m_lotSize; }
    bool IsCurrency() const { return m_currency; }
    int32_t GetMethodMarginRequirements() const { return m_methodMarginRequirements; }
    int32_t GetInstrumentTypeId() const { return m_instrumentTypeId; }
    const QString& GetInstrumentTypeAlias() const { return m_instrumentTypeAlias; }
    int32_t GetTickSize() const { return m_tickSize; }
    double GetPipsPrice() const { return m_pipsPrice; }
    int32_t GetStepLimitByMinLot() const { return m_stepLimitByMinLot; }
    int32_t GetUseStepLimitByMinLot() const { return m_useStepLimitByMinLot; }
    double GetLongSwapPoint() const { return m_longSwapPoint; }
    double GetShortSwapPoint() const { return m_shortSwapPoint; }
    int32_t GetSortId() const { return m_sortId; }
    int32_t GetOrderMinDistance() const { return m_orderMinDistance; }
    int32_t GetIsDayOff() const { return m_isDayOff; }
    const QString& GetGroupId() const { return m_groupId; }

    void SetCrossValCode(const QString& v) { m_crossValCode = v; }
    void SetDivider(int32_t v) { m_divider = v; }
    void SetIsReverse(bool v) { m_isReverse = v; }
    void SetId(int32_t v) { m_id = v; }
    void SetBaseVal(const QString& v) { m_baseVal = v; }
    void SetQuoteVal(const QString& v) { m_quoteVal = v; }
    void SetAlias(const QString& v) { m_alias = v; }
    void SetUnits(const QString& v) { m_units = v; }
    void SetMinLot(int32_t v) { m_minLot = v; }
    void SetMaxLot(int32_t v) { m_maxLot = v; }
    void SetMaxLotDeal(int32_t v) { m_maxLotDeal = v; }
    void SetStepLot(int32_t v) { m_stepLot = v; }
    void SetCommission(double v) { m_commiss = v; }
    void SetMinLimitPL(double v) { m_minLimitPL = v; }
    void SetLotSize(int32_t v) { m_lotSize = v; }
    void SetCurrency(bool v) { m_currency = v; }
    void SetMethodMarginRequirements(int32_t v) { m_methodMarginRequirements = v; }
    void SetInstrumentTypeId(int32_t v) { m_instrumentTypeId = v; }
    void SetInstrumentTypeAlias(const QString& v) { m_instrumentTypeAlias = v; }
    void SetTickSize(int32_t v) { m_tickSize = v; }
    void SetPipsPrice(double v) { m_pipsPrice = v; }
    void SetStepLimitByMinLot(int32_t v) { m_stepLimitByMinLot = v; }
    void SetUseStepLimitByMinLot(int32_t v) { m_useStepLimitByMinLot = v; }
    void SetLongSwapPoint(double v) { m_longSwapPoint = v; }
    void SetShortSwapPoint(double v) { m_shortSwapPoint = v; }
    void SetSortId(int32_t v) { m_sortId = v; }
    void SetOrderMinDistance(int32_t v) { m_orderMinDistance = v; }
    void SetGroupId(const QString& v) { m_groupId = v; }

    // A cross is quoted against another currency than USD (CrossValCode not empty).
    bool IsCross() const { return !m_crossValCode.isEmpty(); }
    // Decimals of a price, counted from the divider (10000 gives 4, 100 gives 2).
    int GetPrecision() const;
    // The two currency codes of the pair ("EURJPY"/"JPY" gives "EUR" and "JPY").
    void GetCurrencyPair(QString& first, QString& second) const;

    // Fills the 25-byte info record; the caller zeroes the buffer first.
    void FillInfoRecord(char* buffer) const;
    // Fills the 1284-byte descriptor that subscribes the instrument's quotes.
    void FillQuoteDescriptor(char* buffer) const;
    // Writes the instrument's keys as values of the element; nothing on a null element.
    void WriteTo(ISettingsElement& node) const;

private:
    QString m_valCode;
    QString m_crossValCode;
    int32_t m_divider;
    bool m_isReverse;
    int32_t m_id;
    QString m_baseVal;
    QString m_quoteVal;
    QString m_alias;
    QString m_units;
    int32_t m_minLot = 1000;
    int32_t m_maxLot = 50000000;
    int32_t m_maxLotDeal = 10000000;
    int32_t m_stepLot = 1000;
    double m_commiss = 0.0004;
    double m_minLimitPL = 1.2;
    int32_t m_lotSize = 1000000;
    bool m_currency = true;
    int32_t m_methodMarginRequirements = 1;
    int32_t m_instrumentTypeId = 1;
    QString m_instrumentTypeAlias;
    int32_t m_tickSize = 1;
    double m_pipsPrice = 0.0;
    int32_t m_stepLimitByMinLot = 0;
    int32_t m_useStepLimitByMinLot = 0;
    double m_longSwapPoint = 0.0;
    double m_shortSwapPoint = 0.0;
    int32_t m_sortId = 0;
    int32_t m_orderMinDistance = 0;
    int32_t m_isDayOff = 0;
    QString m_groupId;
};

using InstrumentPtr = std::shared_ptr<ServersInstrument>;
using InstrumentVector = std::vector<InstrumentPtr>;

// 2 for the metal codes "XAUUSD", "XAGUSD", "XAU", "XAG"; 1 for every other code.
int GetInstrumentKind(const QString& code);

// The thirteen built-in instruments, in their fixed order, without looking at any file.
InstrumentVector createBuiltInInstrumentList();

// The built-in instruments reconciled with "instruments.dat" in the given folder.
InstrumentVector createDefaultInstrumentList(const QString& instrumentsFolder);

// Reconciles the catalogue with "instruments.dat" in the folder: a built-in instrument takes the
// values of the file's item with the same ValCode and is dropped when the file has none. A
// missing file, a file of another version (left on disk as it is) or a file without instruments
// leaves the catalogue as it is.
void mergeInstrumentFile(InstrumentVector& catalogue, const QString& instrumentsFolder);

// The text id of a built-in instrument's name ("Silver" DDM024, "Gold" DDM025) while the
// instrument keeps that name; null for every other instrument and for another name (one the
// instrument file gave).
const char* builtInAliasTextId(const ServersInstrument& instrument);

// Adds "InstrList" with one "InstrItem" per instrument, in order. text, when given, turns a text
// id into the text of the interface language: the built-in names are written in it.
void writeInstrumentList(const InstrumentVector& instruments, ISettingsElement& node,
                         const std::function<QString(const char*)>& text = {});

} // namespace Tamveld
