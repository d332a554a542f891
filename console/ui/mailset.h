#pragma once
// The e-mail settings dialog: the sender and the destinations of the agent's
// notification mail, and the test mail. The SMTP server, port and
// authentication are handed over by the main window at each opening.

#include "platform/vcl/buttons.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

// The modal result of an "Ok" with no destination: notification goes off.
constexpr int mrNotificationOff = 9;

class TFormEmailSet : public TForm {
    VCL_CLASS(TFormEmailSet)
  public:
    explicit TFormEmailSet(TComponent* Owner);
    ~TFormEmailSet() override;

#define KV_CONTROL(Class, Name) Class* Name = nullptr;
#define KV_HANDLER(Name, ...) void Name(__VA_ARGS__);
#include "console/ui/mailsetcontrols.h"

    void SetUiTexts();
    void SetSmtpServer(const String& server);
    void SetSmtpPort(int32_t port);
    void LoadMailDialog();
    // 0 valid, 1 no SMTP server, 2 no sender, 3 no destination; with show
    // the first two and more than three destinations are reported.
    int32_t ValidateMailSettings(bool show);

    // Set by the main window before each opening.
    int32_t SmtpAuth = 0;
    String SmtpUser;
    String SmtpPassword;

  private:
    bool Unconfirmed = true;
    String SmtpServer;
    int32_t SmtpPort = 25;
};

extern TFormEmailSet* FormEmailSet;
