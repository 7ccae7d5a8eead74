// The dealing engine's exceptions: each class carries its fixed text, reaches a handler of its
// base class with that text, and keeps it when copied.
#include "tamveld/dealing/DealingExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

template <class E>
std::string caughtText()
{
    try {
        throw E();
    } catch (const ServDealingException& error) {
        const ServDealingException copy = error; // copying copies the text
        EXPECT_STREQ(copy.what(), error.what());
        return error.what();
    } catch (...) {
        return "not a dealing exception";
    }
}

TEST(DealingExceptions, EveryClassCarriesItsText)
{
    struct Case {
        const char* name;
        std::function<std::string()> caught;
        const char* text;
    };
    const Case cases[] = {
        {"LimitException", caughtText<LimitException>, "Set incorrect limit"},
        {"ShortageDepoException", caughtText<ShortageDepoException>, "Add position"},
        {"SocketExistException", caughtText<SocketExistException>, "m_DealerSocket is null"},
        {"SocketOwnerException", caughtText<SocketOwnerException>, "Error in <COwnerClient::OutData>"},
        {"MarketRangeException", caughtText<MarketRangeException>, "Can't change actual price"},
        {"IdsException", caughtText<IdsException>, "Instrument not found in <CListPositionNlf::ConnectPosInstrumrnt>"},
        {"InstrException", caughtText<InstrException>, "Error instr in <CListSubscruber::getPrecis>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.caught(), c.text) << c.name;
    // Both bases are plain std::exceptions that hand back any text given to them.
    const std::exception& socket = FxModernException("Connect@2()");
    EXPECT_STREQ(socket.what(), "Connect@2()");
    const std::exception& dealing = ServDealingException("");
    EXPECT_STREQ(dealing.what(), "");
}

} // namespace
