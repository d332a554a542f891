/*
 * Builds the splash form from its window description, binding each listed control and handler, and
 * fills the notice, web site and mail labels from the text table. The timer's tick closes the
 * form, and closing frees it.
 */
#include "console/ui/splashscreen.h"

#include "console/ui/uitexts.h"

extern const char* const SplashScreenForm;

TSplashScreen* SplashScreen = nullptr;

TSplashScreen::TSplashScreen(TComponent* Owner) : TForm(Owner) {
    LoadDescription(SplashScreenForm,
                    {
#define KV_CONTROL(Class, Name) VCL_FIELD(Name),
#define KV_HANDLER(Name, ...) VCL_HANDLER(TSplashScreen, Name),
#include "console/ui/splashscreencontrols.h"
                    });
    // The texts as they stand now: the branding has already replaced them.
    LabelWebSite->SetCaption(UiTexts.WebSiteText);
    LabelEmail->SetCaption(UiTexts.MailText);
    LabelCopyright->SetCaption(UiTexts.NoticeText);
}

void TSplashScreen::Timer1Timer(TObject*) {
    Close();
}

void TSplashScreen::FormClose(TObject*, TCloseAction& Action) {
    // caFree makes the VCL destroy the form once it has closed.
    Action = caFree;
}
