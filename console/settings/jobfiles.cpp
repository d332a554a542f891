#include "console/settings/jobfiles.h"

#include "console/settings/scrambler.h"
#include "platform/win/cmdline.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char* const HandledProductsFileName = "handledprods.txt";

namespace {

constexpr int kDefaultProxyPort = 8080;

std::string Number(int n) {
    return std::to_string(n);
}

std::string Date(int day, int month, int year) {
    return Number(day) + "/" + Number(month) + "/" + Number(year);
}

std::string LoginPiece(const kvdatahandler& store) {
    char user[kSettingsTextSize], password[kSettingsTextSize];
    int showInClear = 0;
    store.GetUserId(user);
    store.GetPassword(password, showInClear);
    return " -qh " + QuoteArgument(std::string("userid=") + user + "&password=" + password);
}

std::string AddressPiece(const AgentService& service) {
    return " -du " + QuoteArgument(service.queryUrl ? service.queryUrl : "");
}

std::string DatePieces(const kvdatahandler& store) {
    unsigned char sinceOn, untilOn;
    int sd, sm, sy, ud, um, uy;
    store.GetDateFilter(sinceOn, sd, sm, sy, untilOn, ud, um, uy);
    std::string pieces;
    if (sinceOn)
        pieces += " -sd " + Date(sd, sm, sy);
    if (untilOn)
        pieces += " -td " + Date(ud, um, uy);
    return pieces;
}

std::string MailAuthPiece(const kvdatahandler& store) {
    int type = 0;
    char user[kSettingsTextSize], password[kSettingsTextSize];
    store.GetSmtpAuth(type, user, password);
    if (type == 0)
        return "";
    return " -mauth " + Number(type) + " " + QuoteArgument(user) + " " + QuoteArgument(password);
}

std::string MailPiece(const kvdatahandler& store) {
    char server[kSettingsTextSize], sender[kSettingsTextSize];
    char dests[kMaxDestinations][kDestinationSize];
    char* destPlaces[kMaxDestinations] = {dests[0], dests[1], dests[2]};
    int port = 0, count = 0;
    store.GetSmtpServer(server, port);
    store.GetMailAddresses(sender, count, destPlaces);
    std::string piece = " -a a_mail " + CommandLineArgument(server) + " " + Number(port) + " " +
                        CommandLineArgument(sender);
    for (int i = 0; i < count && i < kMaxDestinations; ++i)
        piece += " " + CommandLineArgument(dests[i]);
    return piece + MailAuthPiece(store);
}

std::string ActionPieces(const kvdatahandler& store) {
    int count = 0;
    int codes[kMaxActionCodes] = {};
    store.GetActions(count, codes);
    std::string pieces;
    for (int i = 0; i < count && i < kMaxActionCodes; ++i) {
        if (codes[i] == ActionMail)
            pieces += MailPiece(store);
        else if (codes[i] == ActionDownload)
            pieces += " -a a_down";
    }
    return pieces;
}

std::string DownloadDirPiece(const kvdatahandler& store) {
    char dir[kSettingsTextSize];
    int drive = 0;
    store.GetDownloadDir(dir, drive);
    return " -r " + QuoteArgument(dir);
}

std::string FirewallPiece(const kvdatahandler& store) {
    unsigned char behind = 0;
    store.GetFirewall(behind);
    return behind ? " -pasv" : "";
}

std::string CustomisationPiece(const AgentService& service) {
    return " -pers " + Number(service.customisationNumber);
}

// An empty address with another port gives "-pp" alone, as it always has.
std::string ProxyPieces(const kvdatahandler& store) {
    int useProxy = 0, port = 0;
    char server[kSettingsTextSize];
    store.GetProxy(useProxy, server, port);
    if (!useProxy)
        return "";
    std::string pieces;
    if (server[0] != '\0')
        pieces += " -pa " + CommandLineArgument(server);
    if (port != kDefaultProxyPort)
        pieces += " -pp " + Number(port);
    return pieces;
}

// Writes the bytes whole, readable and writable by the owner only (also when
// the file existed with wider rights).
bool WriteOwnerOnly(const char* name, const std::string& bytes) {
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    return close(fd) == 0 && ok;
}

bool WriteBatchFile(const char* name, const std::string& runnerLine) {
    FILE* file = std::fopen(name, "wb");
    if (!file)
        return false;
    std::fprintf(file, "%s\r\necho off\r\ncls\r\n", runnerLine.c_str());
    return std::fclose(file) == 0;
}

} // namespace

std::string BuildAgentCommandLine(const kvdatahandler& store, const AgentService& service) {
    std::string line = "korvane";
    line += " -pids " + CommandLineArgument(HandledProductsFileName);
    line += LoginPiece(store);
    line += AddressPiece(service);
    line += DatePieces(store);
    if (store.GetOldPatches())
        line += " -old";
    line += ActionPieces(store);
    line += DownloadDirPiece(store);
    line += FirewallPiece(store);
    line += CustomisationPiece(service);
    line += ProxyPieces(store);
    return line;
}

std::string BuildQueryArguments(const kvdatahandler& store, const AgentService& service) {
    return LoginPiece(store) + AddressPiece(service) + CustomisationPiece(service) +
           ProxyPieces(store);
}

int WriteJobFiles(const char* batFile,
                  const char* scriptFile,
                  const char* runner,
                  const kvdatahandler& store,
                  const char* key,
                  const AgentService& service) {
    std::string line = BuildAgentCommandLine(store, service);
    std::vector<char> scrambled(line.size() + 1);
    Scramble(key, line.c_str(), scrambled.data(), static_cast<int>(line.size()));
    bool ok = WriteOwnerOnly(scriptFile, std::string(scrambled.data(), line.size()));
    std::string runnerLine = std::string(runner) + " " + scriptFile;
    ok = WriteBatchFile(batFile, runnerLine) && ok;
    return ok ? 0 : 1;
}
