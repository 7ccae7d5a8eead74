/*
 * Bundles the helpers modules share. DateTimeFormatter borrows the core's formatting function
 * pointers once, at construction, and afterwards only calls them. Folder paths are asked of the
 * core and fall back to the application's directory. Actions are found by the integer kept in
 * their data, searching submenus. Further helpers copy text into fixed 8-bit and UTF-16 fields and
 * turn hex text into bytes.
 */
#include "common_data/SharedHelpers.h"

#include "common_data/CoreMessages.h"
#include "common_data/Module.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <cstring>

DateTimeFormatter::DateTimeFormatter(CModule* module, intptr_t coreHandle)
{
    if (!module)
        return;
    DateFormatterRecord record {};
    // When the module is null or the core refuses, both pointers stay null, and every Format call
    // then returns an empty string.
    if (module->SendBusMessage(coreHandle, MSG_GET_DATE_FORMATTER, reinterpret_cast<intptr_t>(&record), 0) == 0) {
        m_formatDateTime = reinterpret_cast<CoreFormatDateTimeFn>(record.formatDateTime);
        m_formatTimeT = reinterpret_cast<CoreFormatTimeTFn>(record.formatTimeT);
    }
}

void DateTimeFormatter::Reset()
{
    // After Reset, the formatter behaves as if the core had refused: empty results.
    m_formatDateTime = nullptr;
    m_formatTimeT = nullptr;
}

QString DateTimeFormatter::FormatDateTime(const QDateTime& dateTime, const QString& format) const
{
    QString out;
    if (m_formatDateTime)
        m_formatDateTime(dateTime, format, out);
    return out;
}

QString getHostFolderPath(ModuleCallback callback, intptr_t coreHandle, int folderId)
{
    if (callback) {
        FolderRequest request {};
        request.folderId = folderId;
        if (callback(coreHandle, MSG_GET_FOLDER, reinterpret_cast<intptr_t>(&request), 0) == 0) {
            // The last unit is forced to zero so that fromUtf16 stops inside the array even if the
            // core filled it completely.
            request.path[std::size(request.path) - 1] = 0;
            return QString::fromUtf16(request.path);
        }
    }
    // Reached when there is no callback or the core answers non-zero.
    return QCoreApplication::applicationDirPath();
}

QString getModuleFolderPath(CModule* module, int folderId)
{
    // A null module gives an empty string, not the application directory.
    if (!module)
        return QString();
    return getHostFolderPath(module->GetCallback(), module->GetOwnHandle(), folderId);
}

// Data that does not convert to an int counts as 0, so looking up id 0 also matches actions
// without integer data.
static int actionDataId(const QAction* action)
{
    bool ok = false;
    int value = action->data().toInt(&ok);
    return ok ? value : 0;
}

QAction* findActionById(const QList<QAction*>& actions, int id)
{
    // Every action at one level is tried before any submenu; submenus are then searched
    // depth-first in order, so a direct match wins over one nested deeper.
    for (QAction* action : actions)
        if (action && actionDataId(action) == id)
            return action;
    for (QAction* action : actions) {
        if (action && action->menu()) {
            if (QAction* found = findActionById(action->menu()->actions(), id))
                return found;
        }
    }
    return nullptr;
}

bool setActionChecked(const QList<QAction*>& actions, int id, bool checked)
{
    QAction* action = findActionById(actions, id);
    if (!action)
        return false;
    // Made checkable first, because Qt leaves a non-checkable action unchecked whatever setChecked
    // is told.
    action->setCheckable(true);
    action->setChecked(checked);
    return true;
}

bool setActionCheckable(const QList<QAction*>& actions, int id, bool checkable)
{
    QAction* action = findActionById(actions, id);
    if (!action)
        return false;
    action->setCheckable(checkable);
    return true;
}

// Unlike actionDataId, this tells "no integer" apart from 0: on false, id is left untouched.
bool getActionId(const QAction* action, int& id)
{
    if (!action)
        return false;
    bool ok = false;
    int value = action->data().toInt(&ok);
    if (!ok)
        return false;
    id = value;
    return true;
}

void removeGroupActionById(QActionGroup* group, int id)
{
    if (!group)
        return;
    // Only the first action with the id is removed from the group and deleted.
    for (QAction* action : group->actions()) {
        if (actionDataId(action) == id) {
            group->removeAction(action);
            delete action;
            return;
        }
    }
}

bool groupHasActionId(const QActionGroup* group, int id)
{
    if (!group)
        return false;
    for (QAction* action : group->actions())
        if (actionDataId(action) == id)
            return true;
    return false;
}

void hideWidgetTree(QWidget* widget)
{
    if (!widget)
        return;
    // findChildren is recursive, so every descendant is hidden, not just the direct children.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->hide();
    widget->hide();
}

QBoxLayout* makeBoxLayout(int direction, Qt::Alignment alignment, const QMargins& margins, int spacing,
                          int /*stretch*/, QWidget* parent)
{
    auto* layout = new QBoxLayout(static_cast<QBoxLayout::Direction>(direction), parent);
    layout->setAlignment(alignment);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* makeColoredLabel(const QString& text, quint32 rgb, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    // The alpha byte is forced opaque: 0x123456 becomes 0xff123456.
    palette.setColor(QPalette::WindowText, QColor::fromRgb(rgb | 0xff000000u));
    label->setPalette(palette);
    label->setFont(font);
    return label;
}

char* copyCString(char* destination, size_t size, const char* source)
{
    if (!destination || !source || size == 0)
        return destination;
    // Copies at most size - 1 characters and always terminates: a size of 4 and "abcdef" give
    // "abc".
    std::strncpy(destination, source, size);
    destination[size - 1] = 0;
    return destination;
}

int copyChars(char* destination, size_t size, const char* source)
{
    if (!destination || size == 0)
        return 0;
    // A null source zero-fills the field; otherwise up to size characters are copied, shorter
    // sources padded with zeros, and 1 is returned.
    if (!source) {
        std::memset(destination, 0, size);
        return 1;
    }
    std::strncpy(destination, source, size);
    return 1;
}

char16_t* copyQStringToUtf16(char16_t* destination, const QString& text)
{
    if (!destination || text.isNull())
        return destination;
    // Copies size + 1 units including the terminator, so destination must hold that many. A null
    // QString leaves destination as it was.
    std::memcpy(destination, text.utf16(), (text.size() + 1) * sizeof(char16_t));
    return destination;
}

char16_t* copyWideString(char16_t* destination, const char16_t* source)
{
    if (!destination || !source)
        return destination;
    size_t i = 0;
    // Copies up to and including the first zero unit, without bound: destination must be at least
    // as long as source.
    while ((destination[i] = source[i]) != 0)
        ++i;
    return destination;
}

char16_t* copyQStringToUtf16Bounded(char16_t* destination, size_t count, const QString& text)
{
    if (!destination || count == 0)
        return destination;
    // A count of 4 and "hello" give n = 3, so "hel" and a terminator fill the field's 4 units.
    size_t n = std::min<size_t>(count - 1, size_t(text.size()));
    // Fields of packed records may sit at odd offsets: bytes only.
    std::memcpy(destination, text.utf16(), n * sizeof(char16_t));
    const char16_t terminator = 0;
    std::memcpy(destination + n, &terminator, sizeof terminator);
    return destination;
}

QString boundedUtf16(const void* text, int units)
{
    if (!text || units <= 0)
        return QString();
    const auto* bytes = static_cast<const unsigned char*>(text);
    QString result;
    // Stops at the first zero unit or after units units, whichever comes first.
    for (int n = 0; n < units; ++n) {
        char16_t unit;
        std::memcpy(&unit, bytes + size_t(n) * sizeof(char16_t), sizeof(unit));
        if (!unit)
            break;
        result.append(QChar(unit));
    }
    return result;
}

QString fieldText(const char* field, size_t size)
{
    if (!field)
        return QString();
    // strnlen keeps the length within size, so an unterminated field is read only up to its end.
    return QString::fromLocal8Bit(field, qsizetype(strnlen(field, size)));
}

// Any character that is not a hex digit counts as 0.
int hexDigitValue(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    return 0;
}

unsigned char* hexToBytes(unsigned char* buffer, int count, const QString& text)
{
    // A text whose length is not exactly twice count leaves the buffer untouched.
    if (!buffer || count < 0 || text.size() != 2 * count)
        return buffer;
    const QByteArray latin = text.toLatin1();
    for (int i = 0; i < count; ++i)
        buffer[i] = static_cast<unsigned char>(16 * hexDigitValue(latin[2 * i]) + hexDigitValue(latin[2 * i + 1]));
    return buffer;
}

QByteArray hexTextToBytes(const QString& text)
{
    // An odd length, as in "abc", gives one byte that stays zero, since hexToBytes then refuses
    // because 3 is not 2.
    QByteArray bytes(text.size() / 2, '\0');
    hexToBytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size()), text);
    return bytes;
}
