// Window description of the splash screen.

#include "platform/vcl/describednames.h"

namespace {

// Timer1 is enabled from creation with a 2000 ms interval, so Timer1Timer first runs two seconds
// after the form loads. LabelCopyright, LabelWebSite and LabelEmail carry no caption here because
// the constructor sets them from the text table. Every object and handler name must match a row of
// the control list.
constexpr char kDescription[] = R"(
object SplashScreen: TSplashScreen
  BorderStyle = bsNone
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  ClientWidth = 599
  ClientHeight = 177
  Font.Name = 'MS Sans Serif'
  Font.Size = 8
  OnClose = FormClose
  object Timer1: TTimer
    Enabled = True
    Interval = 2000
    OnTimer = Timer1Timer
  end
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 582
    Height = 145
    object Image1: TImage
      Left = 1
      Top = 1
      Width = 585
      Height = 96
      Picture.FileName = 'banner.bmp'
    end
    object Label4: TLabel
      Left = 5
      Top = 104
      Caption = 'Korvane v1.1  '
    end
    object LabelCopyright: TLabel
      Left = 5
      Top = 119
    end
    object Label6: TLabel
      Left = 406
      Top = 104
      Caption = 'Web site :'
    end
    object LabelWebSite: TLabel
      Left = 462
      Top = 104
      Cursor = crHandPoint
      Font.Color = clBlue
      Font.Style = [fsUnderline]
    end
    object Label7: TLabel
      Left = 414
      Top = 119
      Caption = 'Email : '
    end
    object LabelEmail: TLabel
      Left = 454
      Top = 119
      Cursor = crHandPoint
      Font.Color = clBlue
      Font.Style = [fsUnderline]
    end
  end
end
)";

#define KV_FORM_LIST "console/ui/splashscreencontrols.h"
#include "console/ui/describedcheck.h"

} // namespace

extern const char* const SplashScreenForm;
// The extern declaration above gives this namespace-scope const pointer external linkage, which
// const alone would not give it, so splashscreen.cpp can reach it.
const char* const SplashScreenForm = kDescription;
