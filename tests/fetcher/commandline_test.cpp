// The program's command line: the usage text and the parse-error exits.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <gtest/gtest.h>

namespace {

// Compared byte for byte with the program's output, so the text keeps every blank and spelling
// exactly as the program writes it.
const char kUsage[] =
    " Fendle : retrieve a document fromt internet and store it locally \n\n"
    " Syntax : fendle url [-fn localfilename] [-t protocol] [-pa proxyaddr] [-pp proxyport] "
    "[-a user pwd] [-v] [-pasv]\n"
    "   url : location of the document, (ex. : http://localhost/index.html or \n"
    "         ftp://ftp.example.com/ls.txt) \n"
    "   localfilename : local file name (equal to remote if not specified).\n"
    "   protocol : specify the protcol to use. Can be FTP or HTTP.\n"
    "              If not specified, detected from url. Deafult : HTTP\n"
    "   proxyaddr : IP address of the http proxy, if present\n"
    "   proxyport : http proxy port, if not specified 8080 will be assumed\n"
    "   user : username to use (basic clear text authentication)\n"
    "   pwd : password to use (basic clear text authentication)\n"
    "   -pasv : ftp using passive mode\n";

// The text written for a parse failure: a line with the code, a blank line, then the usage text.
std::string ParseError(int code) {
    return "Error parsing parameters. Code = " + std::to_string(code) + "\n\n" + kUsage;
}

// With no arguments the program exits with status 1 and writes only the usage text, without the
// error line.
TEST(FendleCommandLine, TheProgramNameAloneWritesTheUsageText) {
    TempDir dir;
    FendleRun run = RunFendle(dir.Path(), {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kUsage);
}

// The exit status equals the parse code. A missing URL gives 1, a proxy port without a proxy
// address gives 2, -fn with no name and an unknown protocol give 3, and -a with only a user gives
// 4.
TEST(FendleCommandLine, AnUnusableCommandLineWritesItsCodeAndTheUsageText) {
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"-fn", "x"}, 1},
        {{"http://127.0.0.1/a", "-pp", "3128"}, 2},
        {{"http://127.0.0.1/a", "-fn"}, 3},
        {{"http://127.0.0.1/a", "-t", "gopher"}, 3},
        {{"http://127.0.0.1/a", "-a", "user"}, 4},
    };
    for (const auto& c : cases) {
        TempDir dir;
        FendleRun run = RunFendle(dir.Path(), c.args);
        EXPECT_EQ(run.status, c.code) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.out, ParseError(c.code)) << ::testing::PrintToString(c.args);
        // No file may appear in the run's folder when parsing fails.
        EXPECT_TRUE(ListFolder(dir.Path()).empty());
    }
}

} // namespace
