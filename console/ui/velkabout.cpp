// The About page: the customer's logo and branding, and the two links.

#include "console/ui/branding.h"
#include "console/ui/startup.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkmain.h"

#include <cstdio>

void TKVConsole::CustomizeAbout() {
    try {
        ImageLogo->Picture()->LoadFromFile(UiTexts.LogoFile);
        ImageLogo->SetWidth(ImageLogo->Picture()->Width());
        ImageLogo->SetHeight(ImageLogo->Picture()->Height());
        PanelLogo->SetWidth(ImageLogo->Width() + 2);
        PanelLogo->SetHeight(ImageLogo->Height() + 2);
        int shift = PanelLogo->Width() + 10;
        for (TLabel* label :
             {LabelCopyright, LabelLabelWebSite, LabelWebSite, LabelLabelEmail, LabelEmail})
            label->SetLeft(label->Left() + shift);
    } catch (const Exception&) {
        PanelLogo->SetVisible(false);
        ImageLogo->SetVisible(false);
    }
    ApplyBrandingFile(UiTexts.CustomFile.c_str(), UiTexts);
}

void TKVConsole::LabelWebSiteClick(TObject*) {
    char address[1024];
    std::snprintf(address, sizeof address, "%s", UiTexts.HomePageAddress.c_str());
    OpenAddress(address);
}

void TKVConsole::LabelEmailClick(TObject*) {
    char address[1024];
    std::snprintf(address, sizeof address, "mailto:%s", UiTexts.SupportMailAddress.c_str());
    OpenAddress(address);
}
