/*
 * Asks the core over the bus for the current interface language and the product name, and asks the
 * main window whether game mode is on, then turns the fixed-size records they fill into QStrings.
 * Each query starts from a fallback string. It returns that fallback as soon as the module, its
 * callback, a count or a reply is missing.
 */
#include "common_data/GuiControls/CoreQueries.h"

#include "common_data/CoreMessages.h"
#include "common_data/Module.h"

#include <cstring>
#include <vector>

namespace Gui {

namespace {

// Reads a UTF-16 field of a fixed record that may lack a terminator. It stops at the first zero
// unit or after units units, whichever comes first, so a full field is never read past its end.
// For example, units 4 holding A, B, 0, x gives "AB".
QString Utf16Field(const char16_t* field, size_t units)
{
    size_t length = 0;
    while (length < units && field[length] != 0)
        ++length;
    return QString::fromUtf16(field, static_cast<qsizetype>(length));
}

// Bounds the language list asked for, whatever count the core reports.
constexpr int32_t kMaxLanguages = 4096;

} // namespace

QString QueryCurrentLanguage(CModule* module)
{
    QString result = QStringLiteral("English");
    if (!module || !module->GetCallback())
        return result;
    int32_t count = 0;
    module->SendBusMessage(module->GetOwnHandle(), MSG_GET_LANGUAGE_COUNT, reinterpret_cast<intptr_t>(&count), 0);
    // A count of zero, a negative count or one above kMaxLanguages keeps the fallback, so the
    // vector below is never sized from an implausible reply.
    if (count <= 0 || count > kMaxLanguages)
        return result;
    std::vector<LanguageRecord> records(static_cast<size_t>(count));
    // Records the core leaves unfilled read as not current and with an empty name.
    std::memset(records.data(), 0, records.size() * sizeof(LanguageRecord));
    LanguageListRequest request {count, records.data()};
    module->SendBusMessage(module->GetOwnHandle(), MSG_GET_LANGUAGES, reinterpret_cast<intptr_t>(&request), 0);
    // The reply may lower request.count. Taking the minimum keeps the loop inside the vector even
    // if the reply reports more records than were asked for.
    const int32_t filled = std::min(request.count, count);
    for (int32_t i = 0; i < filled; ++i) {
        if (records[i].current == 1) {
            const char* name = records[i].name;
            // strnlen bounds the name by its array, so a name that fills the array without a
            // terminator is read only within it.
            return QString::fromLocal8Bit(name, static_cast<qsizetype>(strnlen(name, sizeof(records[i].name))));
        }
    }
    return result;
}

QString QueryWindowTitle(CModule* module)
{
    QString title = QStringLiteral("QuillmarTerminal");
    if (!module || !module->GetCallback())
        return title;
    // char16_t storage keeps the UTF-16 fields aligned.
    std::vector<char16_t> contacts(sizeof(CustomizationContacts) / sizeof(char16_t), 0);
    // A nonzero reply means the request was refused, and the fallback title stays.
    if (module->SendBusMessage(module->GetOwnHandle(), MSG_GET_CUSTOMIZATION_CONTACTS,
                               reinterpret_cast<intptr_t>(contacts.data()), 0) != 0)
        return title;
    // The product name is found by its byte offset in the record, divided by the unit size to get
    // a char16_t index into the buffer.
    title = Utf16Field(contacts.data() + offsetof(CustomizationContacts, productName) / sizeof(char16_t),
                       sizeof(CustomizationContacts::productName) / sizeof(char16_t));

    const intptr_t mainWindow = module->FindModule(QString::fromLatin1(MAIN_WINDOW_INTERFACE), QString(),
                                                   QString::fromLatin1(QUILLMAR_PROVIDER));
    // Without a main window module, the title is the product name alone.
    if (!mainWindow)
        return title;
    // Zero-initialised, so on stays 0 if the main window does not fill the record.
    GuiGameModeInfo info {};
    module->SendBusMessage(mainWindow, MSG_GUI_GET_GAME_MODE_INFO, reinterpret_cast<intptr_t>(&info), 0);
    // In game mode, the game-mode title is read for at most 1024 units and appended in
    // parentheses.
    if (info.on != 0)
        title += QStringLiteral(" (") + Utf16Field(info.title, 1024) + QLatin1Char(')');
    return title;
}

} // namespace Gui
