#include "console/ui/startup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LocalMode, AnyArgumentEqualToSlashLInAnyCase) {
    struct {
        std::vector<const char*> args;
        bool local;
    } cases[] = {
        {{"velk"}, false},
        {{"velk", "/l"}, true},
        {{"velk", "/L"}, true},
        {{"velk", "-x", "foo", "/L", "bar"}, true},
        {{"velk", "/local"}, false},
        {{"velk", "/l "}, false},
        {{"/l"}, false}, // the program name itself does not count
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasLocalModeSwitch(static_cast<int>(c.args.size()), c.args.data()), c.local)
            << c.args.back();
}

TEST(OsInfoLine, ServicePackOnlyWhenThere) {
    EXPECT_EQ(OsInfoLine("Windows 2000", "Service Pack 4", "2195"),
              "Windows 2000, Service Pack 4, Build 2195");
    EXPECT_EQ(OsInfoLine("Windows 2000", "", "2195"), "Windows 2000, Build 2195");
    // Empty inputs still keep the separator and the "Build" label.
    EXPECT_EQ(OsInfoLine("", "", ""), ", Build ");
}

TEST(HelpPageUrl, BlanksInTheDirectoryStayUnescaped) {
    EXPECT_EQ(HelpPageUrl("/opt/kv prog", "help/scheduling.htm"),
              "file:///opt/kv prog/help/scheduling.htm");
}

} // namespace
