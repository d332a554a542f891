// The FTP road's steps with a stand-in library, for the failures a real
// server cannot produce.

#include "fetcher/fetcherrors.h"
#include "fetcher/fetchoptions.h"
#include "fetcher/ftpsession.h"
#include "fetcher/roads.h"
#include "support/peers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace FetchErrors;

std::string calls;
int failAt = 0; // 1 connect, 2 options, 3 login, 4 access, 5 close
bool sentData = false;

int Step(int number, const std::string& call) {
    calls += call + ";";
    return failAt == number ? 0 : 1;
}

int connection; // stands for the library's control connection

int FakeConnect(const char* host, netbuf** control) {
    *control = reinterpret_cast<netbuf*>(&connection);
    return Step(1, std::string("connect ") + host);
}
int FakeOptions(int option, long value, netbuf*) {
    return Step(2, "options " + std::to_string(option) + "=" + std::to_string(value));
}
int FakeLogin(const char* user, const char* password, netbuf*) {
    return Step(3, std::string("login ") + user + " " + password);
}
int FakeAccess(const char* path, int type, int mode, netbuf*, netbuf** data) {
    *data = nullptr;
    return Step(4,
                std::string("access ") + path + " " + std::to_string(type) + " " +
                    static_cast<char>(mode));
}
// One block of data, then the end of the data connection.
int FakeRead(void* buffer, int max, netbuf*) {
    const std::string block = "new content";
    if (sentData || max < static_cast<int>(block.size()))
        return 0;
    sentData = true;
    block.copy(static_cast<char*>(buffer), block.size());
    return static_cast<int>(block.size());
}
int FakeClose(netbuf*) {
    return Step(5, "close");
}
void FakeQuit(netbuf*) {
    calls += "quit;";
}

const FtpLibrary kFake = {
    FakeConnect, FakeOptions, FakeLogin, FakeAccess, FakeRead, FakeClose, FakeQuit};

TEST(RunFtpRoad, StopsAtTheFirstFailingStepWithItsMessageAndCode) {
    const std::string login = "connect h:21;options 1=1;login anonymous guest@example.com;";
    const std::string access = login + "access /f.txt 3 I;";
    const std::string download = "\nFTP Download of @ : ";
    const struct {
        int failAt;
        int code;
        std::string out;
        std::string calls;
        const char* stored;
    } cases[] = {
        {1, kFtpConnect.code, kFtpConnect.text, "connect h:21;", "older"},
        {2, kFtpOptions.code, kFtpOptions.text, "connect h:21;options 1=1;", "older"},
        {3, kFtpLogin.code, kFtpLogin.text, login, "older"},
        {4, kFtpGet.code, download + kFtpGet.text, access, "older"},
        // The data arrived but the server did not confirm the transfer.
        {5, kFtpGet.code, download + kFtpGet.text, access + "close;", "older"},
        {0, 0, download + "##########", access + "close;quit;", "new content"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string stored = dir.File("f.txt");
        WriteWholeFile(stored, "older");
        char url[] = "ftp://h:21/f.txt";
        char host[] = "h:21";
        char path[] = "/f.txt";
        FetchOptions options;
        options.url = url;
        options.host = host;
        options.path = path;
        options.localName = &stored[0];
        options.passive = true;
        calls.clear();
        failAt = c.failAt;
        sentData = false;
        int code;
        ::testing::internal::CaptureStdout();
        {
            FtpSession session(FetchLimits{}, kFake);
            code = RunFtpRoad(options, session);
        }
        std::string out = c.out;
        if (out.find('@') != std::string::npos)
            out.replace(out.find('@'), 1, stored);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), out);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ReadWholeFile(stored), c.stored) << "failing at " << c.failAt;
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"f.txt"});
    }
}

} // namespace
