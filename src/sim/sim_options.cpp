// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_options.h"

#include <charconv>
#include <functional>
#include <map>

namespace quellon {

namespace {

std::optional<unsigned> ParseCount(const std::string& text, unsigned minimum) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || value < minimum) {
        return std::nullopt;
    }
    return value;
}

// An option that takes a number, with the smallest value it accepts.
struct NumberOption {
    unsigned Minimum;
    std::function<void(unsigned)> Store;
};

// Stores the option's number; why not, when value is none or no such number.
std::optional<std::string> StoreNumber(const std::string& name, const NumberOption& option,
                                       const std::optional<std::string>& value) {
    if (!value) {
        return name + " needs a number";
    }
    const std::optional<unsigned> number = ParseCount(*value, option.Minimum);
    if (!number || (name == "--line-baud" && *number > 100'000'000u)) {
        return name + ": \"" + *value + "\" is not a valid number" +
               (option.Minimum > 0 ? " (1 or more)" : "");
    }
    option.Store(*number);
    return std::nullopt;
}

// Stores the option's file name; why not, when there is none.
std::optional<std::string> StoreFile(const std::string& name,
                                     const std::optional<std::string>& value, QString& file) {
    if (!value || value->empty()) {
        return name + " needs a file";
    }
    file = QString::fromLocal8Bit(value->c_str());
    return std::nullopt;
}

}  // namespace

SimOptionsResult ParseSimOptions(const std::vector<std::string>& args) {
    SimOptions options;
    const std::map<std::string, NumberOption> numbers{
        {"--no-answer", {1, [&](unsigned v) { options.Faults.NoAnswerEvery = v; }}},
        {"--bad-crc", {1, [&](unsigned v) { options.Faults.BadCrcEvery = v; }}},
        {"--ack-error", {1, [&](unsigned v) { options.Faults.AckErrorEvery = v; }}},
        {"--late", {1, [&](unsigned v) { options.Faults.LateEvery = v; }}},
        {"--late-ms",
         {0, [&](unsigned v) { options.Faults.LateDelay = std::chrono::milliseconds{v}; }}},
        {"--close-after", {1, [&](unsigned v) { options.Faults.CloseAfter = v; }}},
        {"--silent-from", {1, [&](unsigned v) { options.Faults.SilentFrom = v; }}},
        {"--silent-count", {1, [&](unsigned v) { options.Faults.SilentCount = v; }}},
        {"--line-baud", {1, [&](unsigned v) { options.LineBaud = static_cast<int>(v); }}},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.ShowHelp = true;
            continue;
        }
        if (arg == "--version") {
            options.ShowVersion = true;
            continue;
        }
        if (arg.starts_with("--")) {
            std::string name = arg;
            std::optional<std::string> value;
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            }
            const auto option = numbers.find(name);
            if (option == numbers.end() && name != "--request-log") {
                return {std::nullopt, "unknown option " + name};
            }
            if (!value && i + 1 < args.size()) {
                value = args[++i];
            }
            const std::optional<std::string> error =
                option != numbers.end() ? StoreNumber(name, option->second, value)
                                        : StoreFile(name, value, options.RequestLog);
            if (error) {
                return {std::nullopt, *error};
            }
            continue;
        }
        if (!options.DataFile.isEmpty()) {
            return {std::nullopt, "only one data file can be given"};
        }
        options.DataFile = QString::fromLocal8Bit(arg.c_str());
    }
    return {options, {}};
}

std::string SimHelpText() {
    return R"(Usage: quellon-sim [options] [DATAFILE]

Simulates the handheld instrument on a pseudo-terminal. The first line printed
is the device path of the terminal (for example /dev/pts/4); open that path as
the serial port. Requests are served until the program is ended (Ctrl+C,
SIGTERM).

Registers:
  5, 6          the instrument clock (time, date); starts at the PC's local
                time, keeps running, and can be written (valid values only).
  16..16398     the data memory: register 16 + j answers the memory's bytes
                4j..4j+3, least significant first.
  any other     reads as 0.

Memory:
  DATAFILE      a data file of exactly 65536 bytes (as saved by the program);
                other sizes are refused. Without it a built-in demo memory
                with several measurement series is served.

Answers:
  A request whose CRC is wrong or whose last byte is not a carriage return
  gets no answer (the instrument cannot trust any of its bytes). A request
  with an intact CRC but an unknown command, a write to a register other than
  5 or 6, or an invalid clock value gets the acknowledge error "A" "K".

Faults (N counts intact requests, from 1):
  --no-answer N     no answer to every Nth request
  --bad-crc N       a damaged CRC in the answer to every Nth request
  --ack-error N     the acknowledge error "A" "K" to every Nth request
  --late N          answer every Nth request late, after --late-ms
  --late-ms MS      the delay of a late answer in milliseconds (default 300)
  --close-after N   serve N requests; when the next one arrives, close the
                    line without answering and end
  --silent-from N   no answer to request N and the ones after it, as many as
                    --silent-count says (default 3: one whole read fails)
  --silent-count C  how many requests --silent-from leaves unanswered
  When several apply to one request, no answer wins; otherwise "A" "K" is
  sent, then its CRC damaged and its sending delayed as asked.

Record:
  --request-log FILE  one line per intact request, as it arrives: its command
                    letter and register number ("P 16"), for counting what
                    a reader asked for

Timing:
  --line-baud B     delay each answer by the time request and answer take on
                    a real line at B baud (26 bytes of 10 bits: 115200 gives
                    about 2.26 ms), counted from the arrival of the request.
                    Without it answers go out at once. With it the
                    simulator asks for real-time scheduling where allowed,
                    so its timing does not suffer from a busy machine.

  -h, --help        show this text
  --version         show the version
Options also take the form --option=VALUE.
)";
}

}  // namespace quellon
