// The "Test" button of the e-mail dialog: one message through the mail
// sender with the settings the dialog holds now; the outcome is the mail
// sender's exit status alone.

#include "console/settings/childprocess.h"
#include "console/settings/consoleglobals.h"
#include "console/ui/dlginfo.h"
#include "console/ui/mailset.h"
#include "console/ui/messages.h"
#include "console/ui/runningmsg.h"
#include "console/ui/testmailargs.h"
#include "console/ui/uitexts.h"

#include <chrono>
#include <thread>

namespace {

// The limit of the command line the mail sender was designed for.
constexpr std::size_t kMaxArguments = 1023;

// The console answers no input until the mail sender, which bounds its own
// network waits, has ended; everything else is handled, so that the window
// manager, whose pings go unanswered otherwise, never takes it for hung.
DWORD WaitForMailSender(PROCESS_INFORMATION& process) {
    RunningMsg->Show();
    RunningMsg->Animate1->Play(0, RunningMsg->Animate1->StopFrame(), 0);
    DWORD status = 0;
    while (!PollProcess(process, status)) {
        RunningMsg->Repaint();
        Application->ProcessMessagesExceptInput();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    RunningMsg->Animate1->Stop();
    RunningMsg->Close();
    // Keys and clicks given during the wait are not carried out afterwards:
    // Enter or Space would start the test again, Escape close the dialog.
    Application->DropPendingInput();
    return status;
}

} // namespace

void TFormEmailSet::BitBtnTestMailClick(TObject*) {
    if (ValidateMailSettings(true) != 0)
        return;
    TestMailSettings settings;
    settings.sender = EditFrom->Text();
    for (int i = 0; i < ListBoxDest->Items()->Count() && i < 3; ++i)
        settings.destinations.push_back(ListBoxDest->Items()->Strings(i));
    settings.server = SmtpServer;
    settings.port = SmtpPort;
    settings.auth = SmtpAuth;
    settings.user = SmtpUser;
    settings.password = SmtpPassword;
    std::string arguments = TestMailArguments(settings);

    PROCESS_INFORMATION process{};
    if (arguments.size() > kMaxArguments ||
        StartProcess("corvix.exe", arguments.c_str(), SW_MINIMIZE, process) != 0) {
        ShowNotice(MsgError, UiTexts.MailAdvice);
        return;
    }
    DWORD status = WaitForMailSender(process);
    if (status == 0) {
        ShowNotice(MsgInformation, UiTexts.TestMailSent);
        return;
    }
    const char* text = ConsoleLog.LogMessage(static_cast<int>(status), "");
    ShowMessageDialog(MsgError, String(text ? text : "") + ".", UiTexts.MailAdvice);
}
