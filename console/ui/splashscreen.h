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

    TTimer* Timer1 = nullptr;
    TPanel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* LabelCopyright = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* LabelWebSite = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* LabelEmail = nullptr;

    void Timer1Timer(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
};

extern TSplashScreen* SplashScreen;
