// Small helpers every module carries: the date-time formatter borrowed from the core, folder
// lookup through the core, actions identified by integers, layout and label builders, and the
// text and hex helpers used by the bus records.
#pragma once

#include "common_data/ModuleInterface.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class CModule;
class QAction;
class QActionGroup;
class QBoxLayout;
class QColor;
class QFont;
class QLabel;
class QMargins;
class QWidget;

// The core's formatting callbacks, handed out by message 3207.
using CoreFormatDateTimeFn = void (*)(const QDateTime& dateTime, const QString& format, QString& out);
// toUtc: the time is shown in UTC rather than in the process's local time.
using CoreFormatTimeTFn = void (*)(qint64 time, const QString& format, bool toUtc, QString& out);

class DateTimeFormatter {
public:
    DateTimeFormatter(CModule* module, intptr_t coreHandle);
    void Reset();
    QString FormatDateTime(const QDateTime& dateTime, const QString& format) const;
    QString FormatTimeT(qint64 time, const QString& format, bool toUtc) const;

private:
    CoreFormatDateTimeFn m_formatDateTime = nullptr;
    CoreFormatTimeTFn m_formatTimeT = nullptr;
};

// Folder by identifier through message 3128; the application's directory when refused.
QString getHostFolderPath(ModuleCallback callback, intptr_t coreHandle, int folderId);
QString getModuleFolderPath(CModule* module, int folderId);

// Actions identified by the integer in their data.
QAction* findActionById(const QList<QAction*>& actions, int id);
bool setActionChecked(const QList<QAction*>& actions, int id, bool checked);
bool setActionCheckable(const QList<QAction*>& actions, int id, bool checkable);
bool getActionId(const QAction* action, int& id);
void removeGroupActionById(QActionGroup* group, int id);
bool groupHasActionId(const QActionGroup* group, int id);

// Widgets.
void hideWidgetTree(QWidget* widget);
QBoxLayout* makeBoxLayout(int direction, Qt::Alignment alignment, const QMargins& margins, int spacing,
                          int stretch, QWidget* parent);
QLabel* makeColoredLabel(const QString& text, quint32 rgb, const QFont& font, QWidget* parent);

// Texts and bytes.
char* copyCString(char* destination, size_t size, const char* source);
int copyChars(char* destination, size_t size, const char* source);
char16_t* copyQStringToUtf16(char16_t* destination, const QString& text);
char16_t* copyWideString(char16_t* destination, const char16_t* source);
// Bounded copy into a fixed UTF-16 field: at most count - 1 units and a terminator.
char16_t* copyQStringToUtf16Bounded(char16_t* destination, size_t count, const QString& text);
// The zero-terminated UTF-16 text of at most units code units, read byte by byte: UTF-16 fields
// of packed records may sit at odd offsets.
QString boundedUtf16(const void* text, int units);
// A text of a fixed 8-bit field, bounded by the field even when not terminated.
QString fieldText(const char* field, size_t size);
int hexDigitValue(char character);
unsigned char* hexToBytes(unsigned char* buffer, int count, const QString& text);
QByteArray hexTextToBytes(const QString& text);
