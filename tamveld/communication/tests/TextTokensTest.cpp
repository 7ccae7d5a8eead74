/*
 * Table-driven tests of the text token helpers: each row pairs an input with the result it should
 * give, and a failing row prints its input so the case can be found.
 */
#include "tamveld/communication/TextTokens.h"

#include <gtest/gtest.h>

using namespace Communication;

TEST(TextTokens, SplitTextTable)
{
    struct Case {
        std::string text;
        std::string delimiters;
        std::vector<std::string> pieces;
    };
    // The rows require that runs of delimiters, leading and trailing ones included, give no empty
    // pieces; that text with no pieces gives an empty list; that any character of the delimiter
    // string splits; and that an empty delimiter string keeps the text whole.
    const Case cases[] = {
        {"127.0.0.1", ".", {"127", "0", "0", "1"}},
        {"..a..b.", ".", {"a", "b"}},
        {"", ".", {}},
        {"...", ".", {}},
        {"HTTP/1.0 200 OK\r\n", " ", {"HTTP/1.0", "200", "OK\r\n"}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitText(c.text, c.delimiters), c.pieces) << c.text;
}

TEST(TextTokens, JoinTokensTable)
{
    struct Case {
        std::string text;
        std::string separator;
        int first;
        int last;
        std::string joined;
    };
    // A last index past the end stops at the final token, a negative first starts at token 0, and
    // a first above last gives empty text.
    const Case cases[] = {
        {"192.168.10.20", ".", 0, 2, "192.168.10"},
        {"10.20", ".", 0, 5, "10.20"},
        {"single", ".", 3, 7, "single"}, // one token whatever the range
        {"", ".", 0, 2, ""},
        {"a.b.c", ".", 5, 6, ""}, // first beyond the last token
        {"a.b.c", ".", 1, 1, "b"},
        {"a.b.c", ".", -2, 0, "a"},
        {"HTTP/1.1 407 Proxy", " ", 1, 1, "407"},
        {"a.b.c", ".", 2, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinTokens(c.text, c.separator, c.first, c.last), c.joined)
            << c.text << " " << c.first << ".." << c.last;
}

TEST(TextTokens, ParseIntTable)
{
    struct Case {
        std::string text;
        int value;
    };
    // Leading whitespace is skipped and reading stops at the first non-digit, so text that does
    // not start with a number after the whitespace gives 0.
    const Case cases[] = {
        {"200\r\n", 200}, {"  42abc", 42}, {"-7", -7}, {"abc", 0}, {"", 0}, {"\t\n 1059", 1059}, {"x200", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInt(c.text), c.value) << c.text;
}
