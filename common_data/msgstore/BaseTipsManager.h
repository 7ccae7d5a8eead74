// The base of a module's tips manager: lists the tips of the current trader level, checks each
// anchor's kind and asks the store for one tip window per tip.
#pragma once

#include "common_data/msgstore/TipFactory.h"
#include "common_data/msgstore/TipsWindowClient.h"

#include <QObject>

#include <memory>
#include <vector>

class CModule;

namespace MsgGui {

class BaseTipsManager : public QObject {
    Q_OBJECT
public:
    BaseTipsManager(CModule* module, std::shared_ptr<Msg::TipsWindowClient> client, QObject* parent = nullptr);

    // One tip request per listed tip whose anchor exists and is of its stated kind.
    void ShowTips(QObject* parent);
    int GetShownTipsCount();
    int HideTips();

    // The tips of a trader level (1 to 5).
    virtual std::vector<TipItem> GetTipsForLevel(int level) = 0;

protected:
    CModule* m_module;
    std::shared_ptr<Msg::TipsWindowClient> m_client;
    int m_tipWidth = 260;
    int m_tipHeight = 200;
};

} // namespace MsgGui
