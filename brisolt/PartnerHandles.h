// brisolt::PartnerHandles: the bus handles of the partner components the module looks up at start
// (3004). The module keeps them; the frames host the window components among them.
#pragma once

#include <cstdint>

namespace brisolt {

// The bus handles of the partner components the module looked up at start (0 while one is absent).
struct PartnerHandles {
    intptr_t dealingModule = 0; // ("DEALING", "QUILLMAR", "ModernDealingQuillmar")
    intptr_t dealingWindow = 0; // ("Windowcomponent", "QUILLMAR", "DealingModern")
    intptr_t quoteTable = 0;    // ("Windowcomponent", "QUILLMAR", "QuoteModernTable")
    intptr_t tradeTable = 0;    // ("Windowcomponent", "QUILLMAR", "TradeTable")
    intptr_t chart = 0;         // ("Windowcomponent", "QUILLMAR", "Graphics Modern")
    intptr_t news = 0;          // ("Windowcomponent", "QUILLMAR", "deDozeZazari")
    intptr_t quotes = 0;        // ("CANDLE", "QUILLMAR", "CANDLE_QUILLMAR")
    intptr_t newsViewer = 0;    // ("Windowcomponent", "QUILLMAR", "Lindbrae")
};

} // namespace brisolt
