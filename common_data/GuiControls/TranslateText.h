// Texts of the widget controls.
#pragma once

#include <QString>

// The module's translation of the key with every backslash-n turned into a line break; an empty
// key comes back empty without asking the module.
QString translateWithLineBreaks(const QString& text);
