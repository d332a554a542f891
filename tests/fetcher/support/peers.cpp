/*
 * Helpers and peer classes that start real servers on loopback for the fetcher's tests. Each peer
 * owns a temporary folder, and Start launches its program as a PeerProcess whose output goes into
 * that folder. The port is found in one of two ways. The nginx and tinyproxy peers pick a free
 * port, write it into a config template and wait until something accepts on it. The Python peers
 * print the port on their first line, and ReadPortFrom reads it from there. ScriptedPeer writes
 * its answers as JSON for its script and reads back the request that each connection sent.
 */
#include "support/peers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>

namespace {

const char kPython[] = "/usr/bin/python3";
const auto kStartLimit = std::chrono::seconds(20);

} // namespace

// Gives an empty list when the folder cannot be opened.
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
    // readdir returns names in no set order, so they are sorted to let tests compare against
    // literal vectors.
    std::sort(names.begin(), names.end());
    return names;
}

std::string TestSource(const std::string& relative) {
    return std::string(KV_SOURCE_DIR) + "/tests/fetcher/" + relative;
}

Peer::~Peer() = default;

PeerProcess& Peer::Start(const std::vector<std::string>& argv, const std::string& outputName) {
    // Each process is kept behind a unique_ptr, so the reference returned stays valid when the
    // vector grows.
    processes.push_back(std::make_unique<PeerProcess>(argv, dir.File(outputName)));
    return *processes.back();
}

void Peer::AwaitPort() {
    AwaitPeerPort(port, kStartLimit);
}

void Peer::ReadPortFrom(const PeerProcess& process) {
    port = process.ReadPort(kStartLimit);
}

void Peer::WriteTemplate(const std::string& source,
                         const std::string& target,
                         const std::map<std::string, std::string>& values) {
    std::string text = ReadWholeFile(TestSource(source));
    for (const auto& value : values) {
        // Every occurrence of each key is replaced; for example, "@PORT@" becomes "8080" wherever
        // it appears.
        for (size_t at; (at = text.find(value.first)) != std::string::npos;)
            text.replace(at, value.first.size(), value.second);
    }
    WriteWholeFile(target, text);
}

NginxPeer::NginxPeer(const std::string& root, const std::string& htpasswd) {
    // The port has to be chosen before the config is written, because the config names it.
    port = FreeLoopbackPort();
    WriteTemplate("peers/nginx.conf.in",
                  dir.File("nginx.conf"),
                  {{"@PREFIX@", dir.Path()}, {"@PORT@", std::to_string(port)}, {"@ROOT@", root}});
    WriteWholeFile(dir.File("htpasswd"), htpasswd);
    Start({"/usr/sbin/nginx",
           "-p",
           dir.Path(),
           "-c",
           dir.File("nginx.conf"),
           "-e",
           dir.File("error.log")},
          "nginx.out");
    AwaitPort();
}

TinyproxyPeer::TinyproxyPeer() {
    port = FreeLoopbackPort();
    WriteTemplate("peers/tinyproxy.conf.in",
                  dir.File("tinyproxy.conf"),
                  {{"@PREFIX@", dir.Path()}, {"@PORT@", std::to_string(port)}});
    Start({"/usr/bin/tinyproxy", "-d", "-c", dir.File("tinyproxy.conf")}, "tinyproxy.out");
    AwaitPort();
}

FtpPeer::FtpPeer(const std::string& root, const std::string& user, const std::string& password) {
    ReadPortFrom(Start({kPython,
                        TestSource("peers/ftp_server.py"),
                        root,
                        dir.File("commands.log"),
                        user,
                        password},
                       "ftp.out"));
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
        // Any length above 1 means an answer already follows the "[", so a comma goes before each
        // answer after the first.
        json += json.size() > 1 ? ",{\"chunks\":[" : "{\"chunks\":[";
        for (size_t i = 0; i < answer.chunks.size(); ++i)
            json += (i > 0 ? "," : "") + JsonText(answer.chunks[i]);
        // std::to_string writes a double with six decimals, so a pause of 0.05 becomes
        // "pause":0.050000, which is still a valid JSON number.
        json += "],\"hold\":" + std::to_string(answer.hold) +
                ",\"pause\":" + std::to_string(answer.pause) +
                ",\"reset\":" + (answer.reset ? "true" : "false") + "}";
    }
    return json + "]";
}

} // namespace

ScriptedPeer::ScriptedPeer(const std::vector<ScriptedAnswer>& answers) {
    WriteWholeFile(dir.File("script.json"), JsonScript(answers));
    // The script gets the peer's folder, which is where Request later finds the request-n.txt
    // files.
    ReadPortFrom(Start(
        {kPython, "-u", TestSource("peers/http_script.py"), dir.File("script.json"), dir.Path()},
        "script.out"));
}

ScriptedFtpPeer::ScriptedFtpPeer(const std::string& mode) {
    ReadPortFrom(Start({kPython, "-u", TestSource("peers/ftp_script.py"), mode}, "ftp.out"));
}

std::string ScriptedPeer::Request(int n) const {
    return ReadWholeFile(dir.File("request-" + std::to_string(n) + ".txt"));
}
