// Base of the exceptions thrown inside the common code and the core: a standard exception
// carrying an 8-bit message.
#pragma once

#include <exception>
#include <string>

class CoreException : public std::exception {
public:
    CoreException() = default;
    explicit CoreException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& message() const noexcept { return m_message; }

private:
    std::string m_message;
};
