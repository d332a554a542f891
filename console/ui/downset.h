#pragma once
// The download directory dialog. Its directory list and drive box browse by
// moving the process's current drive and directory, so every close puts both
// back: every relative file name of the console depends on them.

#include "platform/vcl/buttons.h"
#include "platform/vcl/filectrl.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TFormDownloadSettings : public TForm {
    VCL_CLASS(TFormDownloadSettings)
  public:
    explicit TFormDownloadSettings(TComponent* Owner);
    ~TFormDownloadSettings() override;

#define KV_CONTROL(Class, Name) Class* Name = nullptr;
#define KV_HANDLER(Name, ...) void Name(__VA_ARGS__);
#include "console/ui/downsetcontrols.h"

    void SetUiTexts();

    // Set by the main window before each showing.
    int32_t SavedDrive = 0;
    String SavedDir;
};

extern TFormDownloadSettings* FormDownloadSettings;
