// Command lines: any text splits without fault, and the quoted form of any
// argument vector splits back into that vector, so that every program the
// system starts sees exactly the arguments it was given.

#include "fuzzsupport.h"
#include "platform/win/cmdline.h"

#include <string>
#include <vector>

namespace {

// The program name cannot hold a quote in its own rule (a leading quote runs
// to the next one, with no escapes), and a command line cannot hold a NUL.
std::string AsProgram(const std::string& name) {
    std::string kept;
    for (char c : name)
        if (c != '"')
            kept += c;
    return kept.empty() ? "prog" : kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string whole(reinterpret_cast<const char*>(data), size);
    SplitCommandLine(whole.c_str());

    std::vector<std::string> args = SplitInput(data, size, '\0');
    args[0] = AsProgram(args[0]);
    // Every argument quoted, and each in its plain form where it has one
    // (an empty argument has none: it would vanish).
    std::string quoted, plain;
    for (size_t i = 1; i < args.size(); ++i) {
        quoted += (i > 1 ? " " : "") + QuoteArgument(args[i]);
        plain += (i > 1 ? " " : "") +
                 (args[i].empty() ? QuoteArgument(args[i]) : CommandLineArgument(args[i]));
    }
    FUZZ_CHECK(SplitCommandLine(JoinProgramAndArguments(args[0], quoted)) == args);
    FUZZ_CHECK(SplitCommandLine(JoinProgramAndArguments(args[0], plain)) == args);
    return 0;
}
