// Exceptions of the dealing engine: a refused operation carries a fixed 8-bit text.
#pragma once

#include <exception>
#include <string>

class ServDealingException : public std::exception {
public:
    explicit ServDealingException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// An instrument id that the subscriber list does not know.
class InstrException : public ServDealingException {
public:
    using ServDealingException::ServDealingException;
};
