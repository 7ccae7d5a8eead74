/*
 * Converts between attribute text and QVariant values for both settings-element implementations.
 * settingsValueText picks a text form by the value's meta type. settingsValueFromText parses by
 * the meta type of the default and falls back to that default whenever parsing fails.
 */
#include "tamveld/dealing/SettingsElement.h"

#include <QLocale>

namespace Tamveld {

QString settingsValueText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    case QMetaType::Double:
    // The C locale keeps the decimal point a '.' and adds no group separators, whatever the system
    // locale is.
    case QMetaType::Float: return QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    default: return value.toString();
    }
}

QVariant settingsValueFromText(const QString& text, const QVariant& defaultValue)
{
    if (!defaultValue.isValid())
        return text;
    const int type = defaultValue.metaType().id();
    if (type == QMetaType::Bool) {
        // Accepted in any letter case or as "1"/"0"; any other text, such as "yes", gives the
        // default.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
            return false;
        return defaultValue;
    }
    if (type == QMetaType::QString)
        return text;
    if (type == QMetaType::QByteArray)
        return text.toUtf8();
    bool ok = false;
    QVariant result;
    switch (type) {
    // Trimmed first, so " 42 " reads as 42; text such as "4x2" leaves ok false and gives the
    // default.
    case QMetaType::Int: result = text.trimmed().toInt(&ok); break;
    case QMetaType::LongLong: result = text.trimmed().toLongLong(&ok); break;
    case QMetaType::Double: result = text.trimmed().toDouble(&ok); break;
    default: {
        // Other types go through QVariant's own conversion; a failed conversion gives the default.
        QVariant converted(text);
        ok = converted.convert(defaultValue.metaType());
        result = converted;
    }
    }
    return ok ? result : defaultValue;
}

} // namespace Tamveld
