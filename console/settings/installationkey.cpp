#include "console/settings/installationkey.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string MachineIdentity(const char* machineIdFile) {
    std::string identity;
    if (FILE* file = std::fopen(machineIdFile, "rb")) {
        char buffer[256];
        std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        std::fclose(file);
        identity.assign(buffer, got);
        while (!identity.empty() &&
               (identity.back() == '\n' || identity.back() == '\r' || identity.back() == ' '))
            identity.pop_back();
    }
    if (identity.empty()) {
        char host[HOST_NAME_MAX + 1] = {};
        if (gethostname(host, sizeof host - 1) == 0)
            identity = host;
    }
    if (identity.empty())
        identity = "korvane-installation";
    return identity;
}

// FNV-1a followed by a final mix: a stable spread of the inputs, not a
// cryptographic hash; the scrambler it keys is an obfuscation only.
uint64_t Digest(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

} // namespace

void ComputeInstallationKey(const char* machineIdFile, const char* programDir, char* key) {
    // Letters and digits only: every key byte stays far below the scrambler's
    // span, which keeps its inverse property.
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr uint64_t kAlphabetSize = sizeof kAlphabet - 1;
    uint64_t h = Digest(MachineIdentity(machineIdFile) + '\n' + programDir);
    for (int i = 0; i < kInstallationKeyLength; ++i) {
        key[i] = kAlphabet[h % kAlphabetSize];
        h /= kAlphabetSize;
    }
    key[kInstallationKeyLength] = '\0';
}

void ComputeInstallationKey(char* key) {
    char dir[PATH_MAX] = {};
    if (getcwd(dir, sizeof dir) == nullptr)
        dir[0] = '\0';
    ComputeInstallationKey("/etc/machine-id", dir, key);
}
