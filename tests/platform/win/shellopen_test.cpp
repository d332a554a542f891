#include "platform/win/shellopen.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ShellOpen, ObserverSeesRequestsInsteadOfTheOpener) {
    std::vector<std::string> seen;
    SetShellOpenObserver(
        [&](const std::string& op, const std::string& file) { seen.push_back(op + " " + file); });
    auto code = [](HINSTANCE h) { return reinterpret_cast<intptr_t>(h); };
    EXPECT_GT(code(ShellExecuteA(nullptr, "open", "mailto:admin@example.org", nullptr, nullptr, 1)),
              32);
    EXPECT_GT(code(ShellExecuteA(nullptr, "open", "file:///prog/help/about.htm", "", "", 1)), 32);
    EXPECT_EQ(code(ShellExecuteA(nullptr, "print", "file:///x", nullptr, nullptr, 1)), 31);
    SetShellOpenObserver({});
    EXPECT_EQ(seen,
              (std::vector<std::string>{"open mailto:admin@example.org",
                                        "open file:///prog/help/about.htm"}));
}

} // namespace
