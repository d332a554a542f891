#include "console/ui/splashscreen.h"

#include "console/ui/uitexts.h"

extern const char* const SplashScreenForm;

TSplashScreen* SplashScreen = nullptr;

TSplashScreen::TSplashScreen(TComponent* Owner) : TForm(Owner) {
    LoadDescription(SplashScreenForm,
                    {VCL_FIELD(Timer1),
                     VCL_FIELD(Panel1),
                     VCL_FIELD(Image1),
                     VCL_FIELD(Label4),
                     VCL_FIELD(LabelCopyright),
                     VCL_FIELD(Label6),
                     VCL_FIELD(LabelWebSite),
                     VCL_FIELD(Label7),
                     VCL_FIELD(LabelEmail),
                     VCL_HANDLER(TSplashScreen, Timer1Timer),
                     VCL_HANDLER(TSplashScreen, FormClose)});
    // The texts as they stand now: the branding has already replaced them.
    LabelWebSite->SetCaption(UiTexts.WebSiteText);
    LabelEmail->SetCaption(UiTexts.MailText);
    LabelCopyright->SetCaption(UiTexts.NoticeText);
}

void TSplashScreen::Timer1Timer(TObject*) {
    Close();
}

void TSplashScreen::FormClose(TObject*, TCloseAction& Action) {
    Action = caFree;
}
