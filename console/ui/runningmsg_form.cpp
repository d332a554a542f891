// Window description of the wait window.

#include "platform/vcl/describednames.h"

namespace {

// The label caption here is replaced by UiTexts.RunningText when the window is built. The empty
// BorderIcons leaves no close button.
constexpr char kDescription[] = R"(
object RunningMsg: TRunningMsg
  BorderStyle = bsDialog
  BorderIcons = []
  Position = poScreenCenter
  ClientWidth = 404
  ClientHeight = 57
  Font.Name = 'MS Sans Serif'
  Font.Size = 8
  object Animate1: TAnimate
    Left = 8
    Top = 8
    Width = 58
    Height = 40
    FileName = 'Gears-03.avi'
    StopFrame = 13
    Active = False
  end
  object LabelKVRunning: TLabel
    Left = 77
    Top = 21
    Caption = 'Wait for Korvane to complete all the opeations ...'
  end
end
)";

#define KV_FORM_LIST "console/ui/runningmsgcontrols.h"
#include "console/ui/describedcheck.h"

} // namespace

// A const at namespace scope has internal linkage. Declaring it extern before the definition gives
// it external linkage, so runningmsg.cpp can load this description.
extern const char* const RunningMsgForm;
const char* const RunningMsgForm = kDescription;
