#pragma once
// The one modal message window of the console: errors, warnings, notices
// and yes/no questions. Callers set the kind, fill the lines of MemoMsg,
// choose the buttons and show it modally; the dialog itself sizes itself to
// the text, sets the kind heading, centres it and puts the focus on a button.

#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

// Kinds of message; any other value shows as an error.
constexpr int MsgInformation = 0;
constexpr int MsgWarning = 1;
constexpr int MsgError = 2;

class TDlgInfo : public TForm {
    VCL_CLASS(TDlgInfo)
  public:
    explicit TDlgInfo(TComponent* Owner);

#define KV_CONTROL(Class, Name) Class* Name = nullptr;
#define KV_HANDLER(Name, ...) void Name(__VA_ARGS__);
#include "console/ui/dlginfocontrols.h"

    // The kind of the next showing; kept from the last caller's setting.
    int MsgType = MsgInformation;

    // 1: "Yes" and "No"; anything else: "Ok" alone.
    void SetButtonMode(int mode);

  private:
    // The layout as designed, from which each showing grows.
    int designedClientHeight = 0;
    int designedMemoHeight = 0;
    int designedBevelHeight = 0;
    int designedButtonTop = 0;
};

extern TDlgInfo* DlgInfo;
