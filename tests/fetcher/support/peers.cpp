#include "support/peers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char kPython[] = "/usr/bin/python3";
const auto kStartLimit = std::chrono::seconds(20);

int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
    return remove(path);
}

bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

} // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/fendle-test-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* folder = opendir(path.c_str())) {
        while (dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string TestSource(const std::string& relative) {
    return std::string(KV_SOURCE_DIR) + "/tests/fetcher/" + relative;
}

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

Process::Process(const std::vector<std::string>& argv, const std::string& outputFile) {
    pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // A test that crashes must not leave its servers behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
}

Process::~Process() {
    Stop();
}

void Process::Stop() {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

Peer::~Peer() {
    for (Process* process : processes)
        delete process;
}

void Peer::AwaitPort() {
    auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!Accepts(port)) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("peer did not start on port " + std::to_string(port));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Peer::ReadPortFrom(const std::string& outputFile) {
    auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    std::string text;
    while ((text = ReadFile(outputFile)).find('\n') == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("peer printed no port: " + text);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // No probe connection here: a scripted peer numbers its connections.
    port = std::atoi(text.c_str());
}

void Peer::WriteTemplate(const std::string& source,
                         const std::string& target,
                         const std::map<std::string, std::string>& values) {
    std::string text = ReadFile(TestSource(source));
    for (const auto& value : values) {
        for (size_t at; (at = text.find(value.first)) != std::string::npos;)
            text.replace(at, value.first.size(), value.second);
    }
    WriteFile(target, text);
}

NginxPeer::NginxPeer(const std::string& root, const std::string& htpasswd) {
    port = FreePort();
    WriteTemplate("peers/nginx.conf.in",
                  dir.File("nginx.conf"),
                  {{"@PREFIX@", dir.Path()}, {"@PORT@", std::to_string(port)}, {"@ROOT@", root}});
    WriteFile(dir.File("htpasswd"), htpasswd);
    processes.push_back(new Process({"/usr/sbin/nginx",
                                     "-p",
                                     dir.Path(),
                                     "-c",
                                     dir.File("nginx.conf"),
                                     "-e",
                                     dir.File("error.log")},
                                    dir.File("nginx.out")));
    AwaitPort();
}

TinyproxyPeer::TinyproxyPeer() {
    port = FreePort();
    WriteTemplate("peers/tinyproxy.conf.in",
                  dir.File("tinyproxy.conf"),
                  {{"@PREFIX@", dir.Path()}, {"@PORT@", std::to_string(port)}});
    processes.push_back(new Process({"/usr/bin/tinyproxy", "-d", "-c", dir.File("tinyproxy.conf")},
                                    dir.File("tinyproxy.out")));
    AwaitPort();
}

FtpPeer::FtpPeer(const std::string& root, const std::string& user, const std::string& password) {
    processes.push_back(new Process({kPython,
                                     TestSource("peers/ftp_server.py"),
                                     root,
                                     dir.File("commands.log"),
                                     user,
                                     password},
                                    dir.File("ftp.out")));
    ReadPortFrom(dir.File("ftp.out"));
}

namespace {

// A JSON string whose characters stand for the bytes of text.
std::string JsonText(const std::string& text) {
    std::string json = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

std::string JsonScript(const std::vector<ScriptedAnswer>& answers) {
    std::string json = "[";
    for (const ScriptedAnswer& answer : answers) {
        json += json.size() > 1 ? ",{\"chunks\":[" : "{\"chunks\":[";
        for (size_t i = 0; i < answer.chunks.size(); ++i)
            json += (i > 0 ? "," : "") + JsonText(answer.chunks[i]);
        json += "],\"hold\":" + std::to_string(answer.hold) +
                ",\"pause\":" + std::to_string(answer.pause) +
                ",\"reset\":" + (answer.reset ? "true" : "false") + "}";
    }
    return json + "]";
}

} // namespace

ScriptedPeer::ScriptedPeer(const std::vector<ScriptedAnswer>& answers) {
    WriteFile(dir.File("script.json"), JsonScript(answers));
    processes.push_back(new Process(
        {kPython, "-u", TestSource("peers/http_script.py"), dir.File("script.json"), dir.Path()},
        dir.File("script.out")));
    ReadPortFrom(dir.File("script.out"));
}

ScriptedFtpPeer::ScriptedFtpPeer(const std::string& mode) {
    processes.push_back(
        new Process({kPython, "-u", TestSource("peers/ftp_script.py"), mode}, dir.File("ftp.out")));
    ReadPortFrom(dir.File("ftp.out"));
}

std::string ScriptedPeer::Request(int n) const {
    return ReadFile(dir.File("request-" + std::to_string(n) + ".txt"));
}
