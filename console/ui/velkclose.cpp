// Apply, OK, Cancel and the closing question.

#include "console/settings/consoleglobals.h"
#include "console/settings/programfiles.h"
#include "console/ui/agentservice.h"
#include "console/ui/dlginfo.h"
#include "console/ui/messages.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"

namespace {

// Every file the console keeps; failures are not reported here.
void WriteConsoleFiles() {
    // Each write runs whatever the one before it returned, so a file that fails to write does not
    // stop the others from being written.
    DataHandler.WriteSettingsFile(InstallationKey, SettingsFileName);
    DataHandler.WriteKnownProducts(UiTexts.KnownProductsFile.c_str());
    DataHandler.WriteHandledProducts(UiTexts.HandledProductsFile.c_str());
    WriteConsoleJobFiles();
}

} // namespace

void TKVConsole::ButtApplyClick(TObject*) {
    if (!SavePagesOrReport())
        return;
    WriteConsoleFiles();
    ApplySchedule();
}

void TKVConsole::ButtOKClick(TObject*) {
    if (!SavePagesOrReport())
        return;
    WriteConsoleFiles();
    // This is set before ApplySchedule, so on success FormClose lets the window close without the
    // quit question. A nonzero result clears it again, so Close then asks.
    CloseConfirmed = 1;
    if (ApplySchedule() != 0)
        CloseConfirmed = 0;
    Close();
}

void TKVConsole::ButtCancClick(TObject*) {
    Close();
}

void TKVConsole::FormClose(TObject*, TCloseAction& Action) {
    if (CloseConfirmed)
        return;
    // Answering No sets caNone, which keeps the window open. Any other answer leaves Action as the
    // framework passed it.
    if (AskQuestion(MsgWarning, UiTexts.QuitQuestion) == mrNo)
        Action = caNone;
}
