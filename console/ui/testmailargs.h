#pragma once
// The argument text of the test mail sent through the mail sender.

#include <string>
#include <vector>

struct TestMailSettings {
    std::string sender;
    std::vector<std::string> destinations;
    std::string server;
    int port = 25;
    int auth = 0; // 0 none, 1 PLAIN, any other value LOGIN
    std::string user;
    std::string password;
};

// The arguments for the mail sender, without the program name: body
// "mailtest.txt", the subject, sender, first destination, server and port,
// the authentication when asked, and the second and third destinations as
// copies. Every value reaches the mail sender as one argument, whatever
// blanks or quotes it holds.
std::string TestMailArguments(const TestMailSettings& settings);
