#include "console/ui/dlginfo.h"

#include "console/ui/uitexts.h"

extern const char* const DlgInfoForm;

TDlgInfo* DlgInfo = nullptr;

TDlgInfo::TDlgInfo(TComponent* Owner) : TForm(Owner) {
    LoadDescription(DlgInfoForm,
                    {VCL_FIELD(Bevel1),
                     VCL_FIELD(LabelMsgType),
                     VCL_FIELD(MemoMsg),
                     VCL_FIELD(ButtOk),
                     VCL_FIELD(ButtYes),
                     VCL_FIELD(ButtNo),
                     VCL_HANDLER(TDlgInfo, FormActivate)});
    // The caption stays "Information" whatever the kind.
    SetCaption(UiTexts.InformationText);
    ButtOk->SetCaption(UiTexts.OkButton);
    ButtYes->SetCaption(UiTexts.YesButton);
    ButtNo->SetCaption(UiTexts.NoButton);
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
