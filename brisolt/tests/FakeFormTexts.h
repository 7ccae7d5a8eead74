// The small forms' texts without the module object: each key comes back marked ("<key>").
#pragma once

#include "brisolt/forms/FormTexts.h"

class FakeFormTexts : public brisolt::FormTexts {
public:
    QString Text(const char* key) const override { return QStringLiteral("<%1>").arg(QLatin1String(key)); }
};
