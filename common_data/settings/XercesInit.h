// Keeps the XML library initialised for the lifetime of the object. The program initialises
// it once at start-up; tests and tools that use settings documents on their own hold one.
#pragma once

#include <xercesc/util/PlatformUtils.hpp>

namespace Common {

class XercesInit {
public:
    XercesInit() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesInit() { xercesc::XMLPlatformUtils::Terminate(); }
    XercesInit(const XercesInit&) = delete;
    XercesInit& operator=(const XercesInit&) = delete;
};

} // namespace Common
