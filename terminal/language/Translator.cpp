/*
 * Keeps a two-level table of texts, first by context and then by key, behind Qt's translator
 * interface. AddText and RemoveText write under an exclusive lock, while Lookup and ContextCount
 * read under a shared lock, so readers on other threads can run side by side. Contexts and keys
 * arrive as bytes and are read as Latin-1, so the writers and Lookup compare the same QString
 * form. translate maps Lookup's answer to what Qt expects: null when a text is absent, and one
 * space when a text is empty.
 */
#include "terminal/language/Translator.h"

#include <mutex>

CTranslator::CTranslator(QObject* parent, const QString& name)
    : QTranslator(parent)
{
    // An empty name leaves the object name as QObject sets it.
    if (!name.isEmpty())
        setObjectName(name);
}

CTranslator::~CTranslator() = default;

void CTranslator::AddText(const QByteArray& context, const QByteArray& key, const QString& text)
{
    // The conversions run before the lock is taken, which keeps the exclusive section to the table
    // work.
    const QString contextName = QString::fromLatin1(context);
    const QString keyName = QString::fromLatin1(key);
    std::unique_lock lock(m_lock);
    auto it = m_table.find(contextName);
    // A context that already exists gets the key added or overwritten in place, so a repeated key
    // keeps only the last text.
    if (it != m_table.end()) {
        (*it.value())[keyName] = text;
        return;
    }
    // A new context always starts with the key being added, so no context is created empty.
    auto keys = std::make_shared<KeyTable>();
    keys->insert(keyName, text);
    m_table.insert(contextName, std::move(keys));
}

void CTranslator::RemoveText(const QByteArray& context, const QByteArray& key)
{
    std::unique_lock lock(m_lock);
    auto it = m_table.find(QString::fromLatin1(context));
    if (it == m_table.end())
        return;
    // The context is dropped only when this call removed its last key, so ContextCount counts only
    // contexts that still hold texts.
    if (it.value()->remove(QString::fromLatin1(key)) > 0 && it.value()->isEmpty())
        m_table.erase(it);
}

QString CTranslator::Lookup(const QString& context, const QString& key) const
{
    std::shared_lock lock(m_lock);
    auto it = m_table.constFind(context);
    if (it == m_table.constEnd())
        return QString();
    auto text = it.value()->constFind(key);
    if (text == it.value()->constEnd())
        return QString();
    // A stored text is never null, so an empty one stays distinguishable from an absent one.
    return text.value().isNull() ? QString(QLatin1String("")) : text.value();
}

QString CTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    // Qt may pass null pointers, and those have nothing to look up.
    if (!context || !sourceText)
        return QString();
    const QString text = Lookup(QString::fromLatin1(context), QString::fromLatin1(sourceText));
    if (text.isNull())
        return QString();
    if (text.isEmpty())
        return QStringLiteral(" ");
    return text;
}

int CTranslator::ContextCount() const
{
    std::shared_lock lock(m_lock);
    // Counts contexts, not keys.
    return int(m_table.size());
}
