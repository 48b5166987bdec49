#pragma once
// TGrep: a small regular-expression component for 8-bit texts. A pattern compiles
// into at most 64 tokens - a literal run, any character, a set of characters, the
// text's beginning (^) or end ($), and the repetitions *, + and ? of exactly one
// literal character, group "( )", set or any character. The search backtracks:
// every repetition takes as few characters as it can, except the last token's,
// which takes all it can. Positions are 1-based.
//
// The search remembers where the rest of a pattern has failed already, so no
// position is tried twice for the same token and a search stays linear in the
// text's length times the tokens. It also counts its steps: a search that would
// run past the step limit raises EZelStringlError instead of hanging the program.
// The matcher recurses once per token, so its depth never exceeds 64 levels.
#include <array>
#include <cstdint>

#include "platform/runtime/Component.h"
#include "numerics/StringFunctions.h"

enum TGrepTokenAct : std::uint8_t { taNormal, taAnyByte, taEol, taBol, taSet, taMult0, taMult1, taOpti };

struct TGrepToken {
    TGrepTokenAct Act = taNormal;
    // taNormal: length of the run in Chars[1..n]; taSet: -1; repetitions: what is
    // repeated (n > 0 a run, -1 a set, 0 any character).
    std::int32_t Count = 0;
    TCharArr256 Chars{};  // a run in 1..n, or a set: '*' member, ' ' not
    std::int32_t Position = 0;  // where the token matched last
};

inline constexpr int GrepMaxTokens = 64;
// Compile results past the nine syntax errors: the pattern needs more than 64
// tokens or a run longer than 255 characters.
inline constexpr int GrepErrorTooLong = 10;

class TGrep : public TComponent {
public:
    explicit TGrep(TComponent* AOwner);

    bool StopOnError() const { return stopOnError_; }
    void SetStopOnError(bool v) { stopOnError_ = v; }
    const AnsiString& RegExp() const { return regExp_; }
    // Stores and compiles the pattern; a syntax error raises EZelStringlError
    // while StopOnError is set.
    void SetRegExp(const AnsiString& Value);
    bool IgnoreCase() const { return ignoreCase_; }
    void SetIgnoreCase(bool Value);  // compiles again, never raises
    int SearchStartPos() const { return searchStartPos_; }
    void SetSearchStartPos(int v) { searchStartPos_ = v; }

    int TokenCount() const { return tokenCount_; }
    int CompileResult() const { return compileResult_; }
    int MatchStart() const { return matchStart_; }
    int MatchEnd() const { return matchEnd_; }
    // Steps of backtracking one search may take before it gives up with an error.
    std::int64_t StepLimit() const { return stepLimit_; }
    void SetStepLimit(std::int64_t v) { stepLimit_ = v; }

    int CompileRegExp(const AnsiString& Pattern);
    TGrepToken GetRegExpToken(int Index) const;
    bool MatchString(const AnsiString& S, int& MatchPos);
    // Writes a listing of the tokens and of the compile result (EInOutError on failure).
    void PrintRegExp(const AnsiString& FileName) const;

    // The message of a compile result ("" for 0).
    static AnsiString ErrorMessage(int Code);

private:
    struct Search;
    bool MatchAt(Search& s, int i, int p);
    bool MatchToken(Search& s, int i, int p);
    int Compile(const std::string& pattern);

    int tokenCount_ = 0;
    bool stopOnError_ = true;
    std::array<TGrepToken, GrepMaxTokens> tokens_{};
    AnsiString regExp_;
    bool ignoreCase_ = false;
    int compileResult_ = 0;
    int matchEnd_ = 0;
    int matchStart_ = 0;
    int searchStartPos_ = 1;
    std::int64_t stepLimit_ = 50'000'000;
};
