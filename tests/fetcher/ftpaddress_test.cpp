#include "fetcher/ftpaddress.h"

#include "fetcher/fetchoptions.h"

#include <gtest/gtest.h>

namespace {

TEST(FtpHostUsable, TakesANameOrIpv4AddressWithAPortOfDigits) {
    const struct {
        const char* host;
        bool usable;
    } cases[] = {
        {"ftp.example.com", true},
        {"127.0.0.1", true},
        {"h:21", true},
        {"h:65535", true},
        {"my_host-2", true},
        {"", false},
        {":21", false},
        {"h:", false},
        {"h:abc", false},
        {"h:-1", false},
        {"h:0", false},
        {"h:65536", false},
        {"h:21x", false},
        {"h:2:1", false},
        {"[::1]:21", false},
        {"user:pw@h:21", false},
        {"h h", false},
        {"h\r\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FtpHostUsable(c.host), c.usable) << c.host;
}

TEST(FtpRequestUsable, RefusesControlCharactersAndOverlongUrls) {
    char host[] = "h";
    const struct {
        std::string url;
        const char* path;
        const char* user;
        const char* password;
        bool usable;
    } cases[] = {
        {"ftp://h/f", "/f", nullptr, nullptr, true},
        {"ftp://h/f", "/f", "bob", "pw", true},
        {"ftp://h/" + std::string(1016, 'f'), "/f", nullptr, nullptr, true},
        {"ftp://h/" + std::string(1017, 'f'), "/f", nullptr, nullptr, false},
        {"ftp://h/f\r\nDELE f", "/f\r\nDELE f", nullptr, nullptr, false},
        {"ftp://h/f", "/f", "bob\r\nDELE f", "pw", false},
        {"ftp://h/f", "/f", "bob", "pw\nDELE f", false},
        {"ftp://h/f", "/f\x7f", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        FetchOptions options;
        std::string url = c.url, path = c.path;
        options.url = &url[0];
        options.host = host;
        options.path = &path[0];
        options.user = const_cast<char*>(c.user);
        options.password = const_cast<char*>(c.password);
        EXPECT_EQ(FtpRequestUsable(options), c.usable) << c.url.substr(0, 30);
    }
}

} // namespace
