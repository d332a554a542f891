// The report and local patch list pages, and Help.

#include "console/settings/programfiles.h"
#include "console/ui/consolepages.h"
#include "console/ui/dlginfo.h"
#include "console/ui/messages.h"
#include "console/ui/startup.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"
#include "platform/win/files.h"

#include <sys/stat.h>

namespace {

// True whenever stat succeeds, which includes a directory, not only a regular file.
bool FileExists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

} // namespace

// The report is loaded afresh each time its page is shown.
void TKVConsole::HTMLReportShow(TObject*) {
    std::string path = std::string(StartDir) + "/" + ReportFileName;
    // If the report is missing, the browser is not told to navigate and keeps whatever it showed
    // before.
    if (FileExists(path.c_str()))
        CppWebBrowser1->Navigate(path);
}

// The list already shown is not loaded again; a reload needs Refresh.
void TKVConsole::LocalPatchesShow(TObject*) {
    std::string path = std::string(StartDir) + "/" + UiTexts.PatchListFile;
    if (CppWebBrowser2->LocationName() == UiTexts.PatchListFile)
        return;
    if (FileExists(path.c_str()))
        CppWebBrowser2->Navigate(path);
}

void TKVConsole::SpeedButtonBackClick(TObject*) {
    CppWebBrowser1->GoBack();
}

void TKVConsole::SpeedButtonForClick(TObject*) {
    CppWebBrowser1->GoForward();
}

void TKVConsole::ButtClearDBClick(TObject*) {
    if (AskQuestion(MsgInformation, UiTexts.ResetQuestion) == mrYes) {
        // Passing FALSE lets the copy overwrite an existing list with the base list.
        if (CopyFileA(UiTexts.PatchListBaseFile.c_str(), UiTexts.PatchListFile.c_str(), FALSE)) {
            // Refresh reloads the page, because LocalPatchesShow alone would skip a list that is
            // already shown.
            CppWebBrowser2->Refresh();
            LocalPatchesShow(this);
        } else {
            DlgInfo->SetButtonMode(0);
            ShowMessageDialog(MsgError, UiTexts.ResetFailedTitle, UiTexts.ResetFailedDetail);
        }
    }
    // The dialog's button mode is reset whatever the answer was, including when the question was
    // declined.
    DlgInfo->SetButtonMode(0);
}

void TKVConsole::ButtHelpClick(TObject*) {
    int page = Console->ActivePageIndex();
    // An index outside 0 to PageCount - 1, such as -1 when no page is active, opens no help, which
    // keeps HelpPage from being read out of range.
    if (page < 0 || page >= PageCount)
        return;
    OpenHelpPage(UiTexts.HelpPage[page]);
}
