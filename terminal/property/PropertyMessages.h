// Messages a property sheet sends to its owner's callback. Both carry the sheet's head record
// (PropertyHeadRecord*) as the first parameter; it is valid only during the call.
#pragma once

#include "terminal/property/PropertyRecords.h"

// A value was pushed into the sheet; second parameter: the PropertyParamRecord* that was set,
// 0 when the sheet has no parameter there.
inline constexpr int MSG_PROPERTY_CHANGED = 10053;
// The sheet is being destroyed; second parameter 0.
inline constexpr int MSG_PROPERTY_SHEET_CLOSED = 10055;
