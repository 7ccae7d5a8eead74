#include "common_data/translate/CommonTexts.h"

#include <QCoreApplication>

namespace Common {

const std::vector<std::pair<const char*, const char*>>& commonDefaultTexts()
{
    static const std::vector<std::pair<const char*, const char*>> texts {
        // The box of a link that no program of the desktop opened.
        {"cm0001", "Link not opened"},
        {"cm0002", "No program on this computer could open this address. Copy it and open it in a browser or mail "
                   "program:"},
        {"cm0003", "OK"},
        // Names a screen reader reads of shared views.
        {"cm0004", "Message page"},
        {"cm0005", "Page text"},
        {"cm0006", "Context menu"},
        // The news viewer beside the chart.
        {"cm0021", "News"},
    };
    return texts;
}

QString commonText(const char* key)
{
    if (!key)
        return QString();
    const QString translated = QCoreApplication::translate(COMMON_TRANSLATE_CONTEXT, key);
    if (translated != QLatin1String(key))
        return translated;
    for (const auto& [id, text] : commonDefaultTexts())
        if (qstrcmp(id, key) == 0)
            return QString::fromLatin1(text);
    return translated;
}

} // namespace Common
