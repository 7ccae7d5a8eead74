// Description and title texts of item chains, and the bounds of the caller's buffer.
#include "DataTestCore.h"

namespace {

class TextTest : public DataStoreTest {
protected:
    // A zeroed text buffer with the given capacity and optional text already in it.
    static std::vector<char> Buffer(int32_t capacity, const QString& already = QString())
    {
        std::vector<char> buffer(sizeof(ItemTextBuffer), 0);
        for (int i = 0; i < ITEM_TEXT_UNITS; ++i) {
            const char16_t fill = u'#'; // shows a unit written past the terminator
            std::memcpy(buffer.data() + 2 * i, &fill, 2);
        }
        const char16_t zero = 0;
        for (int i = 0; i < already.size(); ++i) {
            const char16_t unit = already[i].unicode();
            std::memcpy(buffer.data() + 2 * i, &unit, 2);
        }
        std::memcpy(buffer.data() + 2 * already.size(), &zero, 2);
        std::memcpy(buffer.data() + 2048, &capacity, 4);
        return buffer;
    }
    QString Text(int id, intptr_t item, std::vector<char>& buffer)
    {
        EXPECT_EQ(Send(id, item, reinterpret_cast<intptr_t>(buffer.data())), 0);
        return utf16At(buffer.data(), 0, ITEM_TEXT_UNITS);
    }
};

TEST_F(TextTest, DescriptionOfADerivedItemNamesItsPeriod)
{
    struct Case {
        char unit;
        int32_t length;
        const char* expected;
    };
    for (const Case& c : {Case {'I', 5, "EURUSD Middle I 5"}, Case {'W', 5, "EURUSD Middle W "}}) {
        SCOPED_TRACE(c.expected);
        const intptr_t item = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", c.unit, c.length));
        std::vector<char> buffer = Buffer(ITEM_TEXT_UNITS);
        EXPECT_EQ(Text(MSG_ITEM_GET_DESCRIPTION, item, buffer), QString::fromLatin1(c.expected));
    }
}

TEST_F(TextTest, TitleTakesNameAndPeriodFromTheFirstInputEntry)
{
    const intptr_t item = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    OwnerInputEntry* entry = OwnedByHandle(item)->inputs.front();
    copyQStringToUtf16Bounded(entry->descriptor.name, 255, QStringLiteral("EUR/USD"));
    entry->descriptor.first = 15;
    std::vector<char> buffer = Buffer(ITEM_TEXT_UNITS, QStringLiteral("> "));
    EXPECT_EQ(Text(MSG_ITEM_GET_TITLE, item, buffer), QStringLiteral("> EUR/USD Middle I 15"));
    // A stand-alone item adds its own name and a comma before its sources.
    const intptr_t combined = StandAlone(Descriptor(QStringLiteral("MA"), "Middle", 'I', 5), {item});
    std::vector<char> description = Buffer(ITEM_TEXT_UNITS);
    EXPECT_EQ(Text(MSG_ITEM_GET_DESCRIPTION, combined, description), QStringLiteral("MA,EURUSD Middle I 5"));
}

TEST_F(TextTest, LongChainsStopAtTheBuffersCapacity)
{
    const QString longName(254, QLatin1Char('N'));
    intptr_t item = Create(Descriptor(longName, "Middle", 'I', 5));
    for (int i = 0; i < 4; ++i)
        item = StandAlone(Descriptor(longName, "Middle", 'I', 5), {item});

    struct Case {
        int32_t capacity;
        int expectedLength;
    };
    for (const Case& c : {Case {ITEM_TEXT_UNITS, 1023}, Case {10, 9}, Case {1, 0}}) {
        SCOPED_TRACE(c.capacity);
        std::vector<char> buffer = Buffer(c.capacity);
        const QString text = Text(MSG_ITEM_GET_DESCRIPTION, item, buffer);
        EXPECT_EQ(text.size(), c.expectedLength);
        EXPECT_EQ(rawAt<char16_t>(buffer.data(), 2 * c.expectedLength), u'\0');
        if (c.expectedLength + 1 < ITEM_TEXT_UNITS) { // the unit after the terminator is untouched
            EXPECT_EQ(rawAt<char16_t>(buffer.data(), 2 * (c.expectedLength + 1)), u'#');
        }
        EXPECT_EQ(rawAt<int32_t>(buffer.data(), 2048), c.capacity);
    }
    // A capacity larger than the buffer's 1,024 units is held to them.
    std::vector<char> buffer = Buffer(5000);
    EXPECT_EQ(Text(MSG_ITEM_GET_TITLE, item, buffer).size(), 1023);
    EXPECT_EQ(rawAt<int32_t>(buffer.data(), 2048), 5000);
}

} // namespace
