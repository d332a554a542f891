// corvix's switches and its string-command form. The tokens of a command give
// the same tokens again from their quoted form; any switches end in one of
// the mail error codes. Every run ends at a loopback port that refuses the
// connection, so no mail leaves and no server is needed.

#include "fuzzsupport.h"
#include "mailer/mailargs.h"
#include "mailer/mailerror.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A port bound on loopback but never listening: a connection is refused at once.
const std::string& RefusingPort() {
    static std::string port = [] {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        FUZZ_CHECK(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        FUZZ_CHECK(getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        return std::to_string(ntohs(address.sin_port)); // s stays open, holding the port
    }();
    return port;
}

std::vector<std::string> Tokens(const std::string& command) {
    int count = 0;
    char** tokens = SplitCommandString(command.c_str(), &count);
    FUZZ_CHECK(tokens != nullptr);
    std::vector<std::string> list(tokens, tokens + count);
    FUZZ_CHECK(tokens[count] == nullptr);
    FreeTokens(tokens);
    return list;
}

std::string Quoted(const std::vector<std::string>& tokens) {
    std::string command;
    for (const std::string& token : tokens) {
        command += command.empty() ? "\"" : " \"";
        for (char c : token)
            command += c == '"' ? std::string("\"\"") : std::string(1, c);
        command += '"';
    }
    return command;
}

void CheckSwitches(std::vector<std::string> args) {
    // A switch left without its value takes the "-H"; the server is always ours.
    for (const char* guard : {"-H", "-X", "127.0.0.1", "-P"})
        args.push_back(guard);
    args.push_back(RefusingPort());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int result = ParseArgsAndSend(static_cast<int>(args.size()), argv.data(), SmtpLimits{});
    FUZZ_CHECK(result >= kMailWrongResponse && result <= kMailSocketTimeout);
    FUZZ_CHECK(MailErrorMessage(result) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string command(reinterpret_cast<const char*>(data), size);
    command = command.substr(0, std::strlen(command.c_str()));
    std::vector<std::string> tokens = Tokens(command);
    FUZZ_CHECK(Tokens(Quoted(tokens)) == tokens);

    std::vector<std::string> args = SplitInput(data, size, '\0');
    args.insert(args.begin(), "corvix");
    CheckSwitches(args);
    return 0;
}
