// The small handlers of the settings pages that keep dependent controls
// consistent, and the two port checks.

#include "console/ui/dlginfo.h"
#include "console/ui/messages.h"
#include "console/ui/numbertext.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkmain.h"

void TKVConsole::CheckBoxClearKeyClick(TObject*) {
    // A password character of '\0' shows the key as plain text, and '*' masks it again.
    EditKey->SetPasswordChar(CheckBoxClearKey->Checked() ? '\0' : '*');
}

void TKVConsole::CheckBoxUseProxyClick(TObject*) {
    // The four proxy controls are enabled and disabled together, following the check box. The
    // proxy group itself is designed hidden.
    bool on = CheckBoxUseProxy->Checked();
    LabelProxyServer->SetEnabled(on);
    EditProxyServer->SetEnabled(on);
    LabelProxyPort->SetEnabled(on);
    EditProxyPort->SetEnabled(on);
}

// Runs when focus leaves the proxy port field. A whole decimal number passes. Anything else shows
// an error, switches to the Settings page and puts focus back in the field.
void TKVConsole::EditNumberChange(TObject*) {
    int port = 0;
    if (WholeDecimal(EditProxyPort->Text(), port))
        return;
    ShowNotice(MsgError, UiTexts.NotValidValue);
    Console->SetActivePage(Settings);
    EditProxyPort->SetFocus();
}

void TKVConsole::EditSMTPportChange(TObject*) {
    switch (CheckSmtpPort(EditSMTPport->Text())) {
    case SmtpPortVerdict::Missing:
        ShowPortMessage(MsgWarning, UiTexts.SmtpPortMissing);
        break;
    case SmtpPortVerdict::NotANumber:
        ShowPortMessage(MsgError, UiTexts.SmtpPortInvalid);
        break;
    case SmtpPortVerdict::OutOfRange:
        ShowPortMessage(MsgWarning, UiTexts.SmtpPortRange);
        break;
    case SmtpPortVerdict::Valid:
        return;
    }
    // Every rejected port, whether missing, non-numeric or out of range, is replaced by 25 after
    // its message is shown. A valid port returns before reaching this line.
    EditSMTPport->SetText("25");
}

// While the window is being built the message dialog does not exist yet: the
// message then waits for the window to be shown.
void TKVConsole::ShowPortMessage(int type, const String& title) {
    // A null DlgInfo marks the build phase. Each call made then overwrites the pending pair, so
    // only the last message of that phase is kept.
    if (!DlgInfo) {
        pendingPortType = type;
        pendingPortTitle = title;
        return;
    }
    ShowMessageDialog(type, title, UiTexts.SmtpPortAssumed);
}

void TKVConsole::ShowPendingPortMessage() {
    if (pendingPortType < 0)
        return;
    int type = pendingPortType;
    // The pending type is cleared before the dialog is shown, so the message appears at most once
    // even if FormShow runs again.
    pendingPortType = -1;
    ShowMessageDialog(type, pendingPortTitle, UiTexts.SmtpPortAssumed);
}

void TKVConsole::SetSmtpAuthEnabled(bool enabled) {
    LabelSMTPAuthUser->SetEnabled(enabled);
    LabelSMTPAuthPwd->SetEnabled(enabled);
    EditSMTPAuthUser->SetEnabled(enabled);
    EditSMTPAuthPwd->SetEnabled(enabled);
}

void TKVConsole::RadioButtonSMTPAuthNoneClick(TObject*) {
    // Acting only when this button is checked means that only the button being selected changes
    // the credential fields.
    if (RadioButtonSMTPAuthNone->Checked())
        SetSmtpAuthEnabled(false);
}

void TKVConsole::RadioButtonSMTPAuthPlainClick(TObject*) {
    if (RadioButtonSMTPAuthPlain->Checked())
        SetSmtpAuthEnabled(true);
}

void TKVConsole::RadioButtonSMTPAuthLoginClick(TObject*) {
    if (RadioButtonSMTPAuthLogin->Checked())
        SetSmtpAuthEnabled(true);
}

void TKVConsole::CheckBoxDownloadClick(TObject*) {
    BitBtnDownload->SetEnabled(CheckBoxDownload->Checked());
}

void TKVConsole::CheckBoxAllClick(TObject*) {
    // Unchecking All changes nothing. Checking it clears both date limits and disables their
    // pickers.
    if (!CheckBoxAll->Checked())
        return;
    CheckBoxSince->SetChecked(false);
    CheckBoxTo->SetChecked(false);
    DateTimePickerSinceDate->SetEnabled(false);
    DateTimePickerToDate->SetEnabled(false);
}

void TKVConsole::CheckBoxSinceClick(TObject*) {
    // Since and To are independent of each other, but checking either one unchecks All.
    if (CheckBoxSince->Checked()) {
        CheckBoxAll->SetChecked(false);
        DateTimePickerSinceDate->SetEnabled(true);
    } else {
        DateTimePickerSinceDate->SetEnabled(false);
    }
}

void TKVConsole::CheckBoxToClick(TObject*) {
    if (CheckBoxTo->Checked()) {
        CheckBoxAll->SetChecked(false);
        DateTimePickerToDate->SetEnabled(true);
    } else {
        DateTimePickerToDate->SetEnabled(false);
    }
}
