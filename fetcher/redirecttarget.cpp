#include "fetcher/redirecttarget.h"

std::string RedirectUrl(const std::string& target, const std::string& host, int port) {
    if (target.compare(0, 2, "//") == 0)
        return "http:" + target;
    if (!target.empty() && target[0] == '/')
        return "http://" + host + (port == 80 ? "" : ":" + std::to_string(port)) + target;
    return target;
}
