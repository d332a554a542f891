/*
 * Builds the e-mail settings dialog from its inline window description and moves its fields to and
 * from DataHandler. FormShow loads the sender and up to three destinations and marks the dialog
 * unconfirmed. ButtOKClick validates the fields; a valid result, or one with no destination, sets
 * the modal result and clears that mark. FormClose writes the sender and at most three
 * destinations back only when the mark is cleared, so Cancel or the title bar changes nothing.
 */
#include "console/ui/mailset.h"

#include "console/settings/consoleglobals.h"
#include "console/ui/dlginfo.h"
#include "console/ui/messages.h"
#include "console/ui/startup.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "platform/vcl/describednames.h"

TFormEmailSet* FormEmailSet = nullptr;

namespace {

// LoadDescription parses this in the constructor. Every object and handler name in it must match a
// row of mailsetcontrols.h.
constexpr char kDescription[] = R"DFM(
object FormEmailSet: TFormEmailSet
  BorderStyle = bsDialog
  Caption = 'Email Settings'
  ClientHeight = 193
  ClientWidth = 410
  Font.Name = 'MS Sans Serif'
  Font.Size = 8
  Position = poScreenCenter
  OnShow = FormShow
  OnClose = FormClose
  object EditFrom: TEdit
    Left = 56
    Top = 16
    Width = 153
    Height = 21
    MaxLength = 1023
  end
  object EditTo: TEdit
    Left = 56
    Top = 56
    Width = 153
    Height = 21
    MaxLength = 1024
  end
  object ListBoxDest: TListBox
    Left = 56
    Top = 96
    Width = 241
    Height = 81
    OnKeyDown = ListBoxDestKeyDown
  end
  object BitBtnAddDest: TBitBtn
    Left = 224
    Top = 56
    Width = 73
    Height = 25
    Caption = 'Add'
    Glyph = 'add'
    OnClick = BitBtnAddDestClick
  end
  object LabelFrom: TLabel
    Left = 16
    Top = 16
    Caption = 'From'
  end
  object LabelTo: TLabel
    Left = 32
    Top = 56
    Caption = 'To'
  end
  object ButtHelp: TBitBtn
    Left = 321
    Top = 10
    Width = 81
    Height = 25
    Caption = 'Help'
    Kind = bkHelp
    OnClick = ButtHelpClick
  end
  object ButtCanc: TBitBtn
    Left = 321
    Top = 118
    Width = 81
    Height = 25
    Caption = 'Cancel'
    Kind = bkCancel
  end
  object ButtOK: TBitBtn
    Left = 321
    Top = 154
    Width = 81
    Height = 25
    Caption = 'Ok'
    Kind = bkOK
    OnClick = ButtOKClick
  end
  object BitBtnTestMail: TBitBtn
    Left = 321
    Top = 46
    Width = 80
    Height = 25
    Caption = 'Test'
    Glyph = 'mail'
    OnClick = BitBtnTestMailClick
  end
  object BitBtnRemoveDest: TBitBtn
    Left = 320
    Top = 80
    Width = 81
    Height = 25
    Caption = 'Remove'
    Glyph = 'remove'
    OnClick = BitBtnRemoveDestClick
  end
end
)DFM";

#define KV_FORM_LIST "console/ui/mailsetcontrols.h"
#include "console/ui/describedcheck.h"

} // namespace

TFormEmailSet::TFormEmailSet(TComponent* Owner) : TForm(Owner) {
    // Binds every control pointer and handler of the list to the described objects. SetUiTexts
    // dereferences those pointers, so it must come after this.
    LoadDescription(kDescription,
                    {
#define KV_CONTROL(Class, Name) VCL_FIELD(Name),
#define KV_HANDLER(Name, ...) VCL_HANDLER(TFormEmailSet, Name),
#include "console/ui/mailsetcontrols.h"
                    });
    SetUiTexts();
}

TFormEmailSet::~TFormEmailSet() = default;

void TFormEmailSet::SetUiTexts() {
    const TUiTexts& t = UiTexts;
    SetCaption(t.EmailSettingsCaption);
    LabelFrom->SetCaption(t.FromLabel);
    LabelTo->SetCaption(t.ToLabel);
    ButtOK->SetCaption(t.OkButton);
    ButtCanc->SetCaption(t.CancelButton);
    ButtHelp->SetCaption(t.HelpButton);
    BitBtnAddDest->SetCaption(t.AddButton);
    BitBtnRemoveDest->SetCaption(t.RemoveButton);
    BitBtnTestMail->SetCaption(t.TestButton);
}

void TFormEmailSet::SetSmtpServer(const String& server) {
    SmtpServer = server;
}

void TFormEmailSet::SetSmtpPort(int32_t port) {
    SmtpPort = port;
}

void TFormEmailSet::LoadMailDialog() {
    char sender[1024];
    char buffers[3][1025];
    char* destinations[3] = {buffers[0], buffers[1], buffers[2]};
    int count = 0;
    DataHandler.GetMailAddresses(sender, count, destinations);
    EditFrom->SetText(sender);
    EditTo->SetText("");
    ListBoxDest->Items()->Clear();
    // Only three buffers exist, so the loop stops at three whatever count comes back.
    for (int i = 0; i < count && i < 3; ++i)
        ListBoxDest->Items()->Add(destinations[i]);
    // Only an Ok that passes ButtOKClick clears this, so until then FormClose saves nothing.
    Unconfirmed = true;
}

// The checks run in order and the first failure wins: with no server and a blank sender, 1 is
// returned and only the server message is shown. Code 3 shows nothing.
int32_t TFormEmailSet::ValidateMailSettings(bool show) {
    DlgInfo->MemoMsg->Lines()->Clear();
    if (SmtpServer.empty()) {
        if (show)
            ShowMessageDialog(
                MsgError, UiTexts.MailServerMissingTitle, UiTexts.MailServerMissingDetail);
        return 1;
    }
    if (Trim(EditFrom->Text()).empty()) {
        if (show)
            ShowMessageDialog(
                MsgError, UiTexts.MailSenderMissingTitle, UiTexts.MailSenderMissingDetail);
        return 2;
    }
    if (ListBoxDest->Items()->Count() == 0)
        return 3;
    // More than three destinations still return 0; the warning only appears, and FormClose keeps
    // the first three.
    if (ListBoxDest->Items()->Count() > 3 && show)
        ShowMessageDialog(MsgWarning, UiTexts.TooManyDestTitle, UiTexts.TooManyDestDetail);
    return 0;
}

void TFormEmailSet::FormShow(TObject*) {
    LoadMailDialog();
}

void TFormEmailSet::BitBtnAddDestClick(TObject*) {
    // A blank or all-blank entry is ignored, but the text added is not trimmed.
    if (Trim(EditTo->Text()).empty())
        return;
    ListBoxDest->Items()->Add(EditTo->Text());
    EditTo->SetText("");
}

void TFormEmailSet::ListBoxDestKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Key == VK_DELETE)
        BitBtnRemoveDestClick(Sender);
}

// Deleting item i selects the item above it, or the first item. With a, b, c and c selected, c
// goes and b is selected. With nothing selected, i is -1, nothing is deleted and the first item
// becomes selected.
void TFormEmailSet::BitBtnRemoveDestClick(TObject*) {
    TStrings* items = ListBoxDest->Items();
    if (items->Count() == 0)
        return;
    int i = ListBoxDest->ItemIndex();
    if (i >= 0)
        items->Delete(i);
    if (items->Count() > 0)
        ListBoxDest->SetItemIndex(i > 0 ? i - 1 : 0);
}

void TFormEmailSet::ButtOKClick(TObject*) {
    // 0 closes with mrOk and 3 closes with mrNotificationOff, and both let FormClose save. 1 and 2
    // set mrNone, which keeps the dialog open.
    switch (ValidateMailSettings(true)) {
    case 0:
        SetModalResult(mrOk);
        Unconfirmed = false;
        break;
    case 3:
        SetModalResult(mrNotificationOff);
        Unconfirmed = false;
        break;
    default:
        SetModalResult(mrNone);
        break;
    }
}

void TFormEmailSet::FormClose(TObject*, TCloseAction&) {
    if (Unconfirmed)
        return;
    // The strings are copied into entries so they outlive the pointer array handed to
    // SetMailAddresses. With no entries n is 0 and every pointer stays null.
    int n = std::min(ListBoxDest->Items()->Count(), 3);
    std::vector<String> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back(ListBoxDest->Items()->Strings(i));
    const char* destinations[3] = {};
    for (int i = 0; i < n; ++i)
        destinations[i] = entries[i].c_str();
    DataHandler.SetMailAddresses(EditFrom->Text().c_str(), n, destinations);
}

void TFormEmailSet::ButtHelpClick(TObject*) {
    OpenHelpPage("help/actions.htm");
}
