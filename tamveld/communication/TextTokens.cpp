/*
 * Splits text at delimiter characters, rejoins a range of the tokens and reads a leading integer.
 * joinTokens splits with its separator as a set of characters, so "a-b+c" split at "-+" gives a,
 * b, c, which join back as "a-+b-+c".
 */
#include "tamveld/communication/TextTokens.h"

#include <sstream>

namespace Communication {

std::vector<std::string> splitText(const std::string& text, const std::string& delimiters)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        // With no delimiters the whole text is one piece.
        const size_t end = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start)
            pieces.push_back(text.substr(start, stop - start));
        // Skips the delimiter; at the text's end start passes size() and the loop stops, so "a,,b"
        // gives a and b.
        start = stop + 1;
    }
    return pieces;
}

std::string joinTokens(const std::string& text, const std::string& separator, int first, int last)
{
    const std::vector<std::string> tokens = splitText(text, separator);
    if (tokens.empty())
        return {};
    if (tokens.size() == 1)
        return tokens.front();
    const int count = static_cast<int>(tokens.size());
    if (first < 0)
        first = 0;
    if (last >= count)
        last = count - 1;
    std::string joined;
    // Clamped "a b c", first 1, last 5 gives "b c"; first above last gives an empty string.
    for (int i = first; i <= last; ++i) {
        if (i > first)
            joined += separator;
        joined += tokens[static_cast<size_t>(i)];
    }
    return joined;
}

int parseInt(const std::string& text)
{
    std::istringstream stream(text);
    int value = 0;
    // On failure, overflow included, the result is 0.
    if (!(stream >> value))
        return 0;
    return value;
}

} // namespace Communication
