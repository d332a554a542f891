// The string-command entry, the record check and the library entry routine.
#include "mailer/mailargs.h"
#include "mailer/maildata.h"
#include "mailer/mailerror.h"
#include "mailer/netlayer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace {

std::vector<std::string> Split(const char* command) {
    int count = -1;
    char** tokens = SplitCommandString(command, &count);
    EXPECT_NE(tokens, nullptr);
    std::vector<std::string> all;
    for (char** t = tokens; *t != nullptr; ++t)
        all.push_back(*t);
    EXPECT_EQ(count, int(all.size()));
    FreeTokens(tokens);
    return all;
}

TEST(StringCommand, Tokens) {
    using V = std::vector<std::string>;
    const struct {
        const char* command;
        V tokens;
    } cases[] = {
        {"corvix -s \"two words\" -f a@x", V{"corvix", "-s", "two words", "-f", "a@x"}},
        {"  \t a\tb  ", V{"a", "b"}},
        {"\"say \"\"hi\"\"\"", V{"say \"hi\""}},
        {"\"closed\"rest", V{"closed", "rest"}},
        {"\"unclosed to the end", V{"unclosed to the end"}},
        {"\"\"", V{""}},
        {"", V{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.command), c.tokens) << c.command;
}

TEST(StringCommand, LongTokensStayWhole) {
    std::string long_token(5000, 'k');
    EXPECT_EQ(Split(("x " + long_token).c_str()), (std::vector<std::string>{"x", long_token}));
}

TEST(StringCommand, NoMoreTokensIsReturnedNotSet) {
    SetMailError(0, nullptr);
    const char* cursor = "   ";
    std::string token;
    EXPECT_EQ(NextToken(&cursor, &token), kMailNoMoreTokens);
    EXPECT_EQ(GetMailError(), 0);
}

TEST(StringCommand, SendsThroughTheSwitchParser) {
    EXPECT_EQ(SendMailFromString("corvix -b body -f a@x -r b@x -s"), kMailNoSubject);
    EXPECT_EQ(SendMailFromString("corvix -b body -s \"a subject\" -f a@x -c c@x"), kMailNoRcpt);
    EXPECT_EQ(SendMailFromString("corvix -q"), kMailUnknownSwitch);
    EXPECT_EQ(SendMailFromString(""), kMailNoBodyFile);
}

// Memory for the token array runs out: 315, and nothing is sent.
TEST(StringCommand, NoMemoryForTheTokenArray) {
    std::string command;
    for (int i = 0; i < 4000000; ++i)
        command += "a ";
    pid_t child = ::fork();
    if (child == 0) {
        long pages = 0, size = 0;
        std::ifstream("/proc/self/statm") >> size;
        pages = size;
        long limit = pages * ::sysconf(_SC_PAGESIZE) + 16 * 1024 * 1024;
        rlimit r{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_AS, &r);
        int result = SendMailFromString(command.c_str());
        ::_exit(result == kMailNoMemory && GetMailError() == kMailNoMemory ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(MailSendDataCheck, FirstFailingField) {
    const char* to[] = {"b@x", nullptr};
    const char* none[] = {nullptr};
    MailSendData good{};
    good.Size = kMailSendDataVersion;
    good.BodyFile = "";
    good.Subject = "";
    good.From = "";
    good.To = to;
    EXPECT_EQ(CheckMailSendData(&good), 0); // empty texts pass
    const struct {
        void (*spoil)(MailSendData*);
        int code;
    } cases[] = {
        {[](MailSendData* d) { d->Size = 64; }, kMailWrongVersion},
        {[](MailSendData* d) { d->Size = 0, d->BodyFile = nullptr; }, kMailWrongVersion},
        {[](MailSendData* d) { d->BodyFile = nullptr, d->Subject = nullptr; }, kMailNoBodyFile},
        {[](MailSendData* d) { d->Subject = nullptr; }, kMailNoSubject},
        {[](MailSendData* d) { d->From = nullptr; }, kMailNoFrom},
        {[](MailSendData* d) { d->To = nullptr; }, kMailNoRcpt},
    };
    for (const auto& c : cases) {
        MailSendData d = good;
        c.spoil(&d);
        EXPECT_EQ(CheckMailSendData(&d), c.code);
        EXPECT_EQ(GetMailError(), c.code);
    }
    MailSendData empty = good;
    empty.To = none;
    EXPECT_EQ(CheckMailSendData(&empty), kMailNoRcpt);
}

// The reasons a loader calls an entry routine with.
constexpr unsigned long kProcessDetach = 0, kProcessAttach = 1, kThreadAttach = 2,
                        kThreadDetach = 3;

// Loading the library starts nothing: it succeeds for every reason, takes no
// hold of the socket layer and leaves the last error alone; the library is
// started and stopped by its init and cleanup alone.
TEST(MailLib, EntryRoutineSucceedsAndStartsNothing) {
    int module = 0;
    SetMailError(kMailNoFrom, nullptr);
    for (unsigned long reason : {kProcessAttach, kThreadAttach, kThreadDetach, kProcessDetach}) {
        EXPECT_EQ(MailLibEntry(&module, reason, nullptr), 1) << reason;
        EXPECT_FALSE(NetStarted()) << reason;
        EXPECT_EQ(GetMailError(), kMailNoFrom) << reason;
    }
    EXPECT_EQ(MailLibEntry(&module, kProcessAttach, nullptr), 1);
    ASSERT_EQ(MailLibInit(), 0);
    EXPECT_EQ(MailLibEntry(&module, kProcessDetach, nullptr), 1);
    EXPECT_TRUE(NetStarted()); // a detach does not stop a library in use
    MailLibCleanup();
    EXPECT_FALSE(NetStarted()); // one cleanup for one init: the entry held nothing
}

// Where the socket layer cannot start (no descriptor can be had), init fails
// with 311 while the entry routine still succeeds: it does not start the layer.
TEST(MailLib, EntryRoutineSucceedsWhereInitFails) {
    pid_t child = ::fork();
    if (child == 0) {
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_NOFILE, &none);
        SetMailError(kMailNoFrom, nullptr);
        int failures = 0;
        if (MailLibEntry(nullptr, kProcessAttach, nullptr) != 1 || GetMailError() != kMailNoFrom)
            failures |= 1;
        if (MailLibInit() != kMailNoSocketSupport || GetMailError() != kMailNoSocketSupport)
            failures |= 2;
        if (MailLibEntry(nullptr, kProcessDetach, nullptr) != 1 || NetStarted())
            failures |= 4;
        ::_exit(failures);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: entry, 2: init, 4: entry after the failed init";
}

} // namespace
