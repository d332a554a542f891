/*
 * Start-up helpers that need no window: scanning the command line, building the About page's OS
 * line, and opening help pages or addresses through the shell.
 */
#include "console/ui/startup.h"

#include "console/settings/textutil.h"
#include "console/ui/dlginfo.h"
#include "console/ui/messages.h"
#include "console/ui/openerwatch.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "platform/win/shellopen.h"

#include <cctype>
#include <cstdint>

bool HasLocalModeSwitch(int argc, const char* const* argv) {
    bool local = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The cast to unsigned char keeps tolower defined for bytes above 127; lower-casing makes
        // "/L" match as well.
        for (char& c : arg)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (arg == "/l")
            local = true;
    }
    return local;
}

std::string OsInfoLine(const std::string& name,
                       const std::string& servicePack,
                       const std::string& buildNumber) {
    if (servicePack.empty())
        return name + ", Build " + buildNumber;
    return name + ", " + servicePack + ", Build " + buildNumber;
}

std::string HelpPageUrl(const char* startDir, const std::string& helpPage) {
    char url[kTextBufferSize];
    PathToFileUrl(startDir, url, sizeof url);
    return std::string(url) + "/" + helpPage;
}

void OpenHelpPage(const std::string& helpPage) {
    std::string url = HelpPageUrl(StartDir, helpPage);
    OpenAddress(url.c_str());
}

void OpenAddress(const char* address) {
    // Show command 1 is SW_SHOWNORMAL. ShellExecuteA returns a value above 32 on success, so 32 or
    // less means the opener did not start.
    HINSTANCE result = ShellExecuteA(nullptr, "open", address, nullptr, nullptr, 1);
    if (reinterpret_cast<intptr_t>(result) <= 32)
        ShowMessageDialog(MsgError, UiTexts.OpenError, address);
    else
        WatchOpeners();
}
