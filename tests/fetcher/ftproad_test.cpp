// The FTP road's steps with a stand-in library, for the failures a real
// server cannot produce.

#include "fetcher/fetchoptions.h"
#include "fetcher/ftpsession.h"
#include "fetcher/roads.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string calls;
int failAt = 0; // 1 connect, 2 options, 3 login, 4 get

int Step(int number, const std::string& call) {
    calls += call + ";";
    return failAt == number ? 0 : 1;
}

int FakeConnect(const char* host, netbuf** control) {
    *control = nullptr;
    return Step(1, std::string("connect ") + host);
}
int FakeOptions(int option, long value, netbuf*) {
    return Step(2, "options " + std::to_string(option) + "=" + std::to_string(value));
}
int FakeLogin(const char* user, const char* password, netbuf*) {
    return Step(3, std::string("login ") + user + " " + password);
}
int FakeGet(const char*, const char* path, char mode, netbuf*) {
    return Step(4, std::string("get ") + path + " " + mode);
}
void FakeQuit(netbuf*) {
    calls += "quit;";
}

const FtpLibrary kFake = {FakeConnect, FakeOptions, FakeLogin, FakeGet, FakeQuit};

TEST(RunFtpRoad, StopsAtTheFirstFailingStepWithItsMessageAndCode) {
    const struct {
        int failAt;
        int code;
        const char* out;
        const char* calls;
    } cases[] = {
        {1, 102, " Error connecting to FTP site\n\r", "connect h:21;"},
        {2, 103, " Error setting FTP options\n\r", "connect h:21;options 1=1;"},
        {3,
         104,
         " Error during FTP login\n\r",
         "connect h:21;options 1=1;login anonymous guest@example.com;"},
    };
    for (const auto& c : cases) {
        char host[] = "h:21";
        char path[] = "/f.txt";
        char name[] = "f.txt";
        FetchOptions options;
        options.host = host;
        options.path = path;
        options.localName = name;
        options.passive = true;
        calls.clear();
        failAt = c.failAt;
        int code;
        ::testing::internal::CaptureStdout();
        {
            FtpSession session(kFake);
            code = RunFtpRoad(options, session);
        }
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(calls, c.calls);
    }
}

} // namespace
