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

    TLabel* LabelHomeDir = nullptr;
    TBitBtn* ButtOK = nullptr;
    TBitBtn* ButtApply = nullptr;
    TBitBtn* ButtCanc = nullptr;
    TBitBtn* ButtHelp = nullptr;
    TDirectoryListBox* DirectoryListBox11 = nullptr;
    TDriveComboBox* DriveComboBox11 = nullptr;

    void FormActivate(TObject* Sender);
    void DriveComboBox11Change(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void ButtHelpClick(TObject* Sender);

    void SetUiTexts();

    // Set by the main window before each showing.
    int32_t SavedDrive = 0;
    String SavedDir;
};

extern TFormDownloadSettings* FormDownloadSettings;
