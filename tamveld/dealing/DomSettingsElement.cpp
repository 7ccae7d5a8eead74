#include "tamveld/dealing/DomSettingsElement.h"

#include <QDomDocument>
#include <QLocale>

namespace Tamveld {

bool DomSettingsElement::HasAttribute(const QString& name) const
{
    return !m_element.isNull() && m_element.hasAttribute(name);
}

QVariant DomSettingsElement::GetValue(const QString& name, const QVariant& defaultValue) const
{
    if (!HasAttribute(name))
        return defaultValue;
    const QString text = m_element.attribute(name);
    if (!defaultValue.isValid())
        return text;
    const QMetaType type = defaultValue.metaType();
    if (type.id() == QMetaType::Bool) {
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
            return false;
        return defaultValue;
    }
    if (type.id() == QMetaType::QString)
        return text;
    if (type.id() == QMetaType::QByteArray)
        return text.toUtf8();
    bool ok = false;
    QVariant result;
    switch (type.id()) {
    case QMetaType::Int: result = text.trimmed().toInt(&ok); break;
    case QMetaType::LongLong: result = text.trimmed().toLongLong(&ok); break;
    case QMetaType::Double: result = text.trimmed().toDouble(&ok); break;
    default: {
        QVariant converted(text);
        ok = converted.convert(type);
        result = converted;
    }
    }
    return ok ? result : defaultValue;
}

void DomSettingsElement::SetValue(const QString& name, const QVariant& value)
{
    if (m_element.isNull())
        return;
    QString text;
    switch (value.metaType().id()) {
    case QMetaType::Bool: text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
    case QMetaType::QByteArray: text = QString::fromUtf8(value.toByteArray()); break;
    // Plain decimal notation, shortest form that reads back the same ("5000000", "0.0004").
    case QMetaType::Double:
        text = QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        break;
    default: text = value.toString();
    }
    m_element.setAttribute(name, text);
}

std::unique_ptr<ISettingsElement> DomSettingsElement::AddChild(const QString& name)
{
    if (m_element.isNull())
        return std::make_unique<DomSettingsElement>(QDomElement());
    QDomElement child = m_element.ownerDocument().createElement(name);
    m_element.appendChild(child);
    return std::make_unique<DomSettingsElement>(child);
}

std::unique_ptr<ISettingsElement> DomSettingsElement::FirstChild(const QString& name) const
{
    if (m_element.isNull())
        return std::make_unique<DomSettingsElement>(QDomElement());
    return std::make_unique<DomSettingsElement>(m_element.firstChildElement(name));
}

std::unique_ptr<ISettingsElement> DomSettingsElement::NextSibling() const
{
    if (m_element.isNull())
        return std::make_unique<DomSettingsElement>(QDomElement());
    return std::make_unique<DomSettingsElement>(m_element.nextSiblingElement());
}

} // namespace Tamveld
