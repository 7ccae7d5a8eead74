// The exception thrown by the DES codec.
#pragma once

#include "common_data/CoreException.h"

class DesException : public CoreException {
public:
    explicit DesException(std::string message) : CoreException(std::move(message)) {}
};
