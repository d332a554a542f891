/*
 * Builds the wait window from the description in runningmsg_form.cpp and binds its two controls.
 * The label then gets the waiting text from UiTexts.
 */
#include "console/ui/runningmsg.h"

#include "console/ui/uitexts.h"

extern const char* const RunningMsgForm;

TRunningMsg* RunningMsg = nullptr;

TRunningMsg::TRunningMsg(TComponent* Owner) : TForm(Owner) {
    LoadDescription(RunningMsgForm,
                    {
#define KV_CONTROL(Class, Name) VCL_FIELD(Name),
#define KV_HANDLER(Name, ...) VCL_HANDLER(TRunningMsg, Name),
#include "console/ui/runningmsgcontrols.h"
                    });
    LabelKVRunning->SetCaption(UiTexts.RunningText);
}
