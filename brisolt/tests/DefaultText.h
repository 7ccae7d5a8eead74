// The module's English default of a text key, the key itself for one it does not know: the texts
// of the hosts the tests make without the module object.
#pragma once

#include "brisolt/Brisolt.h"

#include <QString>

#include <cstring>

inline QString defaultText(const char* key)
{
    for (const auto& [id, text] : Brisolt::DefaultTexts())
        if (std::strcmp(id, key) == 0)
            return QString::fromLatin1(text);
    return QString::fromLatin1(key);
}
