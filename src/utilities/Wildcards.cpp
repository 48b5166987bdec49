// Wildcard search and matching of the string routines ("*" any run, "?" any one
// character).
#include <string>

#include "platform/runtime/StringUtils.h"
#include "utilities/StrUtils.h"

namespace {

// part matches text at 0-based `at`, "?" matching any character (text is long enough).
bool MatchesAt(const std::string& part, const std::string& text, std::size_t at) {
    for (std::size_t k = 0; k < part.size(); ++k)
        if (part[k] != '?' && part[k] != text[at + k]) return false;
    return true;
}

std::string CollapseStars(std::string pattern) {
    for (std::size_t at; (at = pattern.find("**")) != std::string::npos;) pattern.erase(at, 1);
    return pattern;
}

}  // namespace

int FindPart(const AnsiString& HelpWilds, const AnsiString& InputStr) {
    const std::string& part = HelpWilds.str();
    const std::string& input = InputStr.str();
    if (part.find('?') == std::string::npos) return Pos(HelpWilds, InputStr);
    if (input.size() < part.size()) return 0;
    for (std::size_t at = 0; at + part.size() <= input.size(); ++at)
        if (MatchesAt(part, input, at)) return static_cast<int>(at) + 1;
    return 0;
}

// The walk: plain characters and "?" step both positions; a "*" followed by a segment
// and another "*" takes the segment's leftmost occurrence in the rest of the input; a
// "*" followed by the pattern's tail must have the tail at the input's end. The tail
// is matched only within the input not yet consumed, so "ab*bc" does not match "abc"
// (the "b" cannot serve both sides of the star).
bool IsWild(const AnsiString& InputStr, const AnsiString& Wilds, bool IgnoreCase) {
    if (InputStr == Wilds) return true;
    std::string pattern = CollapseStars(Wilds.str());
    if (pattern == "*") return true;
    std::string input = InputStr.str();
    if (IgnoreCase) {
        input = AnsiUpperCase(input).str();
        pattern = AnsiUpperCase(pattern).str();
    }
    if (input.empty() || pattern.empty()) return false;

    std::size_t i = 0;
    std::size_t p = 0;
    while (i < input.size() && p < pattern.size()) {
        const char w = pattern[p];
        if (w != '*') {
            if (w != '?' && w != input[i]) return false;
            ++i;
            ++p;
            continue;
        }
        const std::size_t nextStar = pattern.find('*', p + 1);
        if (nextStar == std::string::npos) {
            const std::string tail = pattern.substr(p + 1);
            if (tail.size() > input.size() - i) return false;
            return MatchesAt(tail, input, input.size() - tail.size());
        }
        const std::string segment = pattern.substr(p + 1, nextStar - p - 1);
        const int found = FindPart(segment, input.substr(i));
        if (found == 0) return false;
        i += static_cast<std::size_t>(found - 1) + segment.size();
        p = nextStar;
    }
    if (i < input.size()) return false;
    // Pattern left over: only stars may remain (after collapsing, exactly one).
    return p == pattern.size() || pattern.substr(p) == "*";
}
