#include "stand_ins/frames/StandInTexts.h"

#include "common_data/translate/TranslateManager.h"

#include <QCoreApplication>

#include <cstring>
#include <iterator>

namespace standin {

namespace {

constexpr StandInText kTexts[] = {
    {"si0001", "Quotes table"},
    {"si0002", "Trade table"},
    {"si0003", "News"},
    {"si0004", "Chart"},
    {"si0005", "Trading panel"},
    {"si0006", "OK"},
};

// The window components and the texts of their names.
constexpr struct {
    const char* component;
    const char* id;
} kTitles[] = {
    {"QuoteModernTable", "si0001"}, {"TradeTable", "si0002"},    {"deDozeZazari", "si0003"},
    {"Graphics Modern", "si0004"},  {"DealingModern", "si0005"},
};

// A linear search; an unknown id gives null.
const char* englishOf(const char* id)
{
    for (const StandInText& entry : kTexts)
        if (std::strcmp(entry.id, id) == 0)
            return entry.english;
    return nullptr;
}

} // namespace

const StandInText* texts(std::size_t* count)
{
    if (count)
        *count = std::size(kTexts);
    return kTexts;
}

void registerTexts(CModule& module)
{
    CTranslateManager translator(QString::fromLatin1(TEXT_CONTEXT), &module);
    for (const StandInText& entry : kTexts)
        translator.AddDefaultText(entry.id, entry.english);
}

QString text(const char* id)
{
    // QCoreApplication::translate returns the source id when it has no translation, so equality
    // means none was found. An id unknown here too comes back as itself.
    const QString translated = QCoreApplication::translate(TEXT_CONTEXT, id);
    if (translated != QLatin1String(id))
        return translated;
    const char* english = englishOf(id);
    return english ? QString::fromLatin1(english) : translated;
}

QString componentTitle(const QString& component)
{
    for (const auto& title : kTitles)
        if (component == QLatin1String(title.component))
            return text(title.id);
    // For example, "QuoteModernTable" maps to si0001 and gives "Quotes table" when untranslated,
    // while an unlisted component keeps its own name.
    return component;
}

} // namespace standin
