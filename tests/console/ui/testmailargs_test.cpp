/*
 * Checks the argument string TestMailArguments builds for the mail program, both as text and as
 * SplitCommandLine splits it. Without authentication the string ends with the port. Auth 1 adds
 * PLAIN, while 2 and 5 add LOGIN, each followed by user and password even when those are empty.
 * The first destination becomes the recipient, the second and third become copies, and later ones
 * are dropped. Quoting must keep each value, whatever blanks, quotes and backslashes it holds, as
 * exactly one argument.
 */
#include "console/ui/testmailargs.h"

#include "platform/win/cmdline.h"

#include <gtest/gtest.h>

namespace {

// Puts a program name in front, so index 0 is the program and the indexes below match the argument
// vector.
std::vector<std::string> Arguments(const TestMailSettings& s) {
    return SplitCommandLine("corvix.exe " + TestMailArguments(s));
}

// Leaves auth at its default, which the next test shows adds no authentication options.
TestMailSettings OneDestination() {
    TestMailSettings s;
    s.sender = "admin@example.org";
    s.destinations = {"ops@example.org"};
    s.server = "127.0.0.1";
    s.port = 2525;
    return s;
}

TEST(TestMailArguments, WithoutAuthenticationEndsWithThePort) {
    EXPECT_EQ(TestMailArguments(OneDestination()),
              "-b mailtest.txt -s \"Korvane Test\" -f admin@example.org -r ops@example.org "
              "-X 127.0.0.1 -P 2525");
}

TEST(TestMailArguments, LoginWithEmptyCredentialsKeepsBothValues) {
    TestMailSettings s = OneDestination();
    s.auth = 2;
    std::string text = TestMailArguments(s);
    // Empty user and password are written as "" so they survive splitting as empty arguments
    // instead of vanishing.
    EXPECT_NE(text.find("-P 2525 -h LOGIN  -u \"\" -p \"\""), std::string::npos) << text;
    std::vector<std::string> expected = {"corvix.exe",
                                         "-b",
                                         "mailtest.txt",
                                         "-s",
                                         "Korvane Test",
                                         "-f",
                                         "admin@example.org",
                                         "-r",
                                         "ops@example.org",
                                         "-X",
                                         "127.0.0.1",
                                         "-P",
                                         "2525",
                                         "-h",
                                         "LOGIN",
                                         "-u",
                                         "",
                                         "-p",
                                         ""};
    EXPECT_EQ(Arguments(s), expected);
}

TEST(TestMailArguments, PlainForOneAnyOtherValueIsLogin) {
    TestMailSettings s = OneDestination();
    s.auth = 1;
    EXPECT_NE(TestMailArguments(s).find("-h PLAIN  -u"), std::string::npos);
    s.auth = 5;
    EXPECT_NE(TestMailArguments(s).find("-h LOGIN  -u"), std::string::npos);
}

TEST(TestMailArguments, SecondAndThirdDestinationsAreCopiesLaterOnesUnused) {
    TestMailSettings s = OneDestination();
    s.destinations = {"a@x.org", "b@x.org", "c@x.org", "d@x.org", "e@x.org"};
    std::vector<std::string> args = Arguments(s);
    // The last four arguments are the two copies. Index 8 is the first destination, right after
    // -r.
    std::vector<std::string> tail(args.end() - 4, args.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-c", "b@x.org", "-c", "c@x.org"}));
    EXPECT_EQ(args[8], "a@x.org");
}

TEST(TestMailArguments, EveryValueStaysOneArgument) {
    TestMailSettings s = OneDestination();
    // A sender holding a blank and an option-like tail must not become an extra -X option.
    s.sender = " admin@example.org -X evil.example";
    s.destinations = {"ops @example.org", "\"quoted\\\" b@x.org"};
    s.auth = 1;
    s.user = "user name";
    s.password = "pa\"ss word\\";
    std::vector<std::string> args = Arguments(s);
    // Twenty-one arguments: the program name, four pairs for body, subject, sender and recipient,
    // the server and port pairs, the method pair, user and password pairs, and one copy pair.
    ASSERT_EQ(args.size(), 21u);
    EXPECT_EQ(args[6], s.sender);
    EXPECT_EQ(args[8], s.destinations[0]);
    EXPECT_EQ(args[16], s.user);
    EXPECT_EQ(args[18], s.password);
    EXPECT_EQ(args[20], s.destinations[1]);
}

} // namespace
