// Small text helpers of the socket library.
#pragma once

#include <string>
#include <vector>

namespace Communication {

// The pieces of text between any of the delimiter characters; empty pieces are skipped.
std::vector<std::string> splitText(const std::string& text, const std::string& delimiters);
// Tokens first..last (inclusive, limited to those present) of splitText(text, separator), joined
// with the separator; a text of exactly one token gives that token whatever the range says.
std::string joinTokens(const std::string& text, const std::string& separator, int first, int last);
// The leading decimal integer (leading white space skipped); 0 when the text starts otherwise.
int parseInt(const std::string& text);

} // namespace Communication
