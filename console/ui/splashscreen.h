#pragma once
// The splash screen shown at start-up: the banner, the version, the maker's
// notice, web site and mail address. Its own timer closes it after two
// seconds, and closing destroys it.

#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TSplashScreen : public TForm {
    VCL_CLASS(TSplashScreen)
  public:
    explicit TSplashScreen(TComponent* Owner);

#define KV_CONTROL(Class, Name) Class* Name = nullptr;
#define KV_HANDLER(Name, ...) void Name(__VA_ARGS__);
#include "console/ui/splashscreencontrols.h"
};

extern TSplashScreen* SplashScreen;
