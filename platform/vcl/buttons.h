// Buttons with glyphs: bit buttons with their kinds, speed buttons.
#pragma once

#include "platform/vcl/stdctrls.h"

class QToolButton;

// Kinds: OK (default button, result 1), Cancel (Escape, result 2), Help.
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose };

class TBitBtn : public TButton {
    VCL_CLASS(TBitBtn)
  public:
    explicit TBitBtn(TComponent* Owner);
    TBitBtnKind Kind() const { return kind; }
    void SetKind(TBitBtnKind value);
    // Built-in glyph names ("ok", "cancel", "help", "add", "remove", "mail",
    // "apply", "run", "update", "back", "forward", "clear", "folder") or a
    // bitmap file in the program directory.
    void SetGlyph(const String& name);
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  private:
    TBitBtnKind kind = bkCustom;
};

class TSpeedButton : public TControl {
    VCL_CLASS(TSpeedButton)
  public:
    explicit TSpeedButton(TComponent* Owner);
    void SetGlyph(const String& name);
    void SetFlat(bool value);
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  protected:
    void TextChanged() override;

  private:
    QToolButton* tool;
};
