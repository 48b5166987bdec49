/*
 * Turns the text of an operator script into a flat list of instructions, or throws EBenchSetup
 * naming the place that is wrong. ParseOperatorScript cuts the text into lines and words and wraps
 * each command in a Reader; ReadInstruction then fills in the fields that command uses, with range
 * and word count checked on the way. Loops stay flat: a stack of open repeats ties each repeat to
 * its end by index. A script that parses therefore has its loops closed, and a repeat forever
 * holds at least one blocking command.
 */
#include "sim/OperatorScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "sim/BenchConfig.h"
#include "sim/BenchSetupError.h"
#include "platform/kernel/Names.h"

namespace sim {

namespace {

constexpr std::size_t kMaxInstructions = 10000;
constexpr double kDefaultGlitchTicks = 40;  // 20 us: a spike right after an impulse


// The words of one command, with the checks on them. Fail does not return, so code after a check
// can rely on it having passed.
class Reader {
public:
    Reader(std::string_view origin, int line, std::vector<std::string> words, std::string text)
        : origin_(origin), line_(line), words_(std::move(words)), text_(std::move(text)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw EBenchSetup((origin_ + " line " + std::to_string(line_) + " ('" + text_ + "'): " + what)
                              .c_str());
    }

    std::size_t Count() const { return words_.size(); }
    // A word past the end reads as empty, which matches no keyword, so optional words can be
    // tested without checking Count first.
    std::string Word(std::size_t i) const { return i < words_.size() ? kernel::LowerCaseText(words_[i]) : ""; }

    // The whole word must be a number: "12x" stops at the x and is refused, and so are "inf",
    // "nan" and values out of double's range. Both bounds are allowed values.
    double Number(std::size_t i, double low, double high, const char* what) const {
        if (i >= words_.size()) Fail(std::string("missing ") + what);
        const std::string& word = words_[i];
        // strtod sets errno on a range error but does not clear it on success; an old ERANGE would
        // make a good number fail below.
        errno = 0;
        char* end = nullptr;
        double value = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
            Fail(std::string(what) + " must be a number, not '" + word + "'");
        if (value < low || value > high) {
            std::ostringstream range;
            range << what << " must lie within " << low << " .. " << high;
            Fail(range.str());
        }
        return value;
    }

    // The count includes the command itself, and must match exactly: too few words fail as well as
    // too many.
    void ExpectWords(std::size_t count) const {
        if (words_.size() != count) Fail("unexpected words");
    }

private:
    std::string origin_;
    int line_;
    std::vector<std::string> words_;
    std::string text_;
};

Button ReadButton(const Reader& reader, const std::string& word) {
    if (word == "remote") return Button::Remote;
    if (word == "up") return Button::Up;
    if (word == "down") return Button::Down;
    reader.Fail("press needs remote, up or down");
}

Comparison ReadComparison(const Reader& reader, const std::string& word) {
    if (word == ">=") return Comparison::AtLeast;
    if (word == "<=") return Comparison::AtMost;
    if (word == ">") return Comparison::Above;
    if (word == "<") return Comparison::Below;
    if (word == "==") return Comparison::Equal;
    reader.Fail("a wait compares with >=, <=, >, < or ==");
}

// Keywords are tried first and anything else is taken as a number of seconds, so a misspelt "wait
// sped" is reported as a bad waiting time.
void ReadWait(const Reader& reader, Instruction& instruction) {
    std::string what = reader.Word(1);
    if (what == "start") {
        reader.ExpectWords(2);
        instruction.kind = Instruction::Kind::WaitStart;
        return;
    }
    if (what == "throttle") {
        if (reader.Word(2) != "measured") reader.Fail("wait throttle needs measured");
        reader.ExpectWords(3);
        instruction.kind = Instruction::Kind::WaitThrottleMeasured;
        return;
    }
    if (what == "speed" || what == "rpm" || what == "brake" || what == "force") {
        instruction.kind = Instruction::Kind::WaitFor;
        instruction.quantity = what == "speed" ? Quantity::Speed
                               : what == "rpm" ? Quantity::Rpm
                               : what == "brake" ? Quantity::Brake
                                                 : Quantity::Force;
        instruction.comparison = ReadComparison(reader, reader.Word(2));
        instruction.preset = reader.Word(3) == "preset";
        if (instruction.preset && instruction.quantity != Quantity::Rpm) reader.Fail("only rpm compares with preset");
        // With preset the value stays 0, so a reader of the instruction must look at the preset
        // flag before using it.
        if (!instruction.preset) instruction.value = reader.Number(3, -1e6, 1e6, "the value");
        // "wait speed >= 190 timeout 30" has six words, the number at index 5. Any other shape
        // must have exactly four, so a timeout without its number fails. The lower bound keeps a
        // written timeout apart from 0, the mark for none given.
        if (reader.Count() == 6 && reader.Word(4) == "timeout")
            instruction.timeoutS = reader.Number(5, 0.001, 86400, "the timeout");
        else
            reader.ExpectWords(4);
        return;
    }
    instruction.kind = Instruction::Kind::Wait;
    instruction.value = reader.Number(1, 0, 86400, "the waiting time");
    reader.ExpectWords(2);
}

Instruction ReadInstruction(const Reader& reader) {
    Instruction instruction;
    std::string command = reader.Word(0);
    using Kind = Instruction::Kind;
    if (command == "throttle") {
        instruction.kind = Kind::Throttle;
        instruction.value = reader.Number(1, 0, 100, "the throttle percentage");
        // "throttle 80 over 3" has four words; without the ramp there must be two, and ramp stays
        // 0.
        if (reader.Count() == 4 && reader.Word(2) == "over")
            instruction.ramp = reader.Number(3, 0, 3600, "the ramp time");
        else
            reader.ExpectWords(2);
    } else if (command == "cruise") {
        instruction.kind = Kind::Cruise;
        instruction.preset = reader.Word(1) == "preset";
        if (!instruction.preset) instruction.value = reader.Number(1, 0, 500, "the cruising speed");
        reader.ExpectWords(2);
    } else if (command == "clutch" || command == "ignition") {
        instruction.kind = command == "clutch" ? Kind::Clutch : Kind::Ignition;
        std::string state = reader.Word(1);
        std::string yes = command == "clutch" ? "in" : "on";
        std::string no = command == "clutch" ? "out" : "off";
        if (state != yes && state != no) reader.Fail(command + " needs " + yes + " or " + no);
        instruction.on = state == yes;
        reader.ExpectWords(2);
    } else if (command == "roller") {
        instruction.kind = Kind::Roller;
        std::string state = reader.Word(1);
        // "stop" gives the same instruction as "roller 0"; only "free" sets the flag, which must
        // be checked before the speed.
        if (state == "free")
            instruction.on = true;
        else if (state == "stop")
            instruction.value = 0.0;
        else
            instruction.value = reader.Number(1, 0, 500, "the roller speed");
        reader.ExpectWords(2);
    } else if (command == "press") {
        instruction.kind = Kind::Press;
        instruction.button = ReadButton(reader, reader.Word(1));
        // A tap leaves the value at 0. A hold is at least 0.001 s, so the value alone tells the
        // two apart.
        if (reader.Count() == 4 && reader.Word(2) == "for")
            instruction.value = reader.Number(3, 0.001, 3600, "the holding time");
        else
            reader.ExpectWords(2);
    } else if (command == "glitch") {
        instruction.kind = Kind::Glitch;
        std::string input = reader.Word(1);
        if (input != "ignition" && input != "roller") reader.Fail("glitch needs ignition or roller");
        instruction.input = input == "ignition" ? PulseInput::Ignition : PulseInput::Roller;
        instruction.value = kDefaultGlitchTicks;
        if (reader.Count() == 3)
            instruction.value = reader.Number(2, 1, 1e6, "the glitch's counts");
        else
            reader.ExpectWords(2);
        // Counts are whole timer steps: 40 passes, 12.5 is refused.
        if (instruction.value != std::floor(instruction.value)) reader.Fail("the glitch's counts must be whole");
    } else if (command == "wait") {
        ReadWait(reader, instruction);
    } else if (command == "repeat") {
        instruction.kind = Kind::Repeat;
        if (reader.Word(1) == "forever") {
            instruction.count = -1;
        } else {
            double count = reader.Number(1, 1, 1e6, "the repeat count");
            // Checked before the cast, which would silently turn 2.5 into 2. The upper bound of a
            // million fits an int, and the lower bound of 1 rules out loops that run zero times.
            if (count != std::floor(count)) reader.Fail("the repeat count must be a whole number");
            instruction.count = static_cast<int>(count);
        }
        reader.ExpectWords(2);
    } else if (command == "end") {
        instruction.kind = Kind::End;
        reader.ExpectWords(1);
    } else if (command == "stop") {
        instruction.kind = Kind::Stop;
        reader.ExpectWords(1);
    } else {
        reader.Fail("unknown command '" + command + "'");
    }
    return instruction;
}

}  // namespace

// The commands that can hold the script at one place. The parser asks for one of them inside a
// repeat forever, which would otherwise hold nothing but commands that set something. Stop counts
// too, as the script goes no further there.
bool IsBlocking(Instruction::Kind kind) {
    using Kind = Instruction::Kind;
    return kind == Kind::Press || kind == Kind::Wait || kind == Kind::WaitFor ||
           kind == Kind::WaitStart || kind == Kind::WaitThrottleMeasured || kind == Kind::Stop;
}

OperatorScript ParseOperatorScript(std::string_view text, std::string_view origin) {
    OperatorScript script{std::string(origin), {}};
    // Indices of the repeats not yet closed, the innermost last, so an end closes the latest one.
    std::vector<int> openRepeats;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so that messages give the line as an
        // editor shows it.
        ++number;
        std::size_t comment = line.find('#');
        if (comment != std::string::npos) line.resize(comment);
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        std::string word;
        while (wordStream >> word) words.push_back(word);
        if (words.empty()) continue;
        // The command with single spaces and without its comment, for messages and for the
        // instruction's text: "wait   5  # settle" becomes "wait 5".
        std::string written;
        for (const std::string& w : words) written += (written.empty() ? "" : " ") + w;
        Reader reader(origin, number, words, written);
        if (script.instructions.size() >= kMaxInstructions) reader.Fail("the script is too long");
        Instruction instruction = ReadInstruction(reader);
        instruction.line = number;
        instruction.text = written;
        // The place this instruction will take once it is appended at the bottom of the loop; the
        // links between repeat and end depend on nothing being inserted in between.
        int index = static_cast<int>(script.instructions.size());
        if (instruction.kind == Instruction::Kind::Repeat) openRepeats.push_back(index);
        if (instruction.kind == Instruction::Kind::End) {
            if (openRepeats.empty()) reader.Fail("end without repeat");
            int repeat = openRepeats.back();
            openRepeats.pop_back();
            bool blocks = false;
            // The range is flat and so takes in nested loops: with repeats at 0 and 1, a press at
            // 2 and ends at 3 and 4, the outer repeat finds the press as well.
            for (int i = repeat + 1; i < index; ++i)
                blocks = blocks || IsBlocking(script.instructions[static_cast<std::size_t>(i)].kind);
            if (script.instructions[static_cast<std::size_t>(repeat)].count < 0 && !blocks)
                reader.Fail("a repeat forever needs a press or a wait inside");
            script.instructions[static_cast<std::size_t>(repeat)].partner = index;
            instruction.partner = repeat;
        }
        script.instructions.push_back(std::move(instruction));
    }
    // Repeats left over have no end. The innermost is reported, with a message built here because
    // its Reader is gone.
    if (!openRepeats.empty()) {
        const Instruction& repeat = script.instructions[static_cast<std::size_t>(openRepeats.back())];
        throw EBenchSetup((std::string(origin) + " line " + std::to_string(repeat.line) +
                           ": repeat without end")
                              .c_str());
    }
    return script;
}

// The path serves as the origin, so errors name the script's file.
OperatorScript LoadOperatorScript(const std::string& path) {
    return ParseOperatorScript(ReadTextFile(path, "operator script"), path);
}

}  // namespace sim
