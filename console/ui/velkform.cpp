// The main window's description: its pages, controls, designed positions
// and handlers. Captions here are only defaults; SetUiTexts replaces them.
// Every component and handler it names is a row of velkcontrols.h, and every
// row is named here: the build checks both ways.

#include "console/ui/velkmain.h"
#include "platform/vcl/describednames.h"

namespace {

// Describes the window as a nested object tree. The Console page control holds the seven pages,
// and the OK, Apply, Cancel and Help buttons sit below it at Top 393. The six schedule group boxes
// share one rectangle at Left 320, Top 44, 313×137, so they overlay each other, and only
// GroupBoxOnce starts visible. The mask '00000;1; ' limits the SMTP port to five digits. PanelLogo
// starts at Left 46 and the labels at 48, which puts them on top of each other until
// CustomizeAbout shifts the labels. ActivePage About is replaced by the constructor, which shows
// the settings page.
constexpr char kDescription[] = R"DFM(object KVConsole: TKVConsole
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = 'Korvane Console'
  ClientHeight = 425
  ClientWidth = 672
  Font.Name = 'MS Sans Serif'
  Font.Size = 8
  Position = poScreenCenter
  OnClose = FormClose
  OnShow = FormShow
  object Console: TPageControl
    Left = 8
    Top = 8
    Width = 657
    Height = 377
    ActivePage = About
    object Settings: TTabSheet
      Caption = 'General Settings'
      object GroupBoxConnect: TGroupBox
        Left = 8
        Top = 8
        Width = 633
        Height = 89
        Caption = ' Connection settings '
        object LabelUsername: TLabel
          Left = 16
          Top = 26
          Caption = 'Username'
        end
        object EditUsername: TEdit
          Left = 104
          Top = 22
          Width = 185
          Height = 21
          MaxLength = 1023
        end
        object LabelPassword: TLabel
          Left = 16
          Top = 58
          Caption = 'Password'
        end
        object EditKey: TEdit
          Left = 104
          Top = 54
          Width = 185
          Height = 21
          PasswordChar = '*'
          MaxLength = 1023
        end
        object CheckBoxClearKey: TCheckBox
          Left = 304
          Top = 56
          Width = 113
          Height = 17
          Caption = 'Clear text'
          OnClick = CheckBoxClearKeyClick
        end
        object CheckBoxBehindFirewall: TCheckBox
          Left = 432
          Top = 24
          Width = 185
          Height = 17
          Caption = 'I''m behind a firewall'
        end
      end
      object GroupBoxEmail: TGroupBox
        Left = 8
        Top = 104
        Width = 633
        Height = 129
        Caption = ' Email settings '
        object LabelSMTPServer: TLabel
          Left = 16
          Top = 30
          Caption = 'SMTP Server'
        end
        object EditSMTPserver: TEdit
          Left = 104
          Top = 26
          Width = 185
          Height = 21
          MaxLength = 1023
        end
        object LabelSMTPPort: TLabel
          Left = 16
          Top = 62
          Caption = 'SMTP Port'
        end
        object EditSMTPport: TMaskEdit
          Left = 104
          Top = 58
          Width = 49
          Height = 21
          EditMask = '00000;1; '
          MaxLength = 5
          OnChange = EditSMTPportChange
        end
        object GroupBoxSMTPAuth: TGroupBox
          Left = 312
          Top = 16
          Width = 305
          Height = 101
          Caption = ' SMTP Authentication '
          object RadioButtonSMTPAuthNone: TRadioButton
            Left = 16
            Top = 20
            Width = 65
            Height = 17
            Caption = 'None'
            OnClick = RadioButtonSMTPAuthNoneClick
          end
          object RadioButtonSMTPAuthPlain: TRadioButton
            Left = 96
            Top = 20
            Width = 65
            Height = 17
            Caption = 'Plain'
            OnClick = RadioButtonSMTPAuthPlainClick
          end
          object RadioButtonSMTPAuthLogin: TRadioButton
            Left = 176
            Top = 20
            Width = 65
            Height = 17
            Caption = 'Login'
            OnClick = RadioButtonSMTPAuthLoginClick
          end
          object LabelSMTPAuthUser: TLabel
            Left = 16
            Top = 50
            Caption = 'Username'
          end
          object EditSMTPAuthUser: TEdit
            Left = 96
            Top = 46
            Width = 193
            Height = 21
            MaxLength = 1023
          end
          object LabelSMTPAuthPwd: TLabel
            Left = 16
            Top = 76
            Caption = 'Password'
          end
          object EditSMTPAuthPwd: TEdit
            Left = 96
            Top = 72
            Width = 193
            Height = 21
            PasswordChar = '*'
            MaxLength = 1023
          end
        end
      end
      object GroupBoxProxy: TGroupBox
        Left = 8
        Top = 240
        Width = 633
        Height = 97
        Caption = ' Proxy settings '
        Visible = False
        object CheckBoxUseProxy: TCheckBox
          Left = 16
          Top = 24
          Width = 97
          Height = 17
          Caption = 'Use Proxy'
          Enabled = False
          OnClick = CheckBoxUseProxyClick
        end
        object LabelProxyServer: TLabel
          Left = 16
          Top = 58
          Caption = 'Proxy Server'
          Enabled = False
        end
        object EditProxyServer: TEdit
          Left = 104
          Top = 54
          Width = 185
          Height = 21
          Enabled = False
          MaxLength = 1023
        end
        object LabelProxyPort: TLabel
          Left = 312
          Top = 58
          Caption = 'Proxy Port'
          Enabled = False
        end
        object EditProxyPort: TEdit
          Left = 376
          Top = 54
          Width = 57
          Height = 21
          Enabled = False
          Text = '8080'
          OnExit = EditNumberChange
        end
      end
    end
    object Actions: TTabSheet
      Caption = 'Actions'
      object CheckBoxEmail: TCheckBox
        Left = 24
        Top = 28
        Width = 121
        Height = 17
        Caption = 'Email notify'
        OnClick = CheckBoxEmailClick
      end
      object BitBtnEmailSettings: TBitBtn
        Left = 160
        Top = 24
        Width = 129
        Height = 25
        Caption = 'Email Settings'
        Enabled = False
        OnClick = BitBtnEmailSettingsClick
      end
      object CheckBoxDownload: TCheckBox
        Left = 24
        Top = 68
        Width = 121
        Height = 17
        Caption = 'Download'
        OnClick = CheckBoxDownloadClick
      end
      object BitBtnDownload: TBitBtn
        Left = 160
        Top = 64
        Width = 129
        Height = 25
        Caption = 'Download Settings'
        Enabled = False
        OnClick = BitBtnDownloadClick
      end
      object CheckBoxInstall: TCheckBox
        Left = 24
        Top = 108
        Width = 121
        Height = 17
        Caption = 'Install'
        Enabled = False
      end
      object GroupBoxPatchFilter: TGroupBox
        Left = 320
        Top = 16
        Width = 313
        Height = 121
        Caption = ' Cosidered patches '
        object CheckBoxAll: TCheckBox
          Left = 16
          Top = 24
          Width = 97
          Height = 17
          Caption = 'All'
          OnClick = CheckBoxAllClick
        end
        object CheckBoxSince: TCheckBox
          Left = 16
          Top = 56
          Width = 73
          Height = 17
          Caption = 'Since'
          OnClick = CheckBoxSinceClick
        end
        object DateTimePickerSinceDate: TDateTimePicker
          Left = 96
          Top = 52
          Width = 121
          Height = 21
          Kind = dtkDate
          Enabled = False
        end
        object CheckBoxTo: TCheckBox
          Left = 16
          Top = 88
          Width = 73
          Height = 17
          Caption = 'To'
          OnClick = CheckBoxToClick
        end
        object DateTimePickerToDate: TDateTimePicker
          Left = 96
          Top = 84
          Width = 121
          Height = 21
          Kind = dtkDate
        end
      end
      object CheckBoxLocalOldPatches: TCheckBox
        Left = 24
        Top = 160
        Width = 345
        Height = 17
        Caption = 'Consider also all not treated local patches'
      end
    end
    object TabSheetMonitoredProducts: TTabSheet
      Caption = 'Monitored Products'
      object Label1: TLabel
        Left = 8
        Top = 8
        Caption = 'Monitored Products'
      end
      object ElTreeAvailables: TElTree
        Left = 8
        Top = 26
        Width = 465
        Height = 315
        ShowCheckboxes = True
        ShowRootButtons = True
        ExpandOnDblClick = False
        HideSelection = False
        OnItemChecked = ElTreeAvailablesItemChecked
        OnDblClick = ElTreeAvailablesClick
      end
      object RadioGroupViewMode: TRadioGroup
        Left = 484
        Top = 20
        Width = 153
        Height = 121
        Caption = ' Sorting '
        ItemIndex = 0
        Items.Strings = ('Type' 'OS/Platform' 'Company' 'Name')
        OnClick = RadioGroupViewModeClick
      end
      object BitBtnUpdateList: TBitBtn
        Left = 500
        Top = 312
        Width = 121
        Height = 25
        Caption = 'Update List'
        OnClick = BitBtnUpdateListClick
      end
    end
    object Scheduling: TTabSheet
      Caption = 'Scheduling'
      object CheckBoxEnableSched: TCheckBox
        Left = 16
        Top = 16
        Width = 97
        Height = 17
        Caption = 'Enable'
        OnClick = CheckBoxEnableSchedClick
      end
      object RadioGroupSchedType: TRadioGroup
        Left = 16
        Top = 44
        Width = 289
        Height = 93
        Caption = ' Scheduling '
        Columns = 2
        ItemIndex = 0
        Items.Strings = ('Once' 'Startup' 'Logon' 'Daily' 'Weekly' 'Monthly')
        OnClick = RadioGroupSchedTypeClick
      end
      object RadioGroupStartAs: TGroupBox
        Left = 16
        Top = 148
        Width = 289
        Height = 137
        Caption = ' Start as '
        OnClick = RadioGroupStartAsClick
        object RadioButtonLocalSys: TRadioButton
          Left = 16
          Top = 24
          Width = 129
          Height = 17
          Caption = 'Local System'
          OnClick = RadioButtonLocalSysClick
        end
        object RadioButtonOther: TRadioButton
          Left = 16
          Top = 48
          Width = 129
          Height = 17
          Caption = 'Other'
          OnClick = RadioButtonOtherClick
        end
        object Label2: TLabel
          Left = 32
          Top = 80
          Caption = 'Username'
        end
        object EditUser: TEdit
          Left = 112
          Top = 76
          Width = 161
          Height = 21
          MaxLength = 1023
        end
        object Label3: TLabel
          Left = 32
          Top = 108
          Caption = 'Password'
        end
        object EditPassword: TEdit
          Left = 112
          Top = 104
          Width = 161
          Height = 21
          PasswordChar = '*'
          MaxLength = 1023
        end
      end
      object GroupBoxOnce: TGroupBox
        Left = 320
        Top = 44
        Width = 313
        Height = 137
        Caption = ' Start at '
        object OnceTime: TDateTimePicker
          Left = 16
          Top = 28
          Width = 89
          Height = 21
          Kind = dtkTime
        end
        object LabelOfDay: TLabel
          Left = 116
          Top = 32
          Caption = 'of'
        end
        object OnceDate: TDateTimePicker
          Left = 140
          Top = 28
          Width = 121
          Height = 21
          Kind = dtkDate
        end
      end
      object GroupBoxStartup: TGroupBox
        Left = 320
        Top = 44
        Width = 313
        Height = 137
        Caption = ' Start at '
        Visible = False
      end
      object GroupBoxHourly: TGroupBox
        Left = 320
        Top = 44
        Width = 313
        Height = 137
        Caption = ' Start at '
        Visible = False
      end
      object GroupBoxDaily: TGroupBox
        Left = 320
        Top = 44
        Width = 313
        Height = 137
        Caption = ' Start at '
        Visible = False
        object DailyTime: TDateTimePicker
          Left = 16
          Top = 24
          Width = 89
          Height = 21
          Kind = dtkTime
        end
        object LabelTOD: TLabel
          Left = 116
          Top = 28
          Caption = 'every'
        end
        object CheckBoxMonday: TCheckBox
          Left = 16
          Top = 60
          Width = 89
          Height = 17
          Caption = 'Monday'
        end
        object CheckBoxThuesday: TCheckBox
          Left = 112
          Top = 60
          Width = 89
          Height = 17
          Caption = 'Tuesday'
        end
        object CheckBoxWednesday: TCheckBox
          Left = 208
          Top = 60
          Width = 97
          Height = 17
          Caption = 'Wednesday'
        end
        object CheckBoxThursday: TCheckBox
          Left = 16
          Top = 84
          Width = 89
          Height = 17
          Caption = 'Thursday'
        end
        object CheckBoxFriday: TCheckBox
          Left = 112
          Top = 84
          Width = 89
          Height = 17
          Caption = 'Friday'
        end
        object CheckBoxSaturday: TCheckBox
          Left = 208
          Top = 84
          Width = 97
          Height = 17
          Caption = 'Saturday'
        end
        object CheckBoxSunday: TCheckBox
          Left = 16
          Top = 108
          Width = 89
          Height = 17
          Caption = 'Sunday'
        end
      end
      object GroupBoxWeekly: TGroupBox
        Left = 320
        Top = 44
        Width = 313
        Height = 137
        Caption = ' Start at '
        Visible = False
        object WeeklyTime: TDateTimePicker
          Left = 16
          Top = 28
          Width = 89
          Height = 21
          Kind = dtkTime
        end
        object LabelTODOW: TLabel
          Left = 116
          Top = 32
          Caption = 'every'
        end
        object ComboBoxDOW: TComboBox
          Left = 156
          Top = 28
          Width = 129
          Height = 21
          Style = csDropDownList
        end
      end
      object GroupBoxMonthly: TGroupBox
        Left = 320
        Top = 44
        Width = 313
        Height = 137
        Caption = ' Start at '
        Visible = False
        object MonthlyTime: TDateTimePicker
          Left = 16
          Top = 28
          Width = 89
          Height = 21
          Kind = dtkTime
        end
        object LabelTODOM: TLabel
          Left = 116
          Top = 32
          Caption = 'on the'
        end
        object EditDOM: TEdit
          Left = 164
          Top = 28
          Width = 41
          Height = 21
        end
      end
      object BitBtnRunNow: TBitBtn
        Left = 512
        Top = 312
        Width = 121
        Height = 25
        Caption = 'Run Now !'
        OnClick = BitBtnRunNowClick
      end
    end
    object HTMLReport: TTabSheet
      Caption = 'Latest Report'
      OnShow = HTMLReportShow
      object SpeedButtonBack: TSpeedButton
        Left = 8
        Top = 4
        Width = 25
        Height = 22
        Caption = '<'
        OnClick = SpeedButtonBackClick
      end
      object SpeedButtonFor: TSpeedButton
        Left = 36
        Top = 4
        Width = 25
        Height = 22
        Caption = '>'
        OnClick = SpeedButtonForClick
      end
      object CppWebBrowser1: TCppWebBrowser
        Left = 8
        Top = 30
        Width = 633
        Height = 313
      end
    end
    object LocalPatches: TTabSheet
      Caption = 'Local Patches'
      OnShow = LocalPatchesShow
      object SpeedButton2: TSpeedButton
        Left = 8
        Top = 4
        Width = 57
        Height = 22
        Caption = 'Reset'
        OnClick = ButtClearDBClick
      end
      object CppWebBrowser2: TCppWebBrowser
        Left = 8
        Top = 30
        Width = 633
        Height = 313
      end
    end
    object About: TTabSheet
      Caption = 'About'
      object Panel1: TPanel
        Left = 34
        Top = 24
        Width = 582
        Height = 98
        object Image1: TImage
          Left = 1
          Top = 1
          Width = 585
          Height = 105
          Picture.FileName = 'banner.bmp'
        end
      end
      object LabelKVName: TLabel
        Left = 48
        Top = 139
        Caption = 'Korvane v1.1  '
        Font.Style = [fsBold]
      end
      object PanelLogo: TPanel
        Left = 46
        Top = 158
        Width = 182
        Height = 52
        object ImageLogo: TImage
          Left = 1
          Top = 1
          Width = 180
          Height = 50
        end
      end
      object LabelCopyright: TLabel
        Left = 48
        Top = 161
        Caption = 'LabelCopyright'
      end
      object LabelLabelWebSite: TLabel
        Left = 48
        Top = 177
        Caption = 'Web site :'
      end
      object LabelWebSite: TLabel
        Left = 99
        Top = 178
        Cursor = crHandPoint
        Caption = 'LabelWebSite'
        Font.Color = clBlue
        Font.Style = [fsUnderline]
        OnClick = LabelWebSiteClick
      end
      object LabelLabelEmail: TLabel
        Left = 48
        Top = 193
        Caption = 'Email : '
      end
      object LabelEmail: TLabel
        Left = 81
        Top = 193
        Cursor = crHandPoint
        Caption = 'LabelEmail'
        Font.Color = clBlue
        Font.Style = [fsUnderline]
        OnClick = LabelEmailClick
      end
      object Label10: TLabel
        Left = 48
        Top = 219
        Caption = 'Label10'
      end
      object Bevel1: TBevel
        Left = 34
        Top = 232
        Width = 582
        Height = 9
        Shape = bsBottomLine
      end
      object LabelSysInfo: TLabel
        Left = 48
        Top = 248
        Caption = 'System informations'
        Font.Style = [fsBold]
      end
      object LabelMachineName: TLabel
        Left = 48
        Top = 272
        Caption = 'Machine name :'
      end
      object LabelMachineInfo: TLabel
        Left = 160
        Top = 272
        Caption = ''
      end
      object LabelCurrentUser: TLabel
        Left = 48
        Top = 288
        Caption = 'Current user :'
      end
      object LabelUserInfo: TLabel
        Left = 160
        Top = 288
        Caption = ''
      end
      object LabelOSType: TLabel
        Left = 48
        Top = 304
        Caption = 'OS Type :'
      end
      object LabelOSInfo: TLabel
        Left = 160
        Top = 304
        Caption = ''
      end
      object LabelProcNum: TLabel
        Left = 48
        Top = 320
        Caption = 'Processors number :'
      end
      object LabelProcInfo: TLabel
        Left = 160
        Top = 320
        Caption = ''
      end
    end
  end
  object LabelLocalMode: TLabel
    Left = 8
    Top = 398
    Caption = 'Local (debug) Mode'
    Font.Color = clRed
    Font.Style = [fsBold, fsUnderline]
    Visible = False
  end
  object ButtOK: TBitBtn
    Left = 349
    Top = 393
    Width = 75
    Height = 25
    Caption = 'Ok'
    Kind = bkOK
    ModalResult = 0
    OnClick = ButtOKClick
  end
  object ButtApply: TBitBtn
    Left = 429
    Top = 393
    Width = 75
    Height = 25
    Caption = 'Apply'
    OnClick = ButtApplyClick
  end
  object ButtCanc: TBitBtn
    Left = 509
    Top = 393
    Width = 75
    Height = 25
    Caption = 'Cancel'
    Kind = bkCancel
    ModalResult = 0
    OnClick = ButtCancClick
  end
  object ButtHelp: TBitBtn
    Left = 589
    Top = 393
    Width = 75
    Height = 25
    Caption = 'Help'
    Kind = bkHelp
    OnClick = ButtHelpClick
  end
  object ImageListProducts: TImageList
    Count = 16
  end
  object PanelRunning: TPanel
    Left = 680
    Top = 8
    Width = 657
    Height = 411
    Visible = False
    object Animate1: TAnimate
      Left = 24
      Top = 24
      Width = 58
      Height = 40
      FileName = 'Gears-03.avi'
      StopFrame = 13
    end
    object LabelKVRunning: TLabel
      Left = 96
      Top = 38
      Caption = 'Wait for Korvane to complete all the opeations ...'
    end
    object Label6: TLabel
      Left = 24
      Top = 90
      Caption = '0 %'
    end
    object ProgressBar1: TProgressBar
      Left = 56
      Top = 88
      Width = 529
      Height = 17
      Min = 1
      Max = 17
      Position = 1
    end
    object Label7: TLabel
      Left = 592
      Top = 90
      Caption = '100 %'
    end
    object Memo1: TMemo
      Left = 24
      Top = 120
      Width = 609
      Height = 273
      Font.Name = 'Lucida Console'
      ReadOnly = True
      ScrollBars = ssBoth
    end
  end
end
)DFM";

// This is defined just before describedcheck.h so that header can find the row list. Both sit
// inside the unnamed namespace, so whatever the check declares stays private to this file.
#define KV_FORM_LIST "console/ui/velkcontrols.h"
#include "console/ui/describedcheck.h"

} // namespace

// This must run before anything touches a control, and the constructor calls it first. The control
// and handler fields named in the list are bound here from kDescription.
void TKVConsole::LoadForm() {
    // The list header is included as an X-macro. Each KV_CONTROL row expands to VCL_FIELD of its
    // name, and each KV_HANDLER row expands to VCL_HANDLER bound to TKVConsole, with its extra
    // arguments dropped. A row added to velkcontrols.h therefore appears here without any edit to
    // this file.
    LoadDescription(kDescription,
                    {
#define KV_CONTROL(Class, Name) VCL_FIELD(Name),
#define KV_HANDLER(Name, ...) VCL_HANDLER(TKVConsole, Name),
#include "console/ui/velkcontrols.h"
                    });
}
