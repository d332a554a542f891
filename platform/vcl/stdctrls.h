// Standard controls: labels, edits, buttons, boxes and lists.
#pragma once

#include <memory>

#include "platform/vcl/controls.h"
#include "platform/vcl/keptbytes.h"

class QLabel;
class QLineEdit;
class QCheckBox;
class QRadioButton;
class QPushButton;
class QPlainTextEdit;
class QComboBox;
class QListWidget;

// Sizes itself to its text (AutoSize) unless told otherwise.
class TLabel : public TControl {
    VCL_CLASS(TLabel)
  public:
    explicit TLabel(TComponent* Owner);
    bool AutoSize() const { return autoSize; }
    void SetAutoSize(bool value);
    TAlignment Alignment() const { return alignment; }
    void SetAlignment(TAlignment value);
    bool WordWrap() const { return wordWrap; }
    void SetWordWrap(bool value);
    void SetBounds(int l, int t, int w, int h) override;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    bool HandleWidgetEvent(QEvent* event) override;

  protected:
    void TextChanged() override;
    void ApplyFont() override;

  private:
    void AdjustToText();
    QLabel* label;
    bool autoSize = true;
    bool wordWrap = false;
    TAlignment alignment = taLeftJustify;
};

class TCustomEdit : public TWinControl {
  public:
    explicit TCustomEdit(TComponent* Owner);
    String Caption() const override;
    void SetCaption(const String& value) override;
    char PasswordChar() const { return passwordChar; }
    void SetPasswordChar(char value);
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    // At most this many bytes as stored (UTF-8); 0 for no limit. Typed or
    // pasted text is cut to fit.
    int MaxLength() const;
    void SetMaxLength(int value);
    void SelectAll();

    TNotifyEvent OnChange;

    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void SetDescribedEvent(const String& event, const std::any& handler) override;

  protected:
    QLineEdit* Edit() const { return edit; }
    virtual String Shown() const;
    void Changed();

  private:
    friend class StoredLengthLimit;
    // The bytes that reading back the text shown gives.
    String Stored(const String& shown) const;

    QLineEdit* edit;
    char passwordChar = 0;
    String lastText;
    KeptBytes kept;
};

class TEdit : public TCustomEdit {
    VCL_CLASS(TEdit)
  public:
    explicit TEdit(TComponent* Owner) : TCustomEdit(Owner) {}
};

// A masked edit: "mask;save literals;blank". Only the digit positions
// ('0' required, '9' optional) of the masks the windows use are offered;
// Text holds every position, blanks included.
class TMaskEdit : public TCustomEdit {
    VCL_CLASS(TMaskEdit)
  public:
    explicit TMaskEdit(TComponent* Owner) : TCustomEdit(Owner) {}
    String EditMask() const { return mask; }
    void SetEditMask(const String& value);
    void SetCaption(const String& value) override;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  protected:
    String Shown() const override;

  private:
    String Format(const String& text) const;
    String mask;
    int positions = 0;
    char blank = ' ';
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Setting Checked runs OnClick exactly when the state changes, as a click
// by the user does.
class TCheckBox : public TWinControl {
    VCL_CLASS(TCheckBox)
  public:
    explicit TCheckBox(TComponent* Owner);
    bool Checked() const;
    void SetChecked(bool value);
    TCheckBoxState State() const { return Checked() ? cbChecked : cbUnchecked; }
    void SetState(TCheckBoxState value) { SetChecked(value == cbChecked); }
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  protected:
    void TextChanged() override;

  private:
    QCheckBox* box;
};

// Checking a radio button unchecks its siblings in the same parent and
// runs its OnClick; becoming unchecked runs nothing.
class TRadioButton : public TWinControl {
    VCL_CLASS(TRadioButton)
  public:
    explicit TRadioButton(TComponent* Owner);
    bool Checked() const;
    void SetChecked(bool value);
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  protected:
    void TextChanged() override;

  private:
    QRadioButton* radio;
};

class TButton : public TWinControl {
    VCL_CLASS(TButton)
  public:
    explicit TButton(TComponent* Owner);
    // Enter clicks the default button, Escape the cancel button.
    bool Default() const { return isDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return isCancel; }
    void SetCancel(bool value) { isCancel = value; }
    int ModalResult() const { return modalResult; }
    void SetModalResult(int value) { modalResult = value; }
    // Sets the form's modal result to the button's, then runs OnClick.
    void Click() override;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  protected:
    QPushButton* Button() const { return button; }
    void TextChanged() override;

  private:
    QPushButton* button;
    bool isDefault = false;
    bool isCancel = false;
    int modalResult = 0;
};

class TGroupBox : public TWinControl {
    VCL_CLASS(TGroupBox)
  public:
    explicit TGroupBox(TComponent* Owner);

  protected:
    void TextChanged() override;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TWinControl {
    VCL_CLASS(TMemo)
  public:
    explicit TMemo(TComponent* Owner);
    ~TMemo() override;
    TStrings* Lines() { return lines.get(); }
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    void SetScrollBars(TScrollStyle value);
    void SetWordWrap(bool value);
    void Clear() { lines->Clear(); }
    // The height that shows every line whole at the memo's width, wrapped as
    // the memo wraps them in its font: frame, margins and lines.
    int WrappedTextHeight() const;
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    TNotifyEvent OnChange;

  private:
    QPlainTextEdit* memo;
    std::unique_ptr<TStrings> lines;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TWinControl {
    VCL_CLASS(TComboBox)
  public:
    explicit TComboBox(TComponent* Owner);
    ~TComboBox() override;
    TStrings* Items() { return items.get(); }
    int ItemIndex() const;
    void SetItemIndex(int value);
    String Caption() const override;
    void SetCaption(const String& value) override;
    void SetStyle(TComboBoxStyle value);
    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void SetDescribedEvent(const String& event, const std::any& handler) override;
    TNotifyEvent OnChange;

  private:
    QComboBox* combo;
    std::unique_ptr<TStrings> items;
    // The edit text set in code; a choice of an entry forgets it.
    KeptBytes kept;
};

class TListBox : public TWinControl {
    VCL_CLASS(TListBox)
  public:
    explicit TListBox(TComponent* Owner);
    ~TListBox() override;
    TStrings* Items() { return items.get(); }
    int ItemIndex() const;
    void SetItemIndex(int value);
    void SetItemHeight(int value);
    void SetDescribedProperty(const String& prop, const DescValue& value) override;

  private:
    QListWidget* list;
    std::unique_ptr<TStrings> items;
};
