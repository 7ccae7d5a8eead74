/*
 * The key is translated by the current module, or kept as is when there is none, before literal
 * backslash-n pairs become line breaks.
 */
#include "common_data/GuiControls/TranslateText.h"

#include "common_data/Module.h"

QString translateWithLineBreaks(const QString& text)
{
    if (text.isEmpty())
        return text;
    CModule* module = getModuleInstance();
    QString translated = module ? module->Translate(text, QString()) : text;
    translated.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return translated;
}
