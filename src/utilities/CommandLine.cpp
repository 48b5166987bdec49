// Command lines: cutting a command line into parameters, splitting it into program
// and parameters, the program's own parameters, and finding a switch's argument.
#include <fstream>
#include <iterator>
#include <string>

#include "platform/runtime/SystemText.h"
#include "platform/runtime/StringUtils.h"
#include "utilities/CtrlUtils.h"
#include "utilities/StrUtils.h"

namespace {

// The unsigned cast keeps characters above 127 out of the separators; as plain signed chars they
// would be negative. Zero is no separator either.
bool IsSeparator(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// Cuts the parameter that starts at or after pos; pos moves behind it. A parameter
// may be of any length.
std::string CutParameter(const std::string& line, std::size_t& pos) {
    const std::size_t end = line.size();
    // Skips separators and empty quote pairs ahead of the parameter, so an empty result can only
    // mean that the line is used up.
    while (pos < end) {
        if (IsSeparator(line[pos])) ++pos;
        else if (line[pos] == '"' && pos + 1 < end && line[pos + 1] == '"') pos += 2;
        else break;
    }
    std::string parameter;
    while (pos < end && static_cast<unsigned char>(line[pos]) > 32) {
        if (line[pos] != '"') {
            parameter += line[pos++];
            continue;
        }
        // Quotes may open in the middle of a parameter: a"b c"d gives ab cd. A quote that is never
        // closed takes in the rest of the line.
        ++pos;
        while (pos < end && line[pos] != '"') parameter += line[pos++];
        if (pos < end) ++pos;  // the closing quote
    }
    return parameter;
}

// The command line up to its terminating zero, if any.
std::string Terminated(const AnsiString& line) { return std::string(line.c_str()); }

std::vector<std::string> CutAll(const AnsiString& cmdLine) {
    const std::string line = Terminated(cmdLine);
    std::vector<std::string> parameters;
    std::size_t pos = 0;
    // The first empty parameter ends the list, which relies on CutParameter skipping "" pairs.
    for (std::string p = CutParameter(line, pos); !p.empty(); p = CutParameter(line, pos))
        parameters.push_back(std::move(p));
    return parameters;
}

}  // namespace

namespace ux {

int CommandLineParamCount(const AnsiString& CmdLine) { return static_cast<int>(CutAll(CmdLine).size()); }

AnsiString CommandLineParamStr(const AnsiString& CmdLine, int Index) {
    if (Index < 0) return AnsiString();
    const std::string line = Terminated(CmdLine);
    std::size_t pos = 0;
    std::string p;
    // Cuts from the start up to Index; past the last parameter the cut is empty and that empty
    // text is returned.
    for (int i = 0; i <= Index; ++i) {
        p = CutParameter(line, pos);
        if (p.empty()) break;
    }
    return AnsiString(std::move(p));
}

std::vector<AnsiString> ProgramParameters() {
    // The system lists the arguments here with a zero byte after each one, so blanks and quotes
    // inside them need no parsing.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<AnsiString> params;
    std::size_t from = 0;
    while (from < all.size()) {
        std::size_t end = all.find('\0', from);
        // Covers a last argument without its zero. Two zeros in a row give an empty parameter,
        // which is kept so that later indexes stay right.
        if (end == std::string::npos) end = all.size();
        params.push_back(fw::ProgramText(std::string_view(all).substr(from, end - from),
                                         "The program's parameter " + AnsiString(static_cast<int>(params.size()))));
        from = end + 1;
    }
    return params;
}

AnsiString CmdLineArgOf(const std::vector<AnsiString>& Params, const AnsiString& Switch,
                        const TCharSet& SwitchChars) {
    // Starts at 1 because entry 0 is the program itself.
    for (std::size_t i = 1; i < Params.size(); ++i) {
        const AnsiString& p = Params[i];
        // An empty set lets any first character pass, but that character is still dropped before
        // comparing: -o, /o and xo then all match the switch "o".
        const bool qualifies = SwitchChars.Empty() || (p.Length() >= 2 && SwitchChars.Contains(p[1]));
        if (!qualifies || !AnsiSameText(p.SubString(2, p.Length() - 1), Switch)) continue;
        // The first match decides. A switch standing last gives empty text, the same answer as a
        // switch not found.
        return i + 1 < Params.size() ? Params[i + 1] : AnsiString();
    }
    return AnsiString();
}

}  // namespace ux

void SplitCommandLine(const AnsiString& CmdLine, AnsiString& ExeName, AnsiString& Params) {
    // The outputs are cleared before CmdLine is read, so CmdLine must not be the same variable as
    // either of them.
    ExeName = AnsiString();
    Params = AnsiString();
    const std::vector<std::string> parameters = CutAll(CmdLine);
    if (parameters.empty()) return;
    ExeName = parameters[0];
    std::string joined;
    for (std::size_t i = 1; i < parameters.size(); ++i) {
        if (i > 1) joined += ' ';
        const std::string& p = parameters[i];
        joined += p.find(' ') == std::string::npos ? p : '"' + p + '"';
    }
    Params = AnsiString(std::move(joined));
}

AnsiString GetCmdLineArg(const AnsiString& Switch, const TCharSet& SwitchChars) {
    return ux::CmdLineArgOf(ux::ProgramParameters(), Switch, SwitchChars);
}
