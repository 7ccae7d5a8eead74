/*
 * Holds the core's built-in English texts and a process-wide translator pointer. coreTexts builds
 * the entries once, and registerCoreTexts hands them to a translator. translateCoreText asks the
 * translator set by setCoreTranslator, and without one falls back to the built-in text and then to
 * the key itself.
 */
#include "terminal/language/CoreTexts.h"

#include <atomic>

namespace Core {

namespace {

// Atomic so setCoreTranslator and readers on other threads need no lock; release and acquire make
// a translator's earlier setup visible to readers.
std::atomic<CTranslator*> g_translator {nullptr};

std::vector<TranslationEntry> buildCoreTexts()
{
    static const char* const texts[][2] = {
        {"CO0001", "Configurations"},
        {"C0071Warn", "Warning"},
        {"M0047", "Edit"},
        {"M0102", "Add"},
        {"C0015Delete", "Delete"},
        {"C0028Name", "Name"},
        {"C0086", "Version"},
        {"C0081", "Help"},
        {"C0128", "Activate"},
        {"C0007Cancel", "Cancel"},
        {"C0049Ok", "Ok"},
        {"CO0002", "List of configurations"},
        {"CO0003", "List of modules"},
        {"CO0004", "Delete configuration"},
        {"CO0005", "Delete module"},
        {"CO0006", "Do you want to delete"},
        {"CO0007", "Library"},
        {"CO0008", "already exists in config"},
        {"CO0009", "cannot be loaded"},
        {"CO0010", "Add/Change the confuguration name"},
        {"CO0011", "Configuration name"},
        {"CO0012Message", "Below there is a list of all configurations. You can create your own configurations "
                          "placing the modules you need into them."},
        {"CO0013", "Date"},
        {"CO0014", "Time"},
        {"CO0015", "Module"},
        {"CO0016", "Type"},
        {"CO0017", "Message"},
        {"CO0018", "File"},
        {"CO0019", "Line"},
        // The box of an address the desktop could not open (a help page, a mail link).
        {"CO0020", "Link not opened"},
        {"CO0021", "No program on this computer could open this address. Copy it and open it in a browser or mail "
                   "program:"},
    };
    // Each month yields two keys, CO00 plus the code for the short name and CO01 plus the code for
    // the full name, so CO00JAN is Jan and CO01JAN is January.
    static const char* const months[][3] = {
        {"JAN", "Jan", "January"}, {"FEB", "Feb", "February"}, {"MAR", "Mar", "March"},
        {"APR", "Apr", "April"},   {"MAY", "May", "May"},      {"JUN", "Jun", "June"},
        {"JUL", "Jul", "July"},    {"AUG", "Aug", "August"},   {"SEP", "Sep", "September"},
        {"OCT", "Oct", "October"}, {"NOV", "Nov", "November"}, {"DEC", "Dec", "December"},
    };
    std::vector<TranslationEntry> entries;
    for (const auto& text : texts)
        entries.emplace_back(CORE_TRANSLATE_CONTEXT, text[0], QString::fromLatin1(text[1]));
    for (const auto& month : months) {
        entries.emplace_back(CORE_TRANSLATE_CONTEXT, QByteArray("CO00") + month[0], QString::fromLatin1(month[1]));
        entries.emplace_back(CORE_TRANSLATE_CONTEXT, QByteArray("CO01") + month[0], QString::fromLatin1(month[2]));
    }
    return entries;
}

} // namespace

const std::vector<TranslationEntry>& coreTexts()
{
    // Built on the first call, and the static's initialization runs once even with concurrent
    // callers.
    static const std::vector<TranslationEntry> entries = buildCoreTexts();
    return entries;
}

void registerCoreTexts(CTranslator& translator)
{
    for (const TranslationEntry& entry : coreTexts())
        translator.AddText(entry.context, entry.key, entry.text);
}

void setCoreTranslator(CTranslator* translator)
{
    g_translator.store(translator, std::memory_order_release);
}

CTranslator* coreTranslator()
{
    return g_translator.load(std::memory_order_acquire);
}

QString translateCoreText(const char* key)
{
    // A null key gives an empty string.
    if (!key)
        return QString();
    if (CTranslator* translator = coreTranslator()) {
        const QString text = translator->translate(CORE_TRANSLATE_CONTEXT, key);
        // An empty translation falls back to the key itself, not to the built-in English.
        return text.isEmpty() ? QString::fromLocal8Bit(key) : text;
    }
    // Without a translator the built-in list is searched in order, and an unknown key comes back
    // as its own text.
    for (const TranslationEntry& entry : coreTexts())
        if (entry.key == key)
            return entry.text;
    return QString::fromLocal8Bit(key);
}

} // namespace Core
