// The stand-in agent leaves what the console's readers expect.
#include "console/settings/childprocess.h"
#include "console/settings/kvdatahandler.h"
#include "console/settings/logreaders.h"
#include "console/settings/productlists.h"
#include "progdir.h"
#include "waituntil.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace {

// Each test gets a fresh ProgramDir. SetUp clears the KV_AGENT_ variables that other tests in the
// same process may have set, so every run starts with the agent's default behaviour.
class Agent : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("KV_AGENT_FAIL");
        unsetenv("KV_AGENT_EXIT");
        unsetenv("KV_AGENT_PAUSE_MS");
        unsetenv("KV_AGENT_ARGS");
    }
    // arguments is appended as is, so it must begin with a space.
    DWORD Korvane(const std::string& arguments) { return dir.run(dir.file("korvane") + arguments); }
    // Reads lastop.log line by line by index until ReadLineN stops returning 0, collecting each
    // line's code in file order.
    std::vector<int> ProgressCodes() {
        std::vector<int> codes;
        char line[2048];
        for (int n = 0; ReadLineN(dir.file("lastop.log").c_str(), line, n) == 0; ++n)
            codes.push_back(LogLineCode(line));
        return codes;
    }
    ProgramDir dir;
};

// Shared query arguments. The password in them lets the tests check that it never reaches a
// report.
const char kQuery[] = " -qh \"userid=u&password=topsecret\" -du \"http://q/\" -pers 1";

TEST_F(Agent, ProductListRunGivesAListTheConsoleTakes) {
    EXPECT_EQ(Korvane(kQuery), 0u);
    // The agent writes prods.txt; CopyProductList turns it into knowprods.txt, the file the data
    // handler reads.
    ASSERT_EQ(CopyProductList(dir.file("prods.txt").c_str(), dir.file("knowprods.txt").c_str()), 0);
    kvdatahandler store;
    ASSERT_EQ(store.ReadKnownProducts(dir.file("knowprods.txt").c_str()), 0);
    // There must be at least 60 products, and the two sets below must match exactly: every listed
    // type and OS appears, and no others.
    ASSERT_GE(store.KnownProductCount(), 60);
    std::set<std::string> types, oses;
    for (int i = 0; i < store.KnownProductCount(); ++i) {
        prodinfo p{};
        store.GetKnownProduct(i, p);
        types.insert(p.type);
        oses.insert(p.os);
    }
    EXPECT_EQ(types,
              (std::set<std::string>{"Web Servers",
                                     "Mail Servers",
                                     "Firewalls/Web caching",
                                     "Database Servers",
                                     "Network Management",
                                     "Terminal Servers",
                                     "Operating Systems"}));
    EXPECT_EQ(oses,
              (std::set<std::string>{"Windows NT 3.51",
                                     "Windows NT 4",
                                     "Windows 2000",
                                     "Netware",
                                     "Solaris",
                                     "Linux",
                                     "FreeBSD"}));
    int exitCode = -1;
    EXPECT_EQ(ReadExitCode(dir.file("kv.log").c_str(), &exitCode), 0);
    // The product-list run writes only these steps to lastop.log, ending with 17.
    EXPECT_EQ(ProgressCodes(), (std::vector<int>{1, 2, 5, 6, 17}));
}

TEST_F(Agent, JobRunReportsProductsAndOptionsButNoPassword) {
    // A single handled product, id 1010, so the report and the patch list can both be checked for
    // it.
    dir.write(
        "handledprods.txt",
        "Handled product list\r\n1010|Marlowe Mail|Marlowe MTA|8.9|Mail Servers|en|Linux|all|\r\n");
    std::string args = std::string(" -pids handledprods.txt") + kQuery +
                       " -a a_mail smtp.x 25 kv@x a@x -mauth 1 \"smtpuser\" \"smtp-pw\" -r \"/p\"";
    EXPECT_EQ(Korvane(args), 0u);
    std::string report = dir.read("report.html");
    EXPECT_NE(report.find("Marlowe MTA"), std::string::npos);
    EXPECT_NE(report.find("smtp.x"), std::string::npos);
    // Neither the query password nor the SMTP password may appear in the report.
    EXPECT_EQ(report.find("topsecret"), std::string::npos);
    EXPECT_EQ(report.find("smtp-pw"), std::string::npos);
    EXPECT_NE(dir.read("patchlist.xml").find("<product id=\"1010\""), std::string::npos);
    EXPECT_EQ(ProgressCodes(), (std::vector<int>{1, 2, 3, 4, 7, 8, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(Agent, FailuresEndWithTheirCodeAndANonzeroExitcode) {
    // KV_AGENT_FAIL forces a failure with that code. The log's last error then reads 110, and
    // ReadExitCode returns 1 where a clean run gives 0.
    setenv("KV_AGENT_FAIL", "110", 1);
    EXPECT_NE(Korvane(kQuery), 0u);
    EXPECT_EQ(LastErrorCode(dir.file("kv.log").c_str()), 110);
    int exitCode = -1;
    EXPECT_EQ(ReadExitCode(dir.file("kv.log").c_str(), &exitCode), 1);
    unsetenv("KV_AGENT_FAIL");
    EXPECT_NE(Korvane(" -du"), 0u); // not enough parameters: 100
    EXPECT_NE(dir.read("kv.log").find("   100|Error         |Not enough parameters\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadExitCode(dir.file("kv.log").c_str(), &exitCode), 1);
    // After a failed run and then a clean one, ReadExitCode reports 0, so it reads the last run
    // logged.
    EXPECT_EQ(Korvane(kQuery), 0u); // kv.log keeps every run; the last one counts
    EXPECT_EQ(ReadExitCode(dir.file("kv.log").c_str(), &exitCode), 0);
}

TEST_F(Agent, ProgressIsWrittenAsTheStepsHappen) {
    // A 40 ms pause between steps lets the 5 ms polling below catch lastop.log while it is only
    // partly written.
    setenv("KV_AGENT_PAUSE_MS", "40", 1);
    PROCESS_INFORMATION pi{};
    std::string program = dir.file("korvane");
    std::string here = std::string(" -pids none.txt") + kQuery + " -r \"" + dir.path() + "\"";
    // The agent runs in the program directory: start it from there.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ASSERT_EQ(StartProcess(program.c_str(), here.c_str(), SW_MINIMIZE, pi), 0);
    std::set<size_t> seen;
    DWORD status = 99;
    bool ended = WaitUntil(
        [&] {
            // Records the line count at each poll; every distinct count is one partial state that
            // was seen.
            seen.insert(ProgressCodes().size());
            return PollProcess(pi, status);
        },
        std::chrono::seconds(60),
        std::chrono::milliseconds(5));
    // The directory is restored before the ASSERTs, so a failure there does not leave the process
    // in the program directory.
    ASSERT_EQ(chdir(old), 0);
    ASSERT_TRUE(ended);
    EXPECT_EQ(status, 0u);
    EXPECT_GE(seen.size(), 3u); // partial states were visible
    // When finished, the log holds 11 steps for this run.
    EXPECT_EQ(ProgressCodes().size(), 11u);
}

} // namespace
