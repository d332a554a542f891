#include "console/ui/dlginfo.h"

#include "console/ui/uitexts.h"
#include "platform/vcl/screen.h"

#include <algorithm>

extern const char* const DlgInfoForm;

TDlgInfo* DlgInfo = nullptr;

TDlgInfo::TDlgInfo(TComponent* Owner) : TForm(Owner) {
    LoadDescription(DlgInfoForm,
                    {
#define KV_CONTROL(Class, Name) VCL_FIELD(Name),
#define KV_HANDLER(Name, ...) VCL_HANDLER(TDlgInfo, Name),
#include "console/ui/dlginfocontrols.h"
                    });
    // The caption stays "Information" whatever the kind.
    SetCaption(UiTexts.InformationText);
    ButtOk->SetCaption(UiTexts.OkButton);
    ButtYes->SetCaption(UiTexts.YesButton);
    ButtNo->SetCaption(UiTexts.NoButton);
    designedClientHeight = ClientHeight();
    designedMemoHeight = MemoMsg->Height();
    designedBevelHeight = Bevel1->Height();
    designedButtonTop = ButtOk->Top();
}

void TDlgInfo::SetButtonMode(int mode) {
    bool question = mode == 1;
    ButtOk->SetVisible(!question);
    ButtOk->SetEnabled(!question);
    ButtYes->SetVisible(question);
    ButtYes->SetEnabled(question);
    ButtNo->SetVisible(question);
    ButtNo->SetEnabled(question);
}

// The text area takes the height of the wrapped text, and the frame and the
// buttons move down with it; a text taller than the screen's work area allows
// scrolls instead, the buttons staying in sight.
void TDlgInfo::FormShow(TObject*) {
    MemoMsg->SetScrollBars(ssNone);
    int wanted = MemoMsg->WrappedTextHeight() - designedMemoHeight;
    int room = Screen->WorkAreaHeight() - (Height() - ClientHeight()) - designedClientHeight;
    int grow = std::clamp(wanted, 0, std::max(room, 0));
    MemoMsg->SetScrollBars(wanted > grow ? ssVertical : ssNone);
    MemoMsg->SetHeight(designedMemoHeight + grow);
    Bevel1->SetHeight(designedBevelHeight + grow);
    for (TButton* button : {ButtOk, ButtYes, ButtNo})
        button->SetTop(designedButtonTop + grow);
    SetClientHeight(designedClientHeight + grow);
}

void TDlgInfo::FormActivate(TObject*) {
    if (MsgType == MsgInformation)
        LabelMsgType->SetCaption(UiTexts.InformationText);
    else if (MsgType == MsgWarning)
        LabelMsgType->SetCaption(UiTexts.WarningText);
    else
        LabelMsgType->SetCaption(UiTexts.ErrorText);
    // The heading has taken its text's width; centre it on the outer width.
    LabelMsgType->SetLeft(Width() / 2 - LabelMsgType->Width() / 2);
    if (ButtOk->Visible())
        ButtOk->SetFocus();
    else
        ButtNo->SetFocus();
}
