// The main window's hooks that open the e-mail and download dialogs.

#include "console/ui/downset.h"
#include "console/ui/mailset.h"
#include "console/ui/numbertext.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"

// The SMTP values live on the General Settings page; the dialog gets them at
// each opening and never stores them.
void TKVConsole::PassSmtpSettingsToMailDialog() {
    FormEmailSet->SetSmtpServer(EditSMTPserver->Text());
    if (RadioButtonSMTPAuthNone->Checked())
        FormEmailSet->SmtpAuth = 0;
    else if (RadioButtonSMTPAuthPlain->Checked())
        FormEmailSet->SmtpAuth = 1;
    else if (RadioButtonSMTPAuthLogin->Checked())
        FormEmailSet->SmtpAuth = 2;
    FormEmailSet->SmtpUser = EditSMTPAuthUser->Text();
    FormEmailSet->SmtpPassword = EditSMTPAuthPwd->Text();
    FormEmailSet->SetSmtpPort(SmtpPortOrDefault(EditSMTPport->Text()));
}

void TKVConsole::CheckBoxEmailClick(TObject*) {
    BitBtnEmailSettings->SetEnabled(CheckBoxEmail->Checked());
    if (!ConsoleReady || !CheckBoxEmail->Checked())
        return;
    PassSmtpSettingsToMailDialog();
    FormEmailSet->LoadMailDialog();
    if (FormEmailSet->ValidateMailSettings(false) == 0)
        return;
    int result = FormEmailSet->ShowModal();
    if (result == mrNotificationOff || result == mrCancel)
        CheckBoxEmail->SetChecked(false);
}

void TKVConsole::BitBtnEmailSettingsClick(TObject*) {
    PassSmtpSettingsToMailDialog();
    if (FormEmailSet->ShowModal() == mrNotificationOff)
        CheckBoxEmail->SetChecked(false);
}

void TKVConsole::BitBtnDownloadClick(TObject*) {
    FormDownloadSettings->SavedDrive = StartDrive;
    FormDownloadSettings->SavedDir = StartDir;
    FormDownloadSettings->ShowModal();
}
