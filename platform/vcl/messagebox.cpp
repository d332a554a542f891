#include "platform/vcl/messagebox.h"

#include <algorithm>
#include <memory>

#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

int ShowMessageBox(const String& text, const String& caption) {
    auto box = std::make_unique<TForm>(nullptr);
    box->SetName("MessageBox");
    box->SetBorderStyle(bsDialog);
    box->SetPosition(poScreenCenter);
    box->SetCaption(caption);
    auto* message = new TLabel(box.get());
    message->SetName("Message");
    message->SetParent(box.get());
    message->SetCaption(text);
    message->SetBounds(16, 16, 0, 0);
    auto* ok = new TButton(box.get());
    ok->SetName("OK");
    ok->SetParent(box.get());
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    int width = std::max(message->Width() + 32, 150);
    ok->SetBounds((width - 75) / 2, message->Top() + message->Height() + 16, 75, 23);
    box->SetClientWidth(width);
    box->SetClientHeight(ok->Top() + ok->Height() + 12);
    return box->ShowModal();
}
