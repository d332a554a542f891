#include "console/ui/branding.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct BrandingCase {
    const char* name;
    const char* content; // nullptr: no file
    const char* notice;
    const char* webSite;
    const char* homePage;
    const char* mail;
    const char* supportMail;
    int number;
};

// Every field gets a distinct value so a test can tell which ones the file overwrote; the home
// page differs from the web text, which shows when one is copied from the other.
TUiTexts Defaults() {
    TUiTexts t = DefaultUiTexts();
    t.NoticeText = "notice";
    t.WebSiteText = "www.default.example";
    t.HomePageAddress = "https://home.default.example/";
    t.MailText = "info@default.example";
    t.SupportMailAddress = "support@default.example";
    t.CustomisationNumber = 1;
    return t;
}

// Prefix that ApplyBrandingFile puts before the customer line in the notice.
const char* const kBy = "Customized by Brastel s.r.l. for ";

const BrandingCase kCases[] = {
    {"NoFile",
     nullptr,
     "notice",
     "www.default.example",
     "https://home.default.example/",
     "info@default.example",
     "support@default.example",
     1},
    {"OneLineWithEnd",
     "ACME Hosting S.p.A.\n",
     "ACME Hosting S.p.A.",
     "www.default.example",
     "https://home.default.example/",
     "info@default.example",
     "support@default.example",
     1},
    {"OneLineWithoutEnd",
     "ACME Hosting S.p.A.",
     "ACME Hosting S.p.A.",
     "www.default.example",
     "https://home.default.example/",
     "info@default.example",
     "support@default.example",
     1},
    {"CrLfAndTwoWords",
     "ACME\r\n  www.acme.example  second\r\nhelp@acme.example x\r\n7\r\n",
     "ACME",
     "www.acme.example",
     "www.acme.example",
     "help@acme.example",
     "help@acme.example",
     7},
    // An empty line 2 keeps the label text, but the click then opens it.
    {"EmptyWebLine",
     "ACME\n\n",
     "ACME",
     "www.default.example",
     "www.default.example",
     "info@default.example",
     "support@default.example",
     1},
    {"NumberLineWithoutNumber", "ACME\nw\nm\nseven\n", "ACME", "w", "w", "m", "m", 1},
};

class BrandingTest : public ::testing::TestWithParam<BrandingCase> {};

TEST_P(BrandingTest, AppliesTheLinesItHas) {
    const BrandingCase& c = GetParam();
    TempDir scratch("kv-branding-");
    fs::path file = fs::path(scratch.Path()) / "custom.dat";
    // Makes sure the NoFile case really finds no file at this path.
    fs::remove(file);
    if (c.content)
        std::ofstream(file, std::ios::binary) << c.content;

    TUiTexts t = Defaults();
    // The result is true exactly when the file exists, whatever its contents.
    EXPECT_EQ(ApplyBrandingFile(file.c_str(), t), c.content != nullptr);
    // Only a file that was read adds the prefix; without one the default notice stays as it is.
    std::string notice = c.content ? std::string(kBy) + c.notice : std::string(c.notice);
    EXPECT_EQ(t.NoticeText, notice);
    EXPECT_EQ(t.WebSiteText, c.webSite);
    EXPECT_EQ(t.HomePageAddress, c.homePage);
    EXPECT_EQ(t.MailText, c.mail);
    EXPECT_EQ(t.SupportMailAddress, c.supportMail);
    EXPECT_EQ(t.CustomisationNumber, c.number);
}

// The fourth argument names each instance after its case, so every name must be unique and made
// only of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, BrandingTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(info.param.name);
});

// A customer line of 1000 characters must reach the notice uncut, with no fixed-size buffer
// limiting it.
TEST(Branding, LongCustomerLineIsKeptWhole) {
    TempDir scratch("kv-branding-");
    fs::path file = fs::path(scratch.Path()) / "custom.dat";
    std::string customer(1000, 'x');
    std::ofstream(file, std::ios::binary) << customer << "\n";
    TUiTexts t = Defaults();
    ApplyBrandingFile(file.c_str(), t);
    EXPECT_EQ(t.NoticeText, kBy + customer);
}

} // namespace
