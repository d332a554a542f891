/*
 * Fills the type and memo lines of the one shared message dialog and shows it modally. AskQuestion
 * sets button mode 1 only around its own ShowModal call, so the next message shows with mode 0.
 */
#include "console/ui/messages.h"

#include "console/ui/dlginfo.h"

namespace {

void Fill(int type, std::initializer_list<String> lines) {
    DlgInfo->MsgType = type;
    DlgInfo->MemoMsg->Lines()->Clear();
    for (const String& line : lines)
        DlgInfo->MemoMsg->Lines()->Add(line);
}

} // namespace

void ShowMessageDialog(int type, const String& title, const String& detail) {
    Fill(type, {title, "", detail});
    DlgInfo->ShowModal();
}

void ShowNotice(int type, const String& text) {
    Fill(type, {text});
    DlgInfo->ShowModal();
}

int AskQuestion(int type, const String& question) {
    Fill(type, {question});
    DlgInfo->SetButtonMode(1);
    int answer = DlgInfo->ShowModal();
    DlgInfo->SetButtonMode(0);
    return answer;
}
