#include "platform/vcl/messagebox.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>
#include <memory>

#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/stdctrls.h"

namespace {

// The client width that shows the whole caption in the window manager's
// title bar. The window manager writes it in a font of its own beside its
// buttons (an icon, minimise, maximise and close: openbox gives a dialog all
// four, whatever its hints say) and shortens a caption that does not fit
// ("Korva…onsole"). The platform's title font, bold, is taken as the
// measure; each button is given the height of a line of it and a gap.
int TitleBarWidth(const String& caption) {
    EnsureQtApplication();
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    QFontMetrics metrics(font);
    constexpr int kButtons = 4, kGap = 4, kEnds = 16;
    return metrics.horizontalAdvance(Q(caption)) + kButtons * (metrics.height() + kGap) + kEnds;
}

} // namespace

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
    int width = std::max({message->Width() + 32, 150, TitleBarWidth(caption)});
    ok->SetBounds((width - 75) / 2, message->Top() + message->Height() + 16, 75, 23);
    box->SetClientWidth(width);
    box->SetClientHeight(ok->Top() + ok->Height() + 12);
    return box->ShowModal();
}
