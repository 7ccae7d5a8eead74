// The texts of the stand-ins that the program shows as its own: the names the window components
// give (5022), which the main window shows as frame titles and in the Add Component menu, and the
// news story box's title and button. Each is a text id with an English default in the stand-ins'
// translation context; their Russian lies in stand_ins/Localization/Language/Russian_StandIns.lng,
// which ./scripts/run copies beside the program's own language files. The stand-ins' other
// texts are theirs alone, in English (StandInMessages.h).
#pragma once

#include <QString>

#include <cstddef>

class CModule;

namespace standin {

inline constexpr const char* TEXT_CONTEXT = "CTranslateStandIns";

struct StandInText {
    const char* id;
    const char* english;
};
// Every text, in id order.
const StandInText* texts(std::size_t* count);

// Hands the English defaults to the core (3019); a module does it while it registers (3007).
void registerTexts(CModule& module);

// The text of the current language; the English default when the core knows none.
QString text(const char* id);

// The name a window component shows ("Quotes table" for "QuoteModernTable"); the component's own
// name when it has no text of its own.
QString componentTitle(const QString& component);

} // namespace standin
