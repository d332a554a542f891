#pragma once
// A command line is one text, split into arguments the way the Microsoft C
// runtime splits it: blanks and tabs separate, double quotes group, and
// backslashes escape only when they stand before a double quote. Nothing else
// has a meaning: no shell ever sees a command line.

#include <string>
#include <vector>

// The arguments of a command line, the program name first. The program name
// follows the runtime's own rule: a leading quote runs to the next quote, with
// no escapes; otherwise it ends at the first blank or tab.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The value enclosed in double quotes, with every quote and every backslash
// before a quote (or before the closing quote) escaped, so that splitting
// gives the value back as one argument.
std::string QuoteArgument(const std::string& value);

// The value as it stands when it is not empty and holds no blank, tab or
// quote; otherwise QuoteArgument of it (an empty value gives "\"\"").
std::string CommandLineArgument(const std::string& value);

// "program arguments" with one blank between them; a program name that holds
// a blank or a tab is enclosed in quotes so that it stays one name.
std::string JoinProgramAndArguments(const std::string& program, const std::string& arguments);
