/*
 * Implements a module's translation service. The context is encoded to Latin-1 once at
 * construction and reused as the context field of every default-text record and as the context of
 * every Qt lookup. AddDefaultText fills a fixed-size record and sends a pointer to it over the
 * module's bus. Translate asks QCoreApplication::translate, and EmitLanguageUpdated only raises
 * the signal.
 */
#include "common_data/translate/TranslateManager.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// Copies up to size bytes and pads with zeros: a text of size bytes or more has no terminator.
void copyPadded(char* field, size_t size, const char* text)
{
    // Zeroing first pads a shorter text: "Quotes" fills 6 bytes and leaves the rest 0, and a null
    // text leaves the field all zeros.
    std::memset(field, 0, size);
    if (text)
        std::memcpy(field, text, strnlen(text, size));
}

} // namespace

CTranslateManager::CTranslateManager(const QString& context, CModule* module)
    : m_context(context), m_contextAscii(context.toLatin1()), m_module(module)
{
}

CTranslateManager::~CTranslateManager() = default;

void CTranslateManager::FillDefaultTextRecord(DefaultTextRecord& record, const QByteArray& context,
                                              const char* identifier, const char* defaultText)
{
    copyPadded(record.context, sizeof(record.context), context.constData());
    copyPadded(record.key, sizeof(record.key), identifier);
    copyPadded(record.text, sizeof(record.text), defaultText);
}

void CTranslateManager::AddDefaultText(const char* identifier, const char* defaultText)
{
    if (!m_module)
        return;
    DefaultTextRecord record;
    FillDefaultTextRecord(record, m_contextAscii, identifier, defaultText);
    // The record lives in this stack frame, so the pointer sent is valid only until this function
    // returns.
    m_module->SendBusMessage(m_module->GetOwnHandle(), MSG_ADD_DEFAULT_TEXT, reinterpret_cast<intptr_t>(&record), 0);
}

QString CTranslateManager::Translate(const char* identifier, const char* comment) const
{
    if (!identifier)
        return QString();
    return QCoreApplication::translate(m_contextAscii.constData(), identifier, comment);
}

QString CTranslateManager::TranslateText(const QString& key, const QString& comment)
{
    const QByteArray identifier = key.toLocal8Bit();
    const QByteArray note = comment.toLocal8Bit();
    // The named byte arrays keep their data alive while Translate reads it; a null comment goes on
    // as nullptr, an empty one as "".
    return Translate(identifier.constData(), comment.isNull() ? nullptr : note.constData());
}

void CTranslateManager::EmitLanguageUpdated()
{
    emit LocalizationLanguageUpdated();
}
