/*
 * Checks base64Encode and base64Decode against fixed encode vectors, decode cases that show where
 * decoding stops or fails, and a round trip of all 256 byte values. Every encode goes through the
 * local helper, which takes the allocated output, checks it and frees it.
 */
#include "common_data/crypto/Base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// base64Encode allocates the text through out and returns its length. The helper checks the NUL at
// out[n], copies the n characters and releases the buffer with std::free, so every test gets a
// plain std::string.
std::string encode(const std::string& bytes)
{
    char* out = nullptr;
    const int n = base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &out);
    EXPECT_GE(n, 0);
    std::string text(out, size_t(n));
    EXPECT_EQ(out[n], '\0');
    std::free(out);
    return text;
}
} // namespace

TEST(Base64, EncodesWithPadding)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encode(c.in), c.out) << c.in;
}

TEST(Base64, DecodesGroupsAndStopsWhereDocumented)
{
    const struct {
        const char* text;
        int result;
        std::string bytes;
    } cases[] = {
        {"Zm9v", 3, "foo"},
        {"Zm9vYmFy", 6, "foobar"},
        {"Zm8=", 2, "fo"},
        {"Zg==", 1, "f"},
        {"Zg==Zm9v", 1, "f"},      // decoding ends after a padded group
        {"Zm9v\nYmFy", 3, "foo"},  // a line break at the start of a group ends it
        {"", 0, ""},
        {"Z", -1, ""},             // a single character
        {"Zm=v", -1, ""},          // "=" in third place, base64 character in fourth
        {"Zm9", -1, ""},           // the text ends inside a group
        {"Z*9v", -1, ""},
    };
    for (const auto& c : cases) {
        // 16 zeroed bytes hold the longest expected result: "Zm9vYmFy" decodes to 6 bytes.
        unsigned char buffer[16] = {};
        const int n = base64Decode(c.text, buffer);
        EXPECT_EQ(n, c.result) << c.text;
        // Bytes are compared only for a positive result. For 0 and -1 the buffer's content is not
        // checked.
        if (n > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(n)), c.bytes) << c.text;
        }
    }
}

TEST(Base64, RoundTripsAllByteValues)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(char(i));
    const std::string text = encode(bytes);
    // The 256 bytes encode to 86 groups, which is 344 characters with the last group padded. 344 /
    // 4 * 3 = 258 bytes of room, so substr cuts the two spare bytes.
    std::string buffer(text.size() / 4 * 3, '\0');
    const int n = base64Decode(text.c_str(), reinterpret_cast<unsigned char*>(buffer.data()));
    ASSERT_EQ(n, 256);
    EXPECT_EQ(buffer.substr(0, 256), bytes);
}
