/*
 * Converts between bytes and base64 text using the standard 64-character alphabet and '=' padding.
 */
#include "common_data/crypto/Base64.h"

#include <cstdlib>
#include <limits>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps one alphabet character to its 6-bit value; anything else, the terminator and '=' included,
// gives -1.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

int base64Encode(const unsigned char* bytes, int length, char** out)
{
    if (!out || length < 0 || (length > 0 && !bytes))
        return -1;
    // Keeps the capacity sum below from overflowing int.
    if (length > (std::numeric_limits<int>::max() - 4) / 4 * 3)
        return -1;
    // Four characters for each whole group of three bytes, four more for a padded tail, and one
    // for the terminator, so 5 bytes reserve 9.
    const int capacity = length / 3 * 4 + 4 + 1;
    char* text = static_cast<char*>(std::malloc(size_t(capacity)));
    if (!text)
        return -1;
    int o = 0;
    int i = 0;
    for (; i + 2 < length; i += 3) {
        const unsigned v = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | bytes[i + 2];
        text[o++] = kAlphabet[(v >> 18) & 63];
        text[o++] = kAlphabet[(v >> 12) & 63];
        text[o++] = kAlphabet[(v >> 6) & 63];
        text[o++] = kAlphabet[v & 63];
    }
    // One leftover byte gives two characters followed by "==", and two leftover bytes give three
    // characters followed by "=".
    if (i < length) {
        const bool two = i + 1 < length;
        const unsigned v = (unsigned(bytes[i]) << 16) | (two ? unsigned(bytes[i + 1]) << 8 : 0u);
        text[o++] = kAlphabet[(v >> 18) & 63];
        text[o++] = kAlphabet[(v >> 12) & 63];
        text[o++] = two ? kAlphabet[(v >> 6) & 63] : '=';
        text[o++] = '=';
    }
    text[o] = '\0';
    *out = text;
    return o;
}

int base64Decode(const char* text, unsigned char* buffer)
{
    if (!text || !buffer)
        return -1;
    int count = 0;
    const char* p = text;
    while (*p) {
        const int a = valueOf(p[0]);
        // A group that does not begin with an alphabet character ends decoding without an error
        // and returns the bytes written so far.
        if (a < 0)
            return count;
        const int b = valueOf(p[1]);
        if (b < 0)
            return -1;
        int c = -1, d = -1;
        bool pad3 = false, pad4 = false;
        if (p[2] == '=') {
            pad3 = true;
        } else if ((c = valueOf(p[2])) < 0) {
            return -1;
        }
        if (p[3] == '=') {
            pad4 = true;
        } else {
            // When the third character is '=', the fourth must be '=' too.
            if (pad3 || (d = valueOf(p[3])) < 0)
                return -1;
        }
        // For the group values 19, 22 and 4 followed by '=', this writes 77 and then 97 and stops.
        buffer[count++] = static_cast<unsigned char>((a << 2) | (b >> 4));
        if (!pad3)
            buffer[count++] = static_cast<unsigned char>(((b & 15) << 4) | (c >> 2));
        if (!pad4)
            buffer[count++] = static_cast<unsigned char>(((c & 3) << 6) | d);
        if (pad3 || pad4)
            break;
        p += 4;
    }
    return count;
}
