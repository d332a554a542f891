#pragma once
// The wait window of the test mail: turning gears and the waiting text,
// without a close button. Closing only hides it; the same window serves
// every test mail.

#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TRunningMsg : public TForm {
    VCL_CLASS(TRunningMsg)
  public:
    explicit TRunningMsg(TComponent* Owner);

#define KV_CONTROL(Class, Name) Class* Name = nullptr;
#define KV_HANDLER(Name, ...) void Name(__VA_ARGS__);
#include "console/ui/runningmsgcontrols.h"
};

extern TRunningMsg* RunningMsg;
