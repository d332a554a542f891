#include "console/ui/openerwatch.h"

#include "console/ui/dlginfo.h"
#include "console/ui/messages.h"
#include "console/ui/uitexts.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/win/shellopen.h"

#include <deque>
#include <string>

namespace {

// Often enough that a failure shows as the opener gives up; a poll costs
// one waitpid per opener.
constexpr int kPollMs = 100;

std::deque<std::string>& Unreported() {
    static std::deque<std::string> addresses;
    return addresses;
}

// Owned by the application, which lives as long as the process.
TTimer*& Timer() {
    static TTimer* timer = nullptr;
    return timer;
}

// The message dialog carries one message at a time: a failure that comes
// while it shows another waits for the next poll.
void Poll(TObject*) {
    for (std::string& address : TakeFailedShellOpens())
        Unreported().push_back(std::move(address));
    while (!Unreported().empty() && DlgInfo && !DlgInfo->Visible()) {
        std::string address = Unreported().front();
        Unreported().pop_front();
        ShowMessageDialog(MsgError, UiTexts.OpenError, address);
    }
    if (Unreported().empty() && !ShellOpensRunning())
        Timer()->SetEnabled(false);
}

} // namespace

void WatchOpeners() {
    if (!Timer()) {
        Timer() = new TTimer(Application);
        Timer()->SetInterval(kPollMs);
        Timer()->OnTimer = Poll;
    }
    Timer()->SetEnabled(true);
}
