// Controls: the visual components of a form, placed in their parent's
// client area in pixels.
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/classes.h"

class QWidget;
class QEvent;
class TWinControl;
class TForm;

// Colours as 0x00BBGGRR; the system colours are marked by the high bit.
using TColor = unsigned;
// With the 0x00BBGGRR layout, clRed 0x0000FF keeps red in the low byte and clBlue 0xFF0000 keeps
// blue in the third. The four system colours set the high bit, so they are not plain RGB values
// and cannot be split into channels.
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clNavy = 0x800000,
                 clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF, clBlue = 0xFF0000,
                 clWhite = 0xFFFFFF, clYellow = 0x00FFFF, clBtnFace = 0x8000000F,
                 clWindow = 0x80000005, clWindowText = 0x80000008, clHighlight = 0x8000000D;

using TCursor = int;
constexpr TCursor crDefault = 0, crArrow = -2, crHourGlass = -11, crHandPoint = -21;

using TFontStyles = unsigned;
// Styles are bit flags combined with |, so fsBold | fsItalic is 3 and any mix of the four fits in
// the low four bits.
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Only height is stored. Size and SetSize have no body here, so points are read from and written
// to that one height field. By the convention below, the default height of -11 means an 11-pixel
// character height.
class TFont {
  public:
    // Size in points at 96 pixels per inch; Height negative is the
    // character height in pixels, positive the cell height.
    String Name() const { return name; }
    void SetName(const String& value);
    int Size() const;
    void SetSize(int points);
    int Height() const { return height; }
    void SetHeight(int value);
    TFontStyles Style() const { return style; }
    void SetStyle(TFontStyles value);
    TColor Color() const { return color; }
    void SetColor(TColor value);
    void Assign(const TFont& other);
    bool Set() const { return set; } // changed from the parent's font

    std::function<void()> OnChange; // the owning control applies the font

  private:
    void Changed();
    String name = "MS Sans Serif";
    int height = -11;
    TFontStyles style = 0;
    TColor color = clWindowText;
    // Starts false, so a new font counts as the parent's until it is changed.
    bool set = false;
};

// Holds the control's bounds relative to the parent's client area. It keeps its own caption, font,
// colour and cursor, and is backed by a Qt widget set through SetWidget.
class TControl : public TComponent {
    VCL_CLASS(TControl)
  public:
    explicit TControl(TComponent* Owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent; }
    virtual void SetParent(TWinControl* value);
    TForm* ParentForm() const;

    virtual int Left() const { return left; }
    virtual int Top() const { return top; }
    virtual int Width() const { return width; }
    virtual int Height() const { return height; }
    // Each one-coordinate setter passes the current values of the other three to the virtual
    // SetBounds. An override of SetBounds therefore sees every change of geometry, whichever
    // setter was used.
    void SetLeft(int value) { SetBounds(value, top, width, height); }
    void SetTop(int value) { SetBounds(left, value, width, height); }
    void SetWidth(int value) { SetBounds(left, top, value, height); }
    void SetHeight(int value) { SetBounds(left, top, width, value); }
    virtual void SetBounds(int l, int t, int w, int h);
    // These default to the full size. They are virtual, so containers with borders can report a
    // smaller client area.
    virtual int ClientWidth() const { return width; }
    virtual int ClientHeight() const { return height; }

    bool Visible() const { return visible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Showing() const;
    bool Enabled() const { return enabled; }
    virtual void SetEnabled(bool value);

    // The text of the control: caption of labels and buttons, text of edits.
    virtual String Caption() const { return caption; }
    virtual void SetCaption(const String& value);
    // Text and SetText only forward to the virtual Caption and SetCaption. Overriding those two
    // therefore changes both names at once.
    String Text() const { return Caption(); }
    void SetText(const String& value) { SetCaption(value); }

    // Returns the address of the member font, which lives exactly as long as the control.
    TFont* Font() { return &font; }
    TColor Color() const { return color; }
    void SetColor(TColor value);
    TCursor Cursor() const { return cursor; }
    void SetCursor(TCursor value);
    String Hint() const { return hint; }
    void SetHint(const String& value) { hint = value; }

    virtual void Click();
    void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    void Invalidate();
    void BringToFront();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void SetDescribedEvent(const String& event, const std::any& handler) override;

    // Qt events routed from the widget; true when handled.
    virtual bool HandleWidgetEvent(QEvent* event);

  protected:
    // WidgetOf is a friend, so code outside the class hierarchy can still reach the backing widget
    // without a public accessor.
    void SetWidget(QWidget* w);
    QWidget* Widget() const { return widget; }
    virtual void ApplyFont();
    virtual void ApplyBounds();
    virtual void TextChanged() {}
    friend QWidget* WidgetOf(const TControl* control);

    // Protected so subclasses can read the stored bounds directly. The virtual getters may report
    // other values than these.
    int left = 0, top = 0, width = 0, height = 0;

  private:
    QWidget* widget = nullptr;
    TWinControl* parent = nullptr;
    bool visible = true;
    bool enabled = true;
    String caption;
    TFont font;
    // The default is a system colour (high bit set), not an RGB value.
    TColor color = clBtnFace;
    TCursor cursor = crDefault;
    String hint;
};

// Controls(index) uses vector::at, so an index outside 0..ControlCount()-1 throws
// std::out_of_range rather than reading past the end.
class TWinControl : public TControl {
    VCL_CLASS(TWinControl)
  public:
    explicit TWinControl(TComponent* Owner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(children.size()); }
    TControl* Controls(int index) const { return children.at(index); }
    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;
    bool TabStop() const { return tabStop; }
    void SetTabStop(bool value);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;

    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void SetDescribedEvent(const String& event, const std::any& handler) override;
    bool HandleWidgetEvent(QEvent* event) override;

    // Where children are placed (the page of a tab sheet, the form's client).
    virtual QWidget* ClientWidget() const;

  private:
    // TControl is a friend, so control code can edit children directly. Outside code only reads it
    // through ControlCount and Controls.
    friend class TControl;
    std::vector<TControl*> children;
    // New windowed controls take part in tab order unless SetTabStop(false) is called.
    bool tabStop = true;
};
