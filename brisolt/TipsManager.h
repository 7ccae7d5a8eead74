// The main window's tips manager. The tips point at the tool bar and the component frames; until
// those are part of the window no tip has an anchor, so every level lists none.
#pragma once

#include "common_data/msgstore/BaseTipsManager.h"

namespace MainGui {

class CTipsManager : public MsgGui::BaseTipsManager {
    Q_OBJECT
public:
    using MsgGui::BaseTipsManager::BaseTipsManager;
    std::vector<MsgGui::TipItem> GetTipsForLevel(int) override { return {}; }
};

} // namespace MainGui
