/*
 * Splits a command line into arguments under the runtime's rules and builds text that splits back
 * into the same values. SplitCommandLine reads the program name with ReadProgramName and each
 * later argument with ReadArgument, skipping blanks between them. QuoteArgument and
 * CommandLineArgument produce text that ReadArgument turns back into the value.
 */
#include "platform/win/cmdline.h"

#include <cstddef>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

size_t SkipBlanks(const std::string& s, size_t i) {
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return i;
}

// The program name: no backslash escapes at all.
size_t ReadProgramName(const std::string& s, size_t i, std::string& out) {
    if (i < s.size() && s[i] == '"') {
        size_t end = s.find('"', i + 1);
        // An unclosed quote takes the rest of the line as the name.
        if (end == std::string::npos) {
            out = s.substr(i + 1);
            return s.size();
        }
        out = s.substr(i + 1, end - i - 1);
        return end + 1;
    }
    while (i < s.size() && !IsBlank(s[i]))
        out += s[i++];
    return i;
}

// One later argument. Inside quotes a doubled quote is a literal quote and the
// quoted part goes on, as the runtime does since 2008.
size_t ReadArgument(const std::string& s, size_t i, std::string& out) {
    bool quoted = false;
    while (i < s.size() && (quoted || !IsBlank(s[i]))) {
        // Backslashes count only by what follows. Before a quote each pair gives one backslash and
        // an odd one makes the quote literal, so three backslashes and a quote give one backslash
        // and a quote. Before anything else they are copied as they stand.
        size_t slashes = 0;
        while (i < s.size() && s[i] == '\\') {
            ++slashes;
            ++i;
        }
        if (i < s.size() && s[i] == '"') {
            out.append(slashes / 2, '\\');
            if (slashes % 2 == 1) {
                out += '"';
            } else if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                out += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            ++i;
        } else {
            out.append(slashes, '\\');
            // A character after backslashes is left for the next pass, so a blank there still ends
            // the argument outside quotes.
            if (slashes == 0 && i < s.size())
                out += s[i++];
        }
    }
    return i;
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> args;
    size_t i = SkipBlanks(commandLine, 0);
    if (i >= commandLine.size())
        return args;
    std::string program;
    i = ReadProgramName(commandLine, i, program);
    args.push_back(program);
    for (i = SkipBlanks(commandLine, i); i < commandLine.size(); i = SkipBlanks(commandLine, i)) {
        std::string arg;
        i = ReadArgument(commandLine, i, arg);
        args.push_back(arg);
    }
    return args;
}

std::string QuoteArgument(const std::string& value) {
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : value) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            out.append(slashes * 2 + 1, '\\');
        } else {
            out.append(slashes, '\\');
        }
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    out += '"';
    return out;
}

std::string CommandLineArgument(const std::string& value) {
    // Bare, an empty value would be no argument at all and move every later one.
    if (!value.empty() && value.find_first_of(" \t\"") == std::string::npos)
        return value;
    return QuoteArgument(value);
}

std::string JoinProgramAndArguments(const std::string& program, const std::string& arguments) {
    std::string name = program;
    if (program.find_first_of(" \t") != std::string::npos)
        name = "\"" + program + "\"";
    return name + " " + arguments;
}
