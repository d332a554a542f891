#include "console/ui/runningmsg.h"

#include "console/ui/uitexts.h"

extern const char* const RunningMsgForm;

TRunningMsg* RunningMsg = nullptr;

TRunningMsg::TRunningMsg(TComponent* Owner) : TForm(Owner) {
    LoadDescription(RunningMsgForm, {VCL_FIELD(Animate1), VCL_FIELD(LabelKVRunning)});
    LabelKVRunning->SetCaption(UiTexts.RunningText);
}
