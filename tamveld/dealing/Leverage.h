// Margin engine: tiered leverage per instrument and the default rule.
//
// Units: volumes are position lots (the client's lot x 10000, as doubles); margin, funds and
// deposits are money in the deposit currency. Every comparison below is between values of the
// same unit: interval bounds and the running margin are money.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One tier of an instrument's margin table: [From, To) of the running margin (money) with its
// leverage (currency pairs) or margin requirement per step lot (metals).
struct LeverageInterval {
    double From = 0.0;
    double To = 0.0;
    int32_t Leverage = 0;
    int32_t MarginRequirement = 0;

    bool operator<(const LeverageInterval& other) const { return From < other.From; }
};

namespace Leverage {

class CLeverageException : public std::exception {
public:
    explicit CLeverageException(std::string text) : m_text(std::move(text)) {}
    explicit CLeverageException(const char* text) : m_text(text ? text : "") {}
    explicit CLeverageException(const QString& text) : m_text(text.toLatin1().toStdString()) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// What the engine asks about an account and its instruments.
class CLeverageInputInterface {
public:
    CLeverageInputInterface() = default;
    CLeverageInputInterface(const CLeverageInputInterface&) = delete;
    CLeverageInputInterface& operator=(const CLeverageInputInterface&) = delete;
    virtual ~CLeverageInputInterface() = default;

    virtual bool IsLeverageOn() const = 0;
    // Prepares the position selection for a question about one instrument (its own position last).
    virtual bool SelectPositionsFor(int instrumentId) = 0;
    virtual bool SelectAllPositions() = 0;
    virtual double GetCurrentRate(int instrumentId) const = 0;
    // The conversion rate used for margin.
    virtual double GetPositionRate(int instrumentId) const = 0;
    virtual unsigned GetPositionCount() const = 0;
    virtual int GetPositionInstrument(unsigned index) const = 0;
    virtual double GetPositionVolume(unsigned index) const = 0;
    virtual double GetInstrumentVolume(int instrumentId) const = 0;
    virtual double GetOpenVolume() const = 0;
    virtual bool IsCurrency(int instrumentId) const = 0;
    virtual int64_t GetStepLot(int instrumentId) const = 0;
    virtual int64_t GetMaxLot(int instrumentId) const = 0;
    virtual int64_t GetMaxLotDeal(int instrumentId) const = 0;
};

// A source of margin tiers, walked as (instrument id, interval) pairs.
class CLeverageInitInterface {
public:
    class Iterator {
    public:
        virtual ~Iterator() = default;
        virtual bool HasCurrent() const = 0;
        virtual int GetInstrumentId() const = 0;
        virtual LeverageInterval GetInterval() const = 0;
        virtual void Next() = 0;
    };

    CLeverageInitInterface() = default;
    CLeverageInitInterface(const CLeverageInitInterface&) = delete;
    CLeverageInitInterface& operator=(const CLeverageInitInterface&) = delete;
    virtual ~CLeverageInitInterface() = default;
    virtual std::shared_ptr<Iterator> GetIterator() const = 0;
};

class MarginRequirementsCalculator {
public:
    MarginRequirementsCalculator() = default;
    MarginRequirementsCalculator(const MarginRequirementsCalculator&) = delete;
    MarginRequirementsCalculator& operator=(const MarginRequirementsCalculator&) = delete;
    virtual ~MarginRequirementsCalculator() = default;

    // The volume that the margin pays for on top of usedMargin.
    virtual double VolumeForMargin(double margin, double usedMargin) const = 0;
    // The margin that the volume ties up, starting at and advancing *runningMargin.
    virtual double MarginForVolume(double volume, double funds, double* runningMargin) const = 0;
    virtual void AddInterval(const LeverageInterval& interval) = 0;
    virtual bool IsEmpty() const = 0;
    virtual int GetInstrumentId() const = 0;
};

// Leverage 100 while the funds stay below 200,000, else 20.
class DefaultMarginRequirementsCalculator : public MarginRequirementsCalculator {
public:
    static constexpr double Threshold = 200000.0;

    double VolumeForMargin(double margin, double usedMargin) const override;
    double MarginForVolume(double volume, double funds, double* runningMargin) const override;
    void AddInterval(const LeverageInterval&) override {}
    bool IsEmpty() const override { return false; }
    int GetInstrumentId() const override { return -1; }
};

// The tiered table of one instrument. A tier whose conversion is undefined (no rate yet, a
// leverage, margin requirement or step lot of 0 or less) grants no volume and ties up no margin.
class CLeverageInstrument : public MarginRequirementsCalculator {
public:
    CLeverageInstrument(int instrumentId, const CLeverageInputInterface* input);

    double VolumeForMargin(double margin, double usedMargin) const override;
    double MarginForVolume(double volume, double funds, double* runningMargin) const override;
    void AddInterval(const LeverageInterval& interval) override;
    bool IsEmpty() const override { return m_intervals.empty(); }
    int GetInstrumentId() const override { return m_instrumentId; }

    const std::vector<LeverageInterval>& Intervals() const { return m_intervals; }

private:
    double UnitMargin(const LeverageInterval& interval, double step, double rate, bool currency) const;
    double VolumeFor(double amount, const LeverageInterval& interval, double step, double rate, bool currency) const;

    std::vector<LeverageInterval> m_intervals;
    int m_instrumentId;
    const CLeverageInputInterface* m_input;
};

using CalculatorPtr = std::shared_ptr<MarginRequirementsCalculator>;

class MarginInfoDeliverer {
public:
    explicit MarginInfoDeliverer(std::shared_ptr<CLeverageInputInterface> input);
    MarginInfoDeliverer(const MarginInfoDeliverer&) = delete;
    MarginInfoDeliverer& operator=(const MarginInfoDeliverer&) = delete;
    virtual ~MarginInfoDeliverer() = default;

    // The instrument's calculator, created when missing.
    CalculatorPtr GetCalculator(int instrumentId);
    // Drops every calculator and fills the tables from the source.
    void Fill(const CLeverageInitInterface& init);
    bool HasOwnTable(int instrumentId) const;

    // Margin tied up by all positions (money).
    double GetMargin(double deposit);
    // Deposit minus the used margin, never below 0.
    double GetFreeMargin(double deposit);
    // Used margin with the instrument's own position counted last.
    double GetMarginFor(double deposit, int instrumentId);
    // The volume that may still be opened on the instrument with these funds (money).
    double GetMaxVolume(int instrumentId, double funds);

    const std::shared_ptr<CLeverageInputInterface>& Input() const { return m_input; }

protected:
    virtual double CallVolumeForMargin(const MarginRequirementsCalculator& calculator, double margin,
                                       double usedMargin) = 0;
    virtual CalculatorPtr CreateCalculator(int instrumentId) = 0;
    virtual double CallMarginForVolume(const MarginRequirementsCalculator& calculator, double volume, double funds,
                                       double* runningMargin) = 0;

    std::shared_ptr<CLeverageInputInterface> m_input;
    std::map<int, CalculatorPtr> m_calculators;
    std::shared_ptr<DefaultMarginRequirementsCalculator> m_default;

private:
    const MarginRequirementsCalculator* OwnCalculator(int instrumentId) const;
    double UsedMargin(double funds);
};

class CLeverageManager : public MarginInfoDeliverer {
public:
    using MarginInfoDeliverer::MarginInfoDeliverer;

protected:
    double CallVolumeForMargin(const MarginRequirementsCalculator& calculator, double margin,
                               double usedMargin) override;
    CalculatorPtr CreateCalculator(int instrumentId) override;
    double CallMarginForVolume(const MarginRequirementsCalculator& calculator, double volume, double funds,
                               double* runningMargin) override;
};

} // namespace Leverage
