// The regular-expression component: its compiler (a state machine over the
// pattern's characters) and its backtracking matcher.
#include "numerics/Grep.h"

#include <cstring>
#include <vector>
#include <algorithm>

#include "platform/runtime/Published.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/Streams.h"
#include "numerics/StringFunctions.h"
#include "numerics/ZelError.h"

namespace {

// "\#hh" becomes the character of code hh; a "\#" whose backslash follows
// another backslash stays as it is.
std::string ResolveHexEscapes(const std::string& s, bool lower) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Two characters have to follow the "\#", so a shorter tail is copied as it stands. In
        // "\#41b" the digits give code 65, 'A', and the scan goes on at 'b'.
        const bool escape = s[i] == '\\' && i + 3 < s.size() && s[i + 1] == '#' &&
                            !(i > 0 && s[i - 1] == '\\');
        if (escape) {
            int pos = 1;
            const char c = static_cast<char>(ScanHexNumber(AnsiString(s.substr(i + 2, 2)), pos) & 0xFF);
            // The pattern was lowered before its escapes were resolved, so a letter that comes out
            // of a code has to be lowered here to fit the lowered text: code 41 then gives 'a'.
            out += lower ? zel::LowerAscii(c) : c;
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

const bool kGrepPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TGrep, TComponent>("TGrep")
        .Boolean("IgnoreCase", &TGrep::IgnoreCase, &TGrep::SetIgnoreCase, false)
        .String("RegExp", &TGrep::RegExp, &TGrep::SetRegExp)
        .Integer("SearchStartPos", &TGrep::SearchStartPos, &TGrep::SetSearchStartPos, 1)
        .Boolean("StopOnError", &TGrep::StopOnError, &TGrep::SetStopOnError, true)
        .Creatable();
    return true;
});

// What the compiler has just read. Literal also covers '.' and '^', and it is the state in which a
// plain character may extend the current run. AfterSet differs from AfterGroup in refusing a bare
// '-', and End refuses whatever follows '$'.
enum class State { Start, Literal, SetOpen, InSet, AfterSet, Group, AfterGroup, End };

}  // namespace

TGrep::TGrep(TComponent* AOwner) : TComponent(AOwner) {}

AnsiString TGrep::ErrorMessage(int Code) {
    // Indexed by the error code, so the order has to agree with the numbers Compile returns, and
    // GrepErrorTooLong has to be the last index. Codes outside the table give an empty string.
    static const char* const messages[] = {
        "",
        "reg.exp. must not start with $, *, ?, or +",
        "circumflex not allowed here",
        "no character allowed after end of line",
        "empty set",
        "circumflex has to be quoted in set",
        "mismatch of set brackets",
        "minus not allowed here",
        "mismatch of group brackets",
        "*, ?, + have to be applied to groups or sets only",
        "reg.exp. too long",
    };
    return Code >= 0 && Code <= GrepErrorTooLong ? AnsiString(messages[Code]) : AnsiString();
}

void TGrep::SetRegExp(const AnsiString& Value) {
    // The pattern is stored and compiled before the check, so after the exception regExp_ holds
    // the faulty pattern and compileResult_ its code. With stopOnError_ off nothing is raised.
    regExp_ = Value;
    const int code = CompileRegExp(Value);
    if (stopOnError_ && code != 0)
        throw EZelStringlError(
            zel::ComponentMessage(Name(), "error in regular expression - " + ErrorMessage(code)));
}

void TGrep::SetIgnoreCase(bool Value) {
    // The tokens hold lowered text when case is ignored, so a change of the flag needs a new
    // compilation. An error code goes to compileResult_ but is not raised here, whatever
    // stopOnError_ says.
    ignoreCase_ = Value;
    CompileRegExp(regExp_);
}

int TGrep::CompileRegExp(const AnsiString& Pattern) {
    compileResult_ = 0;
    std::string pattern = ignoreCase_ ? zel::LowerAscii(Pattern.str()) : Pattern.str();
    pattern = ResolveHexEscapes(pattern, ignoreCase_);
    tokenCount_ = 0;
    for (TGrepToken& t : tokens_) {
        t.Count = 0;
        t.Position = 0;
    }
    // Tokens made before an error stay in place and are counted: "ab)" leaves the run "ab" and
    // gives 8.
    compileResult_ = Compile(pattern);
    return compileResult_;
}

// Reads the pattern once from left to right. The state decides what a character means, and the
// last token made is the one being extended or repeated. The first error ends the work with its
// code.
int TGrep::Compile(const std::string& pattern) {
    State state = State::Start;
    bool negate = false;
    bool currentIsGroup = false;
    int rangeStart = -1;  // the member added last, -1 when none
    const std::size_t n = pattern.size();

    // Needs at least one token, which holds outside State::Start because leaving that state has
    // made one.
    auto current = [&]() -> TGrepToken& { return tokens_[tokenCount_ - 1]; };
    auto newToken = [&](TGrepTokenAct act, int count) {
        if (tokenCount_ >= GrepMaxTokens) return false;
        TGrepToken& t = tokens_[tokenCount_++];
        t.Act = act;
        t.Count = count;
        t.Position = 0;
        // For a set, Chars is a table indexed by character code, with '*' for a member and ' ' for
        // the rest. For runs it holds text.
        std::memset(t.Chars, act == taSet ? ' ' : 0, sizeof t.Chars);
        currentIsGroup = false;
        return true;
    };
    auto append = [&](char c) {
        TGrepToken& t = current();
        // The text sits in Chars[1] to Chars[Count], so "ab" gives Count 2 with 'a' at 1. A
        // refused character ends the compilation with GrepErrorTooLong.
        if (t.Count >= 255) return false;
        t.Chars[++t.Count] = c;
        return true;
    };
    auto newRun = [&](char c) { return newToken(taNormal, 0) && append(c); };
    auto addMember = [&](char c) {
        current().Chars[static_cast<unsigned char>(c)] = '*';
        rangeStart = static_cast<unsigned char>(c);
    };
    // Repetition of kind K on the current token; an error code or 0.
    auto repeat = [&](TGrepTokenAct k) -> int {
        TGrepToken& t = current();
        // A group is repeated as a whole: "(ab)*" becomes one taMult0 token with Count 2. An empty
        // one has to be refused, because Count 0 in a repetition token stands for any character.
        if (t.Act == taNormal && currentIsGroup) {
            if (t.Count == 0) return 9;  // an empty group: nothing to repeat
            t.Act = k;
        } else if (t.Act == taNormal && t.Count == 1) {
            t.Act = k;
        } else if (t.Act == taNormal && t.Count > 1) {
            // A repetition binds to the last character of a run: "abc*" is split into the run "ab"
            // and a taMult0 token for 'c'. After newToken, current() means the new token, while t
            // is still the shortened run.
            const char last = t.Chars[t.Count--];
            if (!newToken(k, 1)) return GrepErrorTooLong;
            current().Chars[1] = last;
        } else if (t.Act == taSet) {
            t.Act = k;
            // The sign of Count tells ElementAt what is repeated: above 0 a string of that length,
            // 0 any character, -1 a set.
            t.Count = -1;
        } else if (t.Act == taAnyByte) {
            t.Act = k;
            t.Count = 0;
        } else {
            // Reached for "^*" and for a second repetition such as "a**".
            return 9;
        }
        return 0;
    };
    auto repetitionOf = [](char c) { return c == '*' ? taMult0 : c == '+' ? taMult1 : taOpti; };

    for (std::size_t i = 0; i < n; ++i) {
        const char c = pattern[i];
        // The character after the current one, consumed with it; a backslash at the
        // pattern's end stands for itself.
        auto next = [&]() -> char { return i + 1 < n ? pattern[++i] : '\\'; };
        bool ok = true;
        int error = 0;
        switch (state) {
        case State::Start:
        case State::Literal:
        case State::AfterSet:
        case State::AfterGroup: {
            const bool start = state == State::Start;
            if (c == '.') {
                ok = newToken(taAnyByte, 0);
                state = State::Literal;
            } else if (c == '^') {
                if (!start) return 2;
                ok = newToken(taBol, 0);
                state = State::Literal;
            } else if (c == '$') {
                if (start) return 1;
                ok = newToken(taEol, 0);
                state = State::End;
            } else if (c == '*' || c == '+' || c == '?') {
                if (start) return 1;
                error = repeat(repetitionOf(c));
            } else if (c == '(') {
                ok = newToken(taNormal, 0);
                // Has to come after newToken, which clears the flag.
                currentIsGroup = true;
                state = State::Group;
            } else if (c == '[') {
                ok = newToken(taSet, -1);
                negate = false;
                rangeStart = -1;
                state = State::SetOpen;
            } else if (c == ')') {
                return 8;
            } else if (c == ']') {
                return 6;
            } else if (c == '-' && state == State::AfterSet) {
                return 7;
            } else {
                const char ch = c == '\\' ? next() : c;
                // A run grows while plain characters follow each other. After a group the current
                // token is taNormal as well, so the state is checked too; otherwise "(ab)c*" would
                // repeat "abc" instead of 'c'.
                if (state == State::Literal && current().Act == taNormal)
                    ok = append(ch);
                else
                    ok = newRun(ch);
                state = State::Literal;
            }
            break;
        }
        case State::SetOpen:
            if (c == '^') {
                // rangeStart stays -1 here, which is how InSet recognises a '-' directly after the
                // '^'.
                negate = true;
            } else if (c == ']') {
                return 4;
            } else if (c == '-') {
                return 7;
            } else {
                addMember(c == '\\' ? next() : c);
            }
            state = State::InSet;
            break;
        case State::InSet:
            if (c == '\\') {
                addMember(next());
            } else if (c == '-') {
                if (rangeStart < 0) return 7;  // "[^-": no member to start the range
                const int end = static_cast<unsigned char>(i + 1 < n ? pattern[++i] : '-');
                // The ends may come in either order, so "[z-a]" equals "[a-z]". The end then
                // starts a further range: "[a-c-e]" covers a to e. The counter is an int so that
                // the loop can end when hi is 255.
                const int lo = std::min(rangeStart, end), hi = std::max(rangeStart, end);
                for (int code = lo; code <= hi; ++code) current().Chars[code] = '*';
                rangeStart = end;
            } else if (c == ']') {
                // The flip waits for the closing bracket, when the members are complete: "[^ab]"
                // marks a and b until here, and afterwards everything but these two.
                if (negate)
                    for (char& m : current().Chars) m = m == '*' ? ' ' : '*';
                state = State::AfterSet;
            } else if (c == '^') {
                return 5;
            } else {
                addMember(c);
            }
            break;
        case State::Group:
            if (c == ')') {
                state = State::AfterGroup;
                currentIsGroup = true;
            } else if (c == '^') {
                return 2;
            } else {
                // Inside a group '.', '*' and the like are plain text, so "(a.b)" fits "a.b" but
                // not "axb". A ')' or '^' needs a backslash.
                ok = append(c == '\\' ? next() : c);
            }
            break;
        case State::End:
            return 3;
        }
        if (error != 0) return error;
        if (!ok) return GrepErrorTooLong;
    }
    return 0;
}

TGrepToken TGrep::GetRegExpToken(int Index) const {
    // Index counts from 1. The upper bound is applied first, so that with no tokens at all the
    // index ends at 1 and the first slot is returned.
    if (Index > tokenCount_) Index = tokenCount_;
    if (Index < 1) Index = 1;
    return tokens_[Index - 1];
}

// ---- matching ---------------------------------------------------------------

struct TGrep::Search {
    // Positions in the matcher count from 1: position p is text[p - 1], and length + 1 is the end
    // of the text. The buffer is borrowed from MatchString and has to outlive the search.
    const char* text;
    int length;
    std::int64_t steps = 0;
    // For each inner * and + token: the positions from which the rest of the
    // pattern was already tried after any number of further repetitions, and
    // failed. What follows a position depends on nothing else, so every start
    // meets each such position once at most and the search stays linear there.
    std::array<std::vector<bool>, GrepMaxTokens> failedFrom;
    // For each token after the first: the positions where it, and the rest of the
    // pattern behind it, failed.
    std::array<std::vector<bool>, GrepMaxTokens> failedAt;
};

namespace {

// The length of one repetition of a repetition token's element at p, -1 when it
// does not match there.
int ElementAt(const TGrepToken& t, const char* s, int length, int p) {
    if (t.Count > 0) {
        // The bound is tested before the comparison so that memcmp stays inside the text. A match
        // returns at least 1, which is what makes the repetition loops advance and end.
        if (p + t.Count - 1 > length) return -1;
        return std::memcmp(s + p - 1, t.Chars + 1, t.Count) == 0 ? t.Count : -1;
    }
    if (p > length) return -1;
    if (t.Count < 0 && t.Chars[static_cast<unsigned char>(s[p - 1])] != '*') return -1;
    return 1;
}

}  // namespace

bool TGrep::MatchAt(Search& s, int i, int p) {
    // The first token is tried once per start position, so remembering its failures would gain
    // nothing.
    if (i == 0) return MatchToken(s, i, p);
    std::vector<bool>& failed = s.failedAt[i];
    // Made on first use. Positions run from 1 to length + 1 and index the vector directly, hence
    // two extra entries.
    if (failed.empty()) failed.resize(static_cast<std::size_t>(s.length) + 2);
    if (failed[p]) return false;
    if (MatchToken(s, i, p)) return true;
    // The failure holds for later starts too, since the rest of the match does not depend on how p
    // was reached. A success needs no record because it ends the search.
    failed[p] = true;
    return false;
}

bool TGrep::MatchToken(Search& s, int i, int p) {
    // The count runs over all starts of one search, and passing the limit raises an error instead
    // of reporting "not found". Recursion goes one level deeper per token, so its depth depends on
    // the pattern and not on the text.
    if (++s.steps > stepLimit_)
        throw EZelStringlError(zel::ComponentMessage(
            Name(), "regular expression needs too many steps of backtracking on this text"));
    TGrepToken& t = tokens_[i];
    const bool last = i == tokenCount_ - 1;
    const int L = s.length;
    int nextPos = 0;
    int endPos = 0;
    switch (t.Act) {
    case taNormal:
        if (p + t.Count - 1 > L || std::memcmp(s.text + p - 1, t.Chars + 1, t.Count) != 0) return false;
        nextPos = p + t.Count;
        endPos = p + t.Count - 1;
        break;
    case taAnyByte:
    case taSet:
        if (p > L) return false;
        if (t.Act == taSet && t.Chars[static_cast<unsigned char>(s.text[p - 1])] != '*') return false;
        nextPos = p + 1;
        endPos = p;
        break;
    case taBol:
        if (p != 1) return false;
        nextPos = endPos = 1;
        break;
    case taEol:
        // Takes no character: in a text of length 3 it needs p = 4, and the match ends at 3.
        if (p != L + 1) return false;
        nextPos = p;
        endPos = L;
        break;
    case taMult0:
    case taMult1:
    case taOpti: {
        int q = p;
        // '+' takes its one required element here and then goes on like '*'.
        if (t.Act == taMult1) {
            const int n = ElementAt(t, s.text, L, q);
            if (n < 0) return false;
            q += n;
        }
        t.Position = p;
        if (last) {  // the final repetition takes all it can
            // For '?' the test q == p stops after one element. With "ab*" on "abbb" the repetition
            // starts at 2, q runs to 5 and the match ends at 4.
            for (int n; (t.Act != taOpti || q == p) && (n = ElementAt(t, s.text, L, q)) >= 0;) q += n;
            matchEnd_ = q - 1;
            return true;
        }
        std::vector<bool>* failed = nullptr;
        // '?' tries at most two positions, so it keeps no record.
        if (t.Act != taOpti) {
            failed = &s.failedFrom[i];
            if (failed->empty()) failed->resize(static_cast<std::size_t>(L) + 2);
        }
        for (;;) {  // fewest repetitions first
            if (failed != nullptr && (*failed)[q]) return false;
            // The rest of the pattern is tried before another element is taken. "a.*b" on "aXbYb"
            // fails at q = 2, succeeds at q = 3 and so matches "aXb", not the whole text.
            if (MatchAt(s, i + 1, q)) return true;
            if (failed != nullptr) (*failed)[q] = true;
            if (t.Act == taOpti && q > p) return false;
            const int n = ElementAt(t, s.text, L, q);
            if (n < 0) return false;
            q += n;
        }
    }
    }
    // Set before the following tokens are tried, so a later attempt overwrites what a failed one
    // left.
    t.Position = p;
    if (last) {
        matchEnd_ = endPos;
        return true;
    }
    return MatchAt(s, i + 1, nextPos);
}

bool TGrep::MatchString(const AnsiString& S, int& MatchPos) {
    const int L = S.Length();
    if (tokenCount_ == 1 && tokens_[0].Act == taMult0) {
        if (L > 0 && L < searchStartPos_) return false;
        matchStart_ = MatchPos = 1;
        matchEnd_ = L;
        return true;
    }
    std::string lowered;
    // lowered is declared outside the search because s keeps a pointer into it. Lowering changes
    // no length, so the positions found hold for S as well.
    if (ignoreCase_) lowered = zel::LowerAscii(S.str());
    Search s{ignoreCase_ ? lowered.c_str() : S.c_str(), L};
    bool found = false;
    // A search that starts behind the text finds nothing.
    if (tokenCount_ > 0 && searchStartPos_ <= L + 1) {
        // Every start up to the text's length, and always the one after the first
        // (the end of the text when the search starts on its last character).
        const int first = searchStartPos_ < 1 ? 1 : searchStartPos_;
        for (int p = first;; ++p) {
            // The same s serves all starts, which is what lets a later start profit from failures
            // already recorded.
            if (MatchAt(s, 0, p)) {
                found = true;
                break;
            }
            // A pattern with '^' can match at 1 at most, so one try is enough. With length 3, a
            // search from 1 tries 1, 2 and 3, and a search from 3 tries 3 and 4.
            if (tokens_[0].Act == taBol || (p >= L && p != first) || p + 1 > L + 1) break;
        }
    }
    matchStart_ = MatchPos = tokens_[0].Position;
    return found;
}

// ---- listing -------------------------------------------------------------------

namespace {

std::string Members(const TGrepToken& t) {
    std::string out;
    for (int c = 0; c < 256; ++c)
        if (t.Chars[c] == '*') out += static_cast<char>(c);
    return out;
}

// A Count of -1 or 0 gives an empty string instead of a huge length.
std::string Run(const TGrepToken& t) { return std::string(t.Chars + 1, t.Count > 0 ? t.Count : 0); }

std::string Repeated(const TGrepToken& t) {
    // Reads the sign of Count the same way as ElementAt, so both have to change together.
    if (t.Count > 0) return "(string) " + Run(t);
    if (t.Count == 0) return "(anychar) ";
    return "(set) " + Members(t);
}

}  // namespace

void TGrep::PrintRegExp(const AnsiString& FileName) const {
    std::string listing;
    // After a failed compilation this lists the tokens made up to the error, and the closing line
    // gives its message.
    for (int i = 0; i < tokenCount_; ++i) {
        const TGrepToken& t = tokens_[i];
        switch (t.Act) {
        case taNormal: listing += " taNormal: " + Run(t); break;
        case taAnyByte: listing += "taAnyByte: "; break;
        case taEol: listing += "    taEol: "; break;
        case taBol: listing += "    taBol: "; break;
        case taSet: listing += "    taSet: " + Members(t); break;
        case taMult0: listing += "  taMult0: " + Repeated(t); break;
        case taMult1: listing += "  taMult1: " + Repeated(t); break;
        case taOpti: listing += "   taOpti: " + Repeated(t); break;
        }
        listing += "\r\n";
    }
    listing += compileResult_ == 0 ? std::string("no errors") : ErrorMessage(compileResult_).str();
    listing += "\r\n";
    // The listing is complete in memory before the file is touched, and goes out in one write.
    SaveFileSafely(FileName, [&](TStream& out) { out.WriteBuffer(listing.data(), static_cast<int>(listing.size())); });
}
