// Window description of the message dialog.

#include "platform/vcl/describednames.h"

namespace {

// These sizes are the designed layout that TDlgInfo records and grows from: ButtOk ends at 181 +
// 25 = 206, eight below ClientHeight 214. ButtYes and ButtNo start hidden until SetButtonMode
// shows them, and the English captions are replaced from UiTexts.
constexpr char kDescription[] = R"(
object DlgInfo: TDlgInfo
  BorderStyle = bsDialog
  Caption = 'Information'
  ClientWidth = 313
  ClientHeight = 214
  Position = poScreenCenter
  Font.Name = 'MS Sans Serif'
  Font.Size = 8
  OnShow = FormShow
  OnActivate = FormActivate
  object Bevel1: TBevel
    Left = 8
    Top = 8
    Width = 297
    Height = 161
    Shape = bsFrame
  end
  object LabelMsgType: TLabel
    Left = 8
    Top = 32
    Alignment = taCenter
    Caption = 'Information'
    Font.Name = 'Arial'
    Font.Height = -21
    Font.Style = [fsBold]
  end
  object MemoMsg: TMemo
    Left = 24
    Top = 72
    Width = 265
    Height = 81
    ReadOnly = True
    ScrollBars = ssVertical
  end
  object ButtOk: TButton
    Left = 119
    Top = 181
    Width = 75
    Height = 25
    Caption = 'Ok'
    Default = True
    ModalResult = 1
  end
  object ButtYes: TButton
    Left = 46
    Top = 181
    Width = 75
    Height = 25
    Caption = 'Yes'
    ModalResult = 6
    Visible = False
  end
  object ButtNo: TButton
    Left = 192
    Top = 181
    Width = 75
    Height = 25
    Caption = 'No'
    ModalResult = 7
    Visible = False
  end
end
)";

// Names the control list for describedcheck.h, which checks at compile time that the objects and
// handlers named in kDescription match the rows of dlginfocontrols.h, and then undefines this
// macro.
#define KV_FORM_LIST "console/ui/dlginfocontrols.h"
#include "console/ui/describedcheck.h"

} // namespace

extern const char* const DlgInfoForm;
// The description leaves the unnamed namespace through this pointer, which TDlgInfo's constructor
// passes to LoadDescription; the extern declaration gives the const pointer external linkage.
const char* const DlgInfoForm = kDescription;
