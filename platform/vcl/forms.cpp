#include "platform/vcl/forms.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <xcb/xcb.h>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/formwindow.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/responder.h"
#include "platform/vcl/stdctrls.h"

void RegisterStandardClasses();

namespace {

std::vector<TForm*>& PendingReleases() {
    static std::vector<TForm*> pending;
    return pending;
}

void ReleasePending() {
    std::vector<TForm*> forms;
    forms.swap(PendingReleases());
    for (TForm* f : forms)
        delete f;
}

template <class E>
E EnumByName(const DescValue& v, std::initializer_list<std::pair<const char*, E>> names) {
    for (const auto& n : names)
        if (v.AsIdent() == n.first)
            return n.second;
    throw EDescriptionError("unknown value " + v.AsIdent());
}

// The offscreen platform has no stacking and says so on every raise.
void RaiseWindow(QWidget* window) {
    if (QGuiApplication::platformName() != "offscreen")
        window->raise();
}

// A shown window can be painted at once, as the platform's windows are:
// code that only repaints afterwards (a wait window) is then seen.
void WaitUntilExposed(QWidget* window) {
    QElapsedTimer clock;
    clock.start();
    while (window->windowHandle() && !window->windowHandle()->isExposed() &&
           clock.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1);
    }
}

// A window hidden while it had the focus is still Qt's focus window when the
// window manager gives it the focus straight back on its next showing; Qt
// then never activates its widgets, and none has the focus.
void ResumeActivation(QWidget* window) {
    if (QGuiApplication::focusWindow() == window->windowHandle() && !window->isActiveWindow())
        QApplication::setActiveWindow(window);
}

// The forms in their modal showing, the innermost last.
std::vector<TForm*>& ModalForms() {
    static std::vector<TForm*> forms;
    return forms;
}

bool Minimised(const TForm* form) {
    QWidget* window = WidgetOf(form);
    return window->isVisible() && window->isMinimized();
}

// Each modal form that the window manager has minimised shows again, and the
// innermost comes to the front with the focus.
void RestoreModalForms() {
    const std::vector<TForm*>& forms = ModalForms();
    if (std::none_of(forms.begin(), forms.end(), Minimised))
        return;
    for (TForm* form : forms) {
        if (!Minimised(form))
            continue;
        QWidget* window = WidgetOf(form);
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    QWidget* innermost = WidgetOf(forms.back());
    RaiseWindow(innermost);
    innermost->activateWindow();
}

// The major opcode of the X Input extension on the application's display, or
// -1 (another platform, no extension).
int XInputOpcode() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return -1;
    xcb_connection_t* connection = x11->connection();
    const char name[] = "XInputExtension";
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
    int opcode = reply && reply->present ? reply->major_opcode : -1;
    std::free(reply);
    return opcode;
}

// A key or button pressed: a core event, or one of the X Input extension's
// (Qt takes the mouse through it), whose event type follows the common
// header of the extension's events.
bool IsPress(const xcb_generic_event_t* event, int xinputOpcode) {
    constexpr uint16_t kXIKeyPress = 2, kXIButtonPress = 4;
    int kind = event->response_type & ~0x80;
    if (kind == XCB_KEY_PRESS || kind == XCB_BUTTON_PRESS)
        return true;
    if (kind != XCB_GE_GENERIC || xinputOpcode < 0)
        return false;
    auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    return generic->extension == xinputOpcode &&
           (generic->event_type == kXIKeyPress || generic->event_type == kXIButtonPress);
}

// Window managers let the user minimise a modal dialog whatever its hints
// say (openbox gives every dialog the button); the windows that it blocks
// then look as always but take no input. A click or a key on one of them
// brings the dialog back. The blocked windows never see that input, so it
// is watched for in the window system's own events; a minimised window
// takes none, so every press then falls on a window that the dialog blocks.
class MinimisedModalWatch : public QAbstractNativeEventFilter {
  public:
    MinimisedModalWatch() : xinputOpcode(XInputOpcode()) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const std::vector<TForm*>& forms = ModalForms();
        if (std::any_of(forms.begin(), forms.end(), Minimised) &&
            IsPress(static_cast<const xcb_generic_event_t*>(message), xinputOpcode))
            QTimer::singleShot(0, qApp, &RestoreModalForms);
        return false;
    }

  private:
    int xinputOpcode;
};

void WatchForMinimisedModalForms() {
    static MinimisedModalWatch* watch = nullptr; // lives as the application does
    if (watch || QGuiApplication::platformName() != "xcb")
        return;
    watch = new MinimisedModalWatch;
    qApp->installNativeEventFilter(watch);
}

// Hides a dialog's window as soon as the window it was shown over is
// hidden, which the window system's own unmapping (a minimised window) is
// not.
class OrphanWatch : public QObject {
  public:
    OrphanWatch(QWidget* over, QWidget* dialog) : over(over), dialog(dialog) {
        if (over)
            over->installEventFilter(this);
    }
    ~OrphanWatch() override {
        if (over)
            over->removeEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            dialog->hide();
        return false;
    }

  private:
    QPointer<QWidget> over;
    QWidget* dialog;
};

// The page control that Ctrl+Tab turns from anywhere in the form.
TPageControl* TurnablePages(const TForm& form) {
    for (int i = 0; i < form.ComponentCount(); ++i) {
        auto* pages = dynamic_cast<TPageControl*>(form.Components(i));
        if (pages && pages->Showing() && WidgetOf(pages)->isEnabled())
            return pages;
    }
    return nullptr;
}

} // namespace

FormWindow::FormWindow(TForm* f) : QWidget(nullptr), form(f) {
    setAutoFillBackground(true);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The framework decides whether and how the form closes.
    event->ignore();
    RunGuarded([this] { form->CloseBoxPressed(); });
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    RunGuarded([&] {
        handled = form->KeyPressed(VirtualKeyOf(event->key()), ShiftStateOf(event->modifiers()));
    });
    if (handled) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!form->DrawsOwnBorder())
        return;
    // The raised edge of a dialog frame: light above and left, dark below
    // and right.
    QPainter p(this);
    QRect outer = rect();
    QRect inner = outer.adjusted(1, 1, -1, -1);
    p.setPen(Qt::white);
    p.drawLine(outer.topLeft(), outer.topRight());
    p.drawLine(outer.topLeft(), outer.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    p.drawLine(outer.topRight(), outer.bottomRight());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
}

TForm::TForm(TComponent* Owner) : TWinControl(Owner) {
    window = new FormWindow(this);
    SetWidget(window);
    window->setVisible(false);
    TWinControl::SetVisible(false);
    ApplyWindowFlags();
}

TForm::~TForm() {
    BeginDestruction(); // the derived form is gone: its handlers must not run
    Application->FormDestroyed(this);
    auto& pending = PendingReleases();
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
}

int TForm::FrameWidth() const {
    switch (borderStyle) {
    case bsNone:
        return 0;
    case bsSizeable:
    case bsSizeToolWin:
        return 4;
    default:
        return 3;
    }
}

int TForm::CaptionHeight() const {
    if (borderStyle == bsNone)
        return 0;
    return borderStyle == bsToolWindow || borderStyle == bsSizeToolWin ? 16 : 19;
}

int TForm::Left() const {
    return window->isVisible() ? window->x() : left;
}

int TForm::Top() const {
    return window->isVisible() ? window->y() : top;
}

int TForm::Width() const {
    return clientWidth + 2 * FrameWidth();
}

int TForm::Height() const {
    return clientHeight + 2 * FrameWidth() + CaptionHeight();
}

void TForm::SetBounds(int l, int t, int w, int h) {
    left = l;
    top = t;
    clientWidth = std::max(0, w - 2 * FrameWidth());
    clientHeight = std::max(0, h - 2 * FrameWidth() - CaptionHeight());
    width = w;
    height = h;
    ApplyWindowFlags();
}

void TForm::SetClientWidth(int value) {
    SetBounds(left, top, value + 2 * FrameWidth(), Height());
}

void TForm::SetClientHeight(int value) {
    SetBounds(left, top, Width(), value + 2 * FrameWidth() + CaptionHeight());
}

String TForm::Caption() const {
    return S(window->windowTitle());
}

void TForm::SetCaption(const String& value) {
    window->setWindowTitle(Q(value));
    ApplyWindowFlags();
}

bool TForm::DrawsOwnBorder() const {
    return borderStyle != bsNone && !(borderIcons & biSystemMenu) &&
           window->windowTitle().isEmpty();
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    int w = clientWidth, h = clientHeight;
    borderStyle = value;
    clientWidth = w;
    clientHeight = h;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons value) {
    borderIcons = value;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle value) {
    formStyle = value;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags = borderStyle == bsDialog ? Qt::Dialog : Qt::Window;
    if (borderStyle == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else if (DrawsOwnBorder()) {
        // X window managers fill an empty title with the program's name and
        // many add their buttons to a title bar whatever the hints say; such a
        // form asks for no decorations at all.
        flags |= Qt::CustomizeWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderStyle != bsDialog && (borderIcons & biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (borderStyle == bsSizeable && (borderIcons & biMaximize))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    bool shown = window->isVisible();
    if (window->windowFlags() != flags)
        window->setWindowFlags(flags);
    if (borderStyle == bsSizeable || borderStyle == bsSizeToolWin) {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(clientWidth, clientHeight);
    } else {
        window->setFixedSize(clientWidth, clientHeight);
    }
    if (shown && !window->isVisible())
        window->show();
}

void TForm::Place() {
    bool centred = position == poScreenCenter || position == poDesktopCenter ||
                   position == poMainFormCenter || position == poOwnerFormCenter;
    if (centred) {
        QRect screen = QGuiApplication::primaryScreen()->geometry();
        left = screen.x() + (screen.width() - Width()) / 2;
        top = screen.y() + (screen.height() - Height()) / 2;
        // Nothing of a form that fits the work area hides under a panel.
        QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        if (Width() <= area.width())
            left = std::clamp(left, area.x(), area.x() + area.width() - Width());
        if (Height() <= area.height())
            top = std::clamp(top, area.y(), area.y() + area.height() - Height());
    }
    window->move(left, top);
}

// A form shown over another window of the program belongs to it, as an
// owned window does: window managers keep it above that window (a wait
// window over the dialog it covers) instead of above the program's hidden
// group leader only.
void TForm::StayAboveActiveWindow() {
    if (Application->MainForm() == this)
        return;
    QWidget* owner = popupParent ? WidgetOf(popupParent) : QApplication::activeModalWidget();
    if (!owner || owner == window)
        owner = QApplication::activeWindow();
    if (!owner || owner == window || !owner->isVisible())
        return;
    window->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
}

void TForm::DoShow() {
    // A form that sizes itself in OnShow is placed at its new size.
    if (OnShow)
        OnShow(this);
    Place();
    StayAboveActiveWindow();
    FocusOpeningControl();
    window->show();
    RaiseWindow(window);
    window->activateWindow();
    WaitUntilExposed(window);
    ResumeActivation(window);
    if (OnActivate)
        OnActivate(this);
}

void TForm::SetVisible(bool value) {
    if (value == Visible()) {
        if (value)
            RaiseWindow(window);
        return;
    }
    TWinControl::SetVisible(value);
    if (value) {
        DoShow();
    } else {
        window->hide();
        if (OnHide)
            OnHide(this);
    }
}

void TForm::Close() {
    if (modal) {
        modalResult = mrCancel;
        return;
    }
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    if (Application->MainForm() == this) {
        Application->Terminate();
        Hide();
        return;
    }
    if (action == caHide)
        Hide();
    else if (action == caMinimize)
        window->showMinimized();
    else if (action == caFree)
        Release();
}

void TForm::CloseModal() {
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        modalResult = mrNone;
    else if (action == caFree)
        Release();
}

int TForm::ShowModal() {
    if (Visible() || modal)
        throw EInvalidOperation("Cannot make a visible window modal");
    modal = true;
    modalResult = mrNone;
    window->setWindowModality(Qt::ApplicationModal);
    WatchForMinimisedModalForms();
    // A modal form shown while another is showing is modal over that one (a
    // message box over the dialog that raised it): it stays above it, takes
    // its keys and its close box, and never outlives it.
    std::vector<TForm*>& forms = ModalForms();
    popupParent = !forms.empty() && WidgetOf(forms.back())->isVisible() ? forms.back() : nullptr;
    forms.push_back(this);
    struct Unlist {
        TForm* form;
        ~Unlist() {
            auto& forms = ModalForms();
            forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
            form->popupParent = nullptr;
        }
    } unlist{this};
    QPointer<QWidget> over = popupParent ? WidgetOf(popupParent) : nullptr;
    OrphanWatch orphanWatch(over, window);
    Show();
    ModalResponder* responder = ModalResponder::Current();
    bool first = true;
    // Nobody can answer a dialog on the offscreen platform: without a
    // responder it ends at once rather than hanging the test that showed it.
    if (!responder && QGuiApplication::platformName() == "offscreen") {
        std::fprintf(stderr, "modal %s shown without a responder: closed with 2\n", Name().c_str());
        modalResult = mrCancel;
    }
    while (modalResult == mrNone) {
        if (responder)
            responder->Respond(*this, first);
        else
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (Application->Terminated())
            modalResult = mrCancel;
        // The form it was shown over has gone: so does this one, whatever
        // its OnClose says.
        bool orphaned = popupParent && (!over || !over->isVisible());
        if (orphaned && modalResult == mrNone)
            modalResult = mrCancel;
        if (modalResult != mrNone) {
            CloseModal();
            if (orphaned && modalResult == mrNone)
                modalResult = mrCancel;
        }
        first = false;
    }
    Hide();
    window->setWindowModality(Qt::NonModal);
    modal = false;
    return modalResult;
}

void TForm::Release() {
    Hide();
    PendingReleases().push_back(this);
    QTimer::singleShot(0, qApp, &ReleasePending);
}

TWinControl* TForm::ActiveControl() const {
    return dynamic_cast<TWinControl*>(ControlOf(window->focusWidget()));
}

void TForm::SetActiveControl(TWinControl* control) {
    if (control)
        control->SetFocus();
}

// A modal form shown over this one has the keyboard and the close box: this
// one does not close under it, whatever reaches it.
bool TForm::Covered() const {
    const std::vector<TForm*>& forms = ModalForms();
    auto at = std::find(forms.begin(), forms.end(), this);
    return at != forms.end() && at + 1 != forms.end();
}

void TForm::CloseBoxPressed() {
    if (Covered() || !closeItemEnabled || !(borderIcons & biSystemMenu) || borderStyle == bsNone)
        return;
    Close();
}

TButton* TForm::FindButton(bool wantDefault) const {
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* b = dynamic_cast<TButton*>(Components(i));
        if (!b || !b->Showing() || !b->Enabled())
            continue;
        if (wantDefault ? b->Default() : b->Cancel())
            return b;
    }
    return nullptr;
}

bool TForm::KeyPressed(Word key, TShiftState shift) {
    if (Covered())
        return false;
    if (key == VK_TAB && (shift & ssCtrl)) {
        TPageControl* pages = TurnablePages(*this);
        if (pages)
            pages->SelectNextPage(!(shift & ssShift));
        return pages != nullptr;
    }
    TButton* target = nullptr;
    if (key == VK_RETURN) {
        target = dynamic_cast<TButton*>(ActiveControl());
        if (!target)
            target = FindButton(true);
    } else if (key == VK_ESCAPE) {
        target = FindButton(false);
    }
    if (!target)
        return false;
    target->Click();
    return true;
}

void TForm::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "ClientWidth")
        SetClientWidth(v.AsInt());
    else if (prop == "ClientHeight")
        SetClientHeight(v.AsInt());
    else if (prop == "BorderStyle")
        SetBorderStyle(EnumByName<TFormBorderStyle>(v,
                                                    {{"bsNone", bsNone},
                                                     {"bsSingle", bsSingle},
                                                     {"bsSizeable", bsSizeable},
                                                     {"bsDialog", bsDialog},
                                                     {"bsToolWindow", bsToolWindow},
                                                     {"bsSizeToolWin", bsSizeToolWin}}));
    else if (prop == "BorderIcons") {
        TBorderIcons icons = 0;
        if (v.Has("biSystemMenu"))
            icons |= biSystemMenu;
        if (v.Has("biMinimize"))
            icons |= biMinimize;
        if (v.Has("biMaximize"))
            icons |= biMaximize;
        if (v.Has("biHelp"))
            icons |= biHelp;
        SetBorderIcons(icons);
    } else if (prop == "Position")
        SetPosition(EnumByName<TPosition>(v,
                                          {{"poDesigned", poDesigned},
                                           {"poDefault", poDefault},
                                           {"poScreenCenter", poScreenCenter},
                                           {"poDesktopCenter", poDesktopCenter},
                                           {"poMainFormCenter", poMainFormCenter},
                                           {"poOwnerFormCenter", poOwnerFormCenter}}));
    else if (prop == "FormStyle")
        SetFormStyle(v.AsIdent() == "fsStayOnTop" ? fsStayOnTop : fsNormal);
    else if (prop == "Visible")
        TWinControl::SetVisible(v.AsBool());
    else if (prop == "ActiveControl")
        designedActiveName = v.AsIdent();
    else
        TWinControl::SetDescribedProperty(prop, v);
}

void TForm::Loaded() {
    if (designedActiveName.empty())
        return;
    designedActive = dynamic_cast<TWinControl*>(FindComponent(designedActiveName));
    if (!designedActive)
        throw EDescriptionError("ActiveControl names no control " + designedActiveName);
}

void TForm::SetDescribedEvent(const String& event, const std::any& handler) {
    if (event == "OnShow")
        OnShow = DescribedHandler<TNotifyEvent>(handler, event);
    else if (event == "OnActivate")
        OnActivate = DescribedHandler<TNotifyEvent>(handler, event);
    else if (event == "OnHide")
        OnHide = DescribedHandler<TNotifyEvent>(handler, event);
    else if (event == "OnClose")
        OnClose = DescribedHandler<TCloseEvent>(handler, event);
    else
        TWinControl::SetDescribedEvent(event, handler);
}
