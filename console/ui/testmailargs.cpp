/*
 * Assembles the mail sender's command-line text for one test message from TestMailSettings.
 */
#include "console/ui/testmailargs.h"

#include "platform/win/cmdline.h"

namespace {

// An empty value still has to stand as an argument of its own.
std::string One(const std::string& value) {
    return value.empty() ? QuoteArgument(value) : CommandLineArgument(value);
}

} // namespace

std::string TestMailArguments(const TestMailSettings& s) {
    // With no destinations the first stays empty, and One still passes it as a quoted empty
    // argument after -r.
    std::string first = s.destinations.empty() ? std::string() : s.destinations[0];
    std::string text = "-b mailtest.txt -s \"Korvane Test\" -f " + One(s.sender) + " -r " +
                       One(first) + " -X " + One(s.server) + " -P " + std::to_string(s.port);
    if (s.auth != 0) {
        text += " -h ";
        text += s.auth == 1 ? "PLAIN " : "LOGIN ";
        text += " -u " + QuoteArgument(s.user) + " -p " + QuoteArgument(s.password);
    }
    // Starts at 1 because index 0 went to -r, so only indexes 1 and 2 can become -c copies.
    for (std::size_t i = 1; i < s.destinations.size() && i < 3; ++i)
        text += " -c " + One(s.destinations[i]);
    return text;
}
