/*
 * Base controls that tie framework components to Qt widgets. TControl owns one widget and puts an
 * event filter on it, so widget events reach HandleWidgetEvent. It mirrors bounds, visibility,
 * colour, cursor and font onto the widget. TWinControl adds children, focus and the enter, exit
 * and key events. Parent links are kept on both sides: SetParent updates the parent's children
 * list and moves the widget into the parent's ClientWidget. Described properties go down the class
 * chain; each level takes the names it knows and hands the rest to its base. Font changes end in
 * TFont::Changed, which calls back into the owning control to restyle the widget.
 */
#include "platform/vcl/controls.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/vcl/description.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/qtbridge.h"

namespace {

class EventRouter : public QObject {
  public:
    // The widget is the filter's Qt parent, so the filter is deleted with it.
    EventRouter(TControl* c, QWidget* w) : QObject(w), control(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning true swallows the event. Once destruction has begun, events reach the widget
        // without running any handler.
        return !control->Destroying() && control->HandleWidgetEvent(e);
    }

  private:
    TControl* control;
};

TColor ColorByName(const DescValue& v) {
    // An integer is taken as the colour itself, and an identifier must be one of the names below.
    if (v.GetKind() == DescValue::Integer)
        return static_cast<TColor>(v.AsInt());
    static const std::map<String, TColor> names = {{"clBlack", clBlack},
                                                   {"clMaroon", clMaroon},
                                                   {"clGreen", clGreen},
                                                   {"clNavy", clNavy},
                                                   {"clGray", clGray},
                                                   {"clSilver", clSilver},
                                                   {"clRed", clRed},
                                                   {"clBlue", clBlue},
                                                   {"clWhite", clWhite},
                                                   {"clYellow", clYellow},
                                                   {"clBtnFace", clBtnFace},
                                                   {"clWindow", clWindow},
                                                   {"clWindowText", clWindowText},
                                                   {"clHighlight", clHighlight}};
    auto it = names.find(v.AsIdent());
    if (it == names.end())
        throw EDescriptionError("unknown colour " + v.AsIdent());
    return it->second;
}

// A set of style names. Each known name present adds its bit, and any other name is ignored.
TFontStyles StylesOf(const DescValue& v) {
    TFontStyles s = 0;
    if (v.Has("fsBold"))
        s |= fsBold;
    if (v.Has("fsItalic"))
        s |= fsItalic;
    if (v.Has("fsUnderline"))
        s |= fsUnderline;
    if (v.Has("fsStrikeOut"))
        s |= fsStrikeOut;
    return s;
}

// Design-time properties with no effect here. They are accepted quietly so that loading a
// description does not raise.
bool IgnoredDesignProperty(const String& prop) {
    static const char* ignored[] = {"Font.Charset",
                                    "ParentFont",
                                    "ParentColor",
                                    "ParentShowHint",
                                    "ShowHint",
                                    "TabOrder",
                                    "HelpContext",
                                    "Font.Pitch",
                                    "PixelsPerInch",
                                    "TextHeight",
                                    "OldCreateOrder"};
    return std::find(std::begin(ignored), std::end(ignored), prop) != std::end(ignored);
}

// False for names that are not font properties, so the caller goes on down its chain.
bool SetFontProperty(TFont& font, const String& prop, const DescValue& v) {
    if (prop == "Font.Name")
        font.SetName(v.AsText());
    else if (prop == "Font.Size")
        font.SetSize(v.AsInt());
    else if (prop == "Font.Height")
        font.SetHeight(v.AsInt());
    else if (prop == "Font.Style")
        font.SetStyle(StylesOf(v));
    else if (prop == "Font.Color")
        font.SetColor(ColorByName(v));
    else
        return false;
    return true;
}

} // namespace

// Every setter and Assign end here, which marks the font as set and lets the owner reapply it.
void TFont::Changed() {
    set = true;
    if (OnChange)
        OnChange();
}

void TFont::SetName(const String& value) {
    name = value;
    Changed();
}

int TFont::Size() const {
    // height is in pixels at 96 per inch, and a negative value means character height. Points are
    // recovered by truncation.
    return (height < 0 ? -height : height) * 72 / 96;
}

void TFont::SetSize(int points) {
    // Adding 36, half of 72, rounds to the nearest pixel. 8 points gives -11, which reads back as
    // 8; 10 points gives -13, which reads back as 9.
    height = -((points * 96 + 36) / 72);
    Changed();
}

void TFont::SetHeight(int value) {
    height = value;
    Changed();
}

void TFont::SetStyle(TFontStyles value) {
    style = value;
    Changed();
}

void TFont::SetColor(TColor value) {
    color = value;
    Changed();
}

void TFont::Assign(const TFont& other) {
    name = other.name;
    height = other.height;
    style = other.style;
    color = other.color;
    // The four values are copied first and Changed runs once.
    Changed();
}

TControl::TControl(TComponent* Owner) : TComponent(Owner) {
    // The Qt application must exist before any widget is created.
    EnsureQtApplication();
    font.OnChange = [this] { ApplyFont(); };
}

TControl::~TControl() {
    // The control leaves its parent's list first. Deleting the widget also deletes its Qt children
    // and its EventRouter.
    SetParent(nullptr);
    delete widget;
}

void TControl::SetWidget(QWidget* w) {
    widget = w;
    // The widget carries a pointer back to its control, for lookups from the Qt side.
    widget->setProperty("vclControl", QVariant::fromValue<void*>(this));
    widget->installEventFilter(new EventRouter(this, widget));
}

void TControl::SetParent(TWinControl* value) {
    // The same parent again is a no-op. Without a widget, the new parent is recorded but the
    // control does not join its children list.
    if (parent == value)
        return;
    if (parent) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    parent = value;
    if (!widget)
        return;
    if (parent) {
        parent->children.push_back(this);
        widget->setParent(parent->ClientWidget());
        // Geometry is reapplied because it is relative to the new parent. Visibility is reapplied
        // because Qt hides a widget that changes parent.
        ApplyBounds();
        widget->setVisible(visible);
    } else {
        widget->setParent(nullptr);
    }
}

TForm* TControl::ParentForm() const {
    const TControl* c = this;
    // Climbs to the topmost parent. The result is null when that is not a form.
    while (c->parent)
        c = c->parent;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int l, int t, int w, int h) {
    left = l;
    top = t;
    // Negative sizes become 0.
    width = std::max(0, w);
    height = std::max(0, h);
    ApplyBounds();
}

void TControl::ApplyBounds() {
    if (widget)
        widget->setGeometry(left, top, width, height);
}

void TControl::SetVisible(bool value) {
    visible = value;
    // Without a parent, visibility is only recorded; SetParent applies it later.
    if (widget && parent)
        widget->setVisible(value);
}

bool TControl::Showing() const {
    // Qt's isVisible is false when any ancestor is hidden, unlike the Visible flag.
    return widget && widget->isVisible();
}

void TControl::SetEnabled(bool value) {
    enabled = value;
    if (widget)
        widget->setEnabled(value);
}

void TControl::SetCaption(const String& value) {
    // An unchanged caption does not call TextChanged.
    if (caption == value)
        return;
    caption = value;
    TextChanged();
}

void TControl::SetColor(TColor value) {
    color = value;
    if (!widget)
        return;
    QPalette p = widget->palette();
    // Both Window and Base are set, so plain widgets and input fields take the colour.
    p.setColor(QPalette::Window, ToQColor(value));
    p.setColor(QPalette::Base, ToQColor(value));
    widget->setPalette(p);
}

void TControl::SetCursor(TCursor value) {
    cursor = value;
    if (!widget)
        return;
    // Only these two cursors are mapped; any other value gives the default cursor.
    if (value == crHandPoint)
        widget->setCursor(Qt::PointingHandCursor);
    else if (value == crHourGlass)
        widget->setCursor(Qt::WaitCursor);
    else
        widget->unsetCursor();
}

void TControl::ApplyFont() {
    if (!widget)
        return;
    widget->setFont(ToQFont(font));
    QPalette p = widget->palette();
    QColor c = ToQColor(font.Color());
    // Disabled controls keep the greyed text.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, c);
    widget->setPalette(p);
}

void TControl::Click() {
    // Not during loading, and unlike the Qt-driven handlers it does not go through RunGuarded.
    if (OnClick && !Loading())
        OnClick(this);
}

void TControl::Repaint() {
    // Repaint and Update both paint at once, while Invalidate only schedules a paint.
    if (widget)
        widget->repaint();
}

void TControl::Update() {
    if (widget)
        widget->repaint();
}

void TControl::Invalidate() {
    if (widget)
        widget->update();
}

void TControl::BringToFront() {
    if (widget)
        widget->raise();
}

bool TControl::HandleWidgetEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && OnDblClick)
        RunGuarded([this] { OnDblClick(this); });
    // False lets the widget still handle every event, double clicks included.
    return false;
}

void TControl::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Left")
        SetLeft(v.AsInt());
    else if (prop == "Top")
        SetTop(v.AsInt());
    else if (prop == "Width")
        SetWidth(v.AsInt());
    else if (prop == "Height")
        SetHeight(v.AsInt());
    else if (prop == "Visible")
        SetVisible(v.AsBool());
    else if (prop == "Enabled")
        SetEnabled(v.AsBool());
    else if (prop == "Caption" || prop == "Text")
        SetCaption(v.AsText());
    else if (prop == "Color")
        SetColor(ColorByName(v));
    else if (prop == "Cursor")
        SetCursor(v.AsIdent() == "crHandPoint" ? crHandPoint : crDefault);
    else if (prop == "Hint")
        SetHint(v.AsText());
    else if (SetFontProperty(font, prop, v))
        return;
    else if (IgnoredDesignProperty(prop))
        return;
    else
        TComponent::SetDescribedProperty(prop, v);
}

void TControl::SetDescribedEvent(const String& event, const std::any& handler) {
    if (event == "OnClick")
        OnClick = DescribedHandler<TNotifyEvent>(handler, event);
    else if (event == "OnDblClick")
        OnDblClick = DescribedHandler<TNotifyEvent>(handler, event);
    else
        TComponent::SetDescribedEvent(event, handler);
}

TWinControl::TWinControl(TComponent* Owner) : TControl(Owner) {}

TWinControl::~TWinControl() {
    // Each SetParent(nullptr) removes the child from children, so the loop ends. The children are
    // not deleted, and they are detached before this control's widget is deleted.
    while (!children.empty())
        children.back()->SetParent(nullptr);
}

QWidget* TWinControl::ClientWidget() const {
    return Widget();
}

void TWinControl::SetFocus() {
    if (Widget())
        Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
    // Only the widget itself counts as focused, not a child inside it.
    return Widget() && Widget()->window()->focusWidget() == Widget();
}

bool TWinControl::CanFocus() const {
    // Uses the Visible flag, not Showing, so a control on a hidden parent can still pass.
    return Widget() && Widget()->isEnabled() && Visible();
}

void TWinControl::SetTabStop(bool value) {
    tabStop = value;
    // Without a tab stop the control can still take focus by a click.
    if (Widget())
        Widget()->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::HandleWidgetEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        if (OnEnter)
            RunGuarded([this] { OnEnter(this); });
        break;
    case QEvent::FocusOut: {
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing focus because the window lost activation or a popup opened does not run OnExit;
        // focus will come back to the control.
        if (OnExit && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            RunGuarded([this] { OnExit(this); });
        break;
    }
    case QEvent::KeyPress: {
        if (!OnKeyDown)
            break;
        auto* ke = static_cast<QKeyEvent*>(event);
        Word key = VirtualKeyOf(ke->key());
        TShiftState shift = ShiftStateOf(ke->modifiers());
        // The handler receives the mapped key and may set it to 0. The press is then swallowed and
        // the widget never sees it.
        RunGuarded([&] { OnKeyDown(this, key, shift); });
        if (key == 0)
            return true;
        break;
    }
    default:
        break;
    }
    return TControl::HandleWidgetEvent(event);
}

void TWinControl::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "TabStop")
        SetTabStop(v.AsBool());
    else
        TControl::SetDescribedProperty(prop, v);
}

void TWinControl::SetDescribedEvent(const String& event, const std::any& handler) {
    if (event == "OnEnter")
        OnEnter = DescribedHandler<TNotifyEvent>(handler, event);
    else if (event == "OnExit")
        OnExit = DescribedHandler<TNotifyEvent>(handler, event);
    else if (event == "OnKeyDown")
        OnKeyDown = DescribedHandler<TKeyEvent>(handler, event);
    else
        TControl::SetDescribedEvent(event, handler);
}
