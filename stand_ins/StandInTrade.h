// A double click on an instrument in a stand-in's table or chart: a trade of it, as the dealing
// component's trading request (16015, open flag 1) with the instrument in its text; a double click
// on an open position in the trade table: its close (16015, close flag 1, the instrument in the
// text). Each answers the dealing component's answer, -1 when no dealing component is loaded.
#pragma once

#include "common_data/CoreMessages.h"
#include "common_data/Module.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"

#include <QString>

namespace standin {

inline intptr_t dealingHandle(CModule& module)
{
    return module.FindModule(QString::fromLatin1(bus::DEALING_INTERFACE), QString::fromLatin1(bus::DEALING_NAME),
                             QString::fromLatin1(QUILLMAR_PROVIDER));
}

inline int sendTradingRequest(CModule& module, const QString& instrument, bool close)
{
    const intptr_t dealing = dealingHandle(module);
    if (!dealing)
        return -1;
    bus::TradingRequest request {};
    copyCString(request.text, sizeof(request.text), instrument.toLatin1().constData());
    if (close)
        request.closeFlag = 1;
    else
        request.openFlag = 1;
    return module.SendBusMessage(dealing, bus::MSG_DEALING_TRADE, reinterpret_cast<intptr_t>(&request), 0);
}

inline int sendTrade(CModule& module, const QString& instrument)
{
    return sendTradingRequest(module, instrument, false);
}

inline int sendClose(CModule& module, const QString& instrument)
{
    return sendTradingRequest(module, instrument, true);
}

} // namespace standin
