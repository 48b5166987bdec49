#pragma once
// The operator's script for the simulated bench: one command a line, '#' starts a
// comment (see docs/simulated-bench.md for the language).
//
//   throttle <percent> [over <seconds>]     open or close the throttle, ramped
//   cruise <km/h>|preset                    hold a roller speed with the throttle
//                                           (preset: where the engine turns the
//                                           preset rpm of the test, and 5 rpm more)
//   clutch in|out                           couple or decouple engine and roller
//   ignition on|off                         the rpm pick-up delivers pulses or not
//   roller <km/h>|stop|free                 drive the roller at a speed, or let it go
//   press remote|up|down [for <seconds>]    a tap (held until the program has taken
//                                           it) or a hold of the given length
//   wait <seconds>
//   wait speed|rpm|brake|force >=|<=|>|<|== <value>|preset [timeout <seconds>]
//   wait start                              until the program starts a test
//   wait throttle measured                  until the program has measured the
//                                           throttle sensor (or starts a test)
//   glitch ignition|roller [<ticks>]        electrical noise: the next period the
//                                           program reads of that input is <ticks>
//                                           counts of 0.5 us (default 40) long
//   repeat <count>|forever ... end
//   stop                                    the operator does nothing more
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class Button { Remote, Up, Down };
enum class PulseInput { Ignition, Roller };
enum class Quantity { Speed, Rpm, Brake, Force };
enum class Comparison { AtLeast, AtMost, Above, Below, Equal };

struct Instruction {
    enum class Kind { Throttle, Cruise, Clutch, Ignition, Roller, Press, Wait, WaitFor, WaitStart,
                      WaitThrottleMeasured, Repeat, End, Stop, Glitch };
    Kind kind = Kind::Stop;
    int line = 0;
    std::string text;      // the command as written
    double value = 0.0;    // percent, km/h, seconds or the compared value
    double ramp = 0.0;     // throttle ramp, seconds
    bool on = false;       // clutch in, ignition on, roller free
    Button button = Button::Remote;
    PulseInput input = PulseInput::Ignition;  // of a glitch
    Quantity quantity = Quantity::Speed;
    Comparison comparison = Comparison::AtLeast;
    double timeoutS = 0.0; // 0: the bench's limit
    int count = 0;         // repeat count, -1 for ever
    int partner = -1;      // the matching repeat or end
    bool preset = false;   // the value is the preset rpm of the test (cruise: its speed)
};

struct OperatorScript {
    std::string origin;
    std::vector<Instruction> instructions;
};

bool IsBlocking(Instruction::Kind kind);

// Throws EBenchSetup naming the origin and line of a command it cannot read.
OperatorScript ParseOperatorScript(std::string_view text, std::string_view origin);
OperatorScript LoadOperatorScript(const std::string& path);

}  // namespace sim
