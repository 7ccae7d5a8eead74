// A host of the information tab pages without the module object: the texts are the module's
// English defaults, the fonts the default one, the language and the broker's links what a test
// sets; the dealing dialogs and analytics requests are recorded (the requests answer what the test
// sets).
#pragma once

#include "DefaultText.h"

#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/tabs/TabHost.h"

#include <QStringList>

#include <vector>

class FakeTabHost : public brisolt::TabHost {
public:
    QString language;
    BrokerLinks links;
    std::vector<int32_t> dialogs;
    std::vector<int> analytics;
    int analyticsAnswer = 0;
    QStringList logged;

    QString Text(const char* key) const override { return defaultText(key); }
    QFont Font(int) const override { return QFont(); }
    QString CurrentLanguage() override { return language; }
    const BrokerLinks& Links() const override { return links; }
    bool OpenDealingDialog(int code) override
    {
        dialogs.push_back(code);
        return true;
    }
    int OpenAnalytics(int code) override
    {
        analytics.push_back(code);
        return analyticsAnswer;
    }
    void WriteLog(int, const QString& text) override { logged << text; }
};
