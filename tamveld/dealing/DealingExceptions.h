// Exceptions of the game server. Every class carries a fixed 8-bit text returned by what().
//
// FxModernException is the base of the socket library's exceptions; ServDealingException the base
// of the dealing engine's refusals. Callers turn the dealing exceptions into error answers or drop
// the output concerned; none of them leaves an account half changed.
#pragma once

#include <exception>
#include <string>

class FxModernException : public std::exception {
public:
    explicit FxModernException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

class ServDealingException : public std::exception {
public:
    explicit ServDealingException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// Limits below their minimum.
class LimitException : public ServDealingException {
public:
    static constexpr const char* kText = "Set incorrect limit";
    LimitException() : ServDealingException(kText) {}
    using ServDealingException::ServDealingException;
};

// The free funds do not cover the deal.
class ShortageDepoException : public ServDealingException {
public:
    static constexpr const char* kText = "Add position";
    ShortageDepoException() : ServDealingException(kText) {}
    using ServDealingException::ServDealingException;
};

// The session has no connection to answer on.
class SocketExistException : public ServDealingException {
public:
    static constexpr const char* kText = "m_DealerSocket is null";
    SocketExistException() : ServDealingException(kText) {}
    using ServDealingException::ServDealingException;
};

// Output for a target that is gone.
class SocketOwnerException : public ServDealingException {
public:
    static constexpr const char* kText = "Error in <COwnerClient::OutData>";
    SocketOwnerException() : ServDealingException(kText) {}
    using ServDealingException::ServDealingException;
};

// A quote-type change that asks for a market range.
class MarketRangeException : public ServDealingException {
public:
    static constexpr const char* kText = "Can't change actual price";
    MarketRangeException() : ServDealingException(kText) {}
    using ServDealingException::ServDealingException;
};

// A position whose instrument has no subscription item.
class IdsException : public ServDealingException {
public:
    static constexpr const char* kText = "Instrument not found in <CListPositionNlf::ConnectPosInstrumrnt>";
    IdsException() : ServDealingException(kText) {}
    using ServDealingException::ServDealingException;
};

// An instrument id that the subscriber list does not know.
class InstrException : public ServDealingException {
public:
    static constexpr const char* kText = "Error instr in <CListSubscruber::getPrecis>";
    InstrException() : ServDealingException(kText) {}
    using ServDealingException::ServDealingException;
};
