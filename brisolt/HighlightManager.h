// The main window's highlight manager: the shared highlights following the trader level.
#pragma once

#include "common_data/highlight/Highlights.h"

namespace MainGui {

class HighlightManager : public fx_common::BaseHighlightManager {
public:
    using fx_common::BaseHighlightManager::BaseHighlightManager;
    void SetLevel(int level) override
    {
        if (m_properties)
            m_properties->SetLevel(level);
    }
};

} // namespace MainGui
