/*
 * Builds the agent's command line from the stored settings, one piece per option. Each piece
 * begins with a blank, so they simply concatenate. BuildQueryArguments reuses the login, address,
 * customisation and proxy pieces. WriteJobFiles scrambles the full line with the key into the
 * owner-only script file, then writes the batch file that starts the runner on that script.
 */
#include "console/settings/jobfiles.h"

#include "console/settings/programfiles.h"
#include "console/settings/scrambler.h"
#include "console/settings/textfile.h"
#include "platform/win/cmdline.h"

#include <vector>

namespace {

// ProxyPieces omits "-pp" when the port equals this value.
constexpr int kDefaultProxyPort = 8080;

std::string Number(int n) {
    return std::to_string(n);
}

// No zero padding: day 5, month 3, year 2002 gives "5/3/2002".
std::string Date(int day, int month, int year) {
    return Number(day) + "/" + Number(month) + "/" + Number(year);
}

std::string LoginPiece(const kvdatahandler& store) {
    char user[kSettingsTextSize], password[kSettingsTextSize];
    int showInClear = 0;
    store.GetUserId(user);
    store.GetPassword(password, showInClear);
    // User and password form one query string that is quoted as a single argument, so the agent
    // receives "userid=U&password=P" as one value.
    return " -qh " + QuoteArgument(std::string("userid=") + user + "&password=" + password);
}

std::string AddressPiece(const AgentService& service) {
    // A null address still yields "-du" followed by an empty quoted argument.
    return " -du " + QuoteArgument(service.queryUrl ? service.queryUrl : "");
}

std::string DatePieces(const kvdatahandler& store) {
    unsigned char sinceOn, untilOn;
    int sd, sm, sy, ud, um, uy;
    store.GetDateFilter(sinceOn, sd, sm, sy, untilOn, ud, um, uy);
    std::string pieces;
    // Each bound is added only when its flag is on, so either one, both or neither may appear.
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
    // Type 0 adds nothing. Otherwise the type number comes first, followed by the user and
    // password, each quoted.
    if (type == 0)
        return "";
    return " -mauth " + Number(type) + " " + QuoteArgument(user) + " " + QuoteArgument(password);
}

std::string MailPiece(const kvdatahandler& store) {
    char server[kSettingsTextSize], sender[kSettingsTextSize];
    char dests[kMaxDestinations][kDestinationSize];
    // The pointers let GetMailAddresses fill the rows of dests in place.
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
    // The loop stops at the stored count or at the array size, whichever comes first. Codes other
    // than mail and download add nothing.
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
    // With the proxy on, an empty server and port 3128, the result is " -pp 3128". With server "p"
    // and port 8080, it is " -pa p".
    if (server[0] != '\0')
        pieces += " -pa " + CommandLineArgument(server);
    if (port != kDefaultProxyPort)
        pieces += " -pp " + Number(port);
    return pieces;
}

// Each file is written whole or not at all: the scheduled job runs what they
// hold, and a cut command line would run the agent with other options. The
// script file is readable and writable by the owner only.
bool WriteOwnerOnly(const char* name, const std::string& bytes) {
    // Mode 0600 gives owner read and write only.
    TextFileWriter out(name, 0600);
    out.Write(bytes.data(), bytes.size()); // scrambled bytes hold no line end
    return out.Commit() == 0;
}

bool WriteBatchFile(const char* name, const std::string& runnerLine) {
    TextFileWriter out(name, 0666);
    out.Write(runnerLine.data(), runnerLine.size());
    // The runner line comes first, then "echo off" and "cls", each ending in a newline.
    out.Write("\necho off\ncls\n");
    return out.Commit() == 0;
}

} // namespace

// The pieces are appended in a fixed order, starting with the agent program and the
// handled-products file.
std::string BuildAgentCommandLine(const kvdatahandler& store, const AgentService& service) {
    std::string line = AgentProgramName;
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

// Dates, actions, download directory and firewall pieces are left out here.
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
    // Only line.size() bytes are scrambled and written, so the extra vector byte never reaches the
    // file.
    Scramble(key, line.c_str(), scrambled.data(), static_cast<int>(line.size()));
    bool ok = WriteOwnerOnly(scriptFile, std::string(scrambled.data(), line.size()));
    std::string runnerLine = std::string(runner) + " " + scriptFile;
    // WriteBatchFile is called before the "&& ok" check, so the batch file is written even when
    // the script file failed. The result is 1 if either write failed.
    ok = WriteBatchFile(batFile, runnerLine) && ok;
    return ok ? 0 : 1;
}
