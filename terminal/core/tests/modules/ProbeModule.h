// Control messages of the probe module, which carries level properties, module properties and an
// instruments storage as a module of the terminal would. Tests send them to the probe's component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* PROBE_INTERFACE = "PROBE";
inline constexpr const char* PROBE_NAME = "Probe";

enum ProbeControlId : int {
    // first: std::vector<std::string>* journal of what the probe saw, in order.
    PROBE_SET_JOURNAL = 9500,
    // first: std::vector<std::string>* receiving one line per stored instrument:
    // "<name> id=<id> quoted=<0|1> price=<value4>".
    PROBE_LIST_INSTRUMENTS = 9501,
    // Stores the probe's test values into its module properties.
    PROBE_SET_PROPERTIES = 9502,
    // first: std::vector<std::string>* receiving "<group> <id> <type> <value>" per module property.
    PROBE_LIST_PROPERTIES = 9503,
    // Writes (first = 1) or reads (first = 0) the per-account properties file; answers 1 when a
    // file was opened, else 0.
    PROBE_TRANSFER_PROPERTIES = 9504,
    // Subscribes the instruments storage with the core.
    PROBE_SUBSCRIBE = 9505,
    // Drops the instruments storage (its observer leaves the core).
    PROBE_DROP_STORAGE = 9506,
};
