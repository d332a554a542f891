/*
 * Runs the dialog that picks the download home directory. It is built from its embedded
 * description and captioned from UiTexts, filled on activation with DataHandler's stored directory
 * and drive, and it stores the choice back when it closes. The drive box moves the directory list,
 * and a drive that cannot be read shows an error notice instead of passing the exception on.
 * Closing also sets the current drive and directory back to SavedDrive and SavedDir.
 */
#include "console/ui/downset.h"

#include "console/settings/consoleglobals.h"
#include "console/ui/dlginfo.h"
#include "console/ui/messages.h"
#include "console/ui/startup.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "platform/vcl/describednames.h"
#include "platform/win/drives.h"

TFormDownloadSettings* FormDownloadSettings = nullptr;

namespace {

const char* const kDriveNotReady = "Drive not ready.";

// The focus starts on the directory list. Only ButtHelp and the drive box have handlers here;
// ButtOK and ButtCanc act through their Kind.
constexpr char kDescription[] = R"DFM(
object FormDownloadSettings: TFormDownloadSettings
  BorderStyle = bsDialog
  Caption = 'Download Settings'
  ClientHeight = 192
  ClientWidth = 424
  Font.Name = 'MS Sans Serif'
  Font.Size = 8
  Position = poScreenCenter
  ActiveControl = DirectoryListBox11
  OnActivate = FormActivate
  OnClose = FormClose
  object LabelHomeDir: TLabel
    Left = 16
    Top = 12
    Caption = 'Download home directory'
  end
  object ButtOK: TBitBtn
    Left = 329
    Top = 154
    Width = 80
    Height = 25
    Caption = 'Ok'
    Kind = bkOK
  end
  object ButtApply: TBitBtn
    Left = 329
    Top = 109
    Width = 80
    Height = 25
    Caption = 'Apply'
    Glyph = 'apply'
  end
  object ButtCanc: TBitBtn
    Left = 329
    Top = 63
    Width = 80
    Height = 25
    Caption = 'Cancel'
    Kind = bkCancel
  end
  object ButtHelp: TBitBtn
    Left = 329
    Top = 18
    Width = 80
    Height = 25
    Caption = 'Help'
    Kind = bkHelp
    OnClick = ButtHelpClick
  end
  object DirectoryListBox11: TDirectoryListBox
    Left = 16
    Top = 32
    Width = 289
    Height = 121
    ItemHeight = 16
  end
  object DriveComboBox11: TDriveComboBox
    Left = 16
    Top = 160
    Width = 289
    Height = 19
    OnChange = DriveComboBox11Change
  end
end
)DFM";

// Checks at compile time that this description and the rows of downsetcontrols.h name the same
// components and handlers.
#define KV_FORM_LIST "console/ui/downsetcontrols.h"
#include "console/ui/describedcheck.h"

} // namespace

TFormDownloadSettings::TFormDownloadSettings(TComponent* Owner) : TForm(Owner) {
    LoadDescription(kDescription,
                    {
#define KV_CONTROL(Class, Name) VCL_FIELD(Name),
#define KV_HANDLER(Name, ...) VCL_HANDLER(TFormDownloadSettings, Name),
#include "console/ui/downsetcontrols.h"
                    });
    // Runs after the description is loaded, so the captions from UiTexts replace the designed
    // English ones.
    SetUiTexts();
}

TFormDownloadSettings::~TFormDownloadSettings() = default;

void TFormDownloadSettings::SetUiTexts() {
    const TUiTexts& t = UiTexts;
    SetCaption(t.DownloadSettingsCaption);
    LabelHomeDir->SetCaption(t.DownloadHomeDirLabel);
    ButtOK->SetCaption(t.OkButton);
    ButtApply->SetCaption(t.ApplyButton);
    ButtCanc->SetCaption(t.CancelButton);
    ButtHelp->SetCaption(t.HelpButton);
}

void TFormDownloadSettings::FormActivate(TObject*) {
    char directory[1024];
    int drive = 0;
    DataHandler.GetDownloadDir(directory, drive);
    // A stored directory that has gone since must not keep the dialog from
    // opening: the list stays where it is, so another one can be chosen.
    try {
        DirectoryListBox11->SetDirectory(directory);
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    DriveComboBox11->SetDrive(static_cast<char>(drive));
}

void TFormDownloadSettings::DriveComboBox11Change(TObject*) {
    try {
        // A drive that cannot be read makes SetDrive throw; the error notice is shown and the
        // focus returns to the drive box, so that another drive can be chosen.
        DirectoryListBox11->SetDrive(DriveComboBox11->Drive());
    } catch (const Exception&) {
        ShowNotice(MsgError, kDriveNotReady);
        DriveComboBox11->SetFocus();
    }
}

void TFormDownloadSettings::FormClose(TObject*, TCloseAction&) {
    // Runs on every close, whichever button closed the dialog, so the directory and drive shown at
    // that moment are always stored.
    DataHandler.SetDownloadDir(DirectoryListBox11->Directory().c_str(), DriveComboBox11->Drive());
    // Puts the current drive and directory back to the saved ones once the choice is stored.
    SetCurrentDriveNumber(SavedDrive);
    SetCurrentDirectoryA(SavedDir.c_str());
}

void TFormDownloadSettings::ButtHelpClick(TObject*) {
    // Help for this dialog is the actions page.
    OpenHelpPage("help/actions.htm");
}
