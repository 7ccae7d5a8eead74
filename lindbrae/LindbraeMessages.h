// Lindbrae's bus vocabulary: its component, the messages it answers beyond the frame protocol
// (common_data/FrameMessages.h) and the news component's vocabulary it speaks
// (common_data/NewsMessages.h).
#pragma once

#include "common_data/ModuleInterface.h"
#include "common_data/NewsMessages.h"

#include <cstddef>
#include <cstdint>

namespace Lindbrae {

using namespace News;

inline constexpr const char* COMPONENT_INTERFACE = "Windowcomponent";
inline constexpr const char* COMPONENT_PROVIDER = "QUILLMAR";
inline constexpr const char* COMPONENT_NAME = "Lindbrae";
inline constexpr const char* TRANSLATION_CONTEXT = "CTranslateLindbrae";
inline constexpr int BUILD_NUMBER = 87;

enum MessageId : int {
    MSG_COMPONENT_REFUSED_A = 3216, // answered 1
    MSG_COMPONENT_REFUSED_B = 3217, // answered 1
    MSG_CLEAR_SESSION = ::MSG_CLEAR_SESSION,
};

enum EventCode : int {
    EVT_ACCOUNT_RESET = 16003,
};

} // namespace Lindbrae

using Lindbrae::TNewsTitleData;

// The viewer's place in a data block: the time of the newest bar handed out and how many of its
// records were.
struct NewsReadCursor {
    int64_t barTime = 0;
    int count = 0;
};
