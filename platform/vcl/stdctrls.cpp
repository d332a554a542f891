/*
 * Implements the framework's standard controls over Qt widgets: labels, entry fields, masked
 * entries, check and radio boxes, buttons, group boxes, memos, combo boxes and list boxes. Each
 * constructor builds a widget, passes it to SetWidget, sets the framework's default bounds and
 * connects widget signals to the control's events through RunGuarded. Several setters block the
 * widget's signals while they change it and then raise the framework's event themselves, so a
 * state set in code runs its handler once and unguarded. Item lists are TStrings adapters over the
 * widgets, and bytes that are not valid UTF-8 are kept beside the text shown so that reading back
 * returns them. SetDescribedProperty maps description properties onto setters, ignores some names
 * and passes the rest to the base class.
 */
#include "platform/vcl/stdctrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QValidator>
#include <cmath>

#include "platform/vcl/description.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/frames.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/tabstops.h"

namespace {

// Text always sits at the top; only the horizontal part follows the value, and it is left for
// anything other than right or centre.
Qt::Alignment QtAlignment(TAlignment a) {
    switch (a) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignTop;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

// Any unrecognised name, as well as taLeftJustify, gives left alignment.
TAlignment AlignmentByName(const String& name) {
    if (name == "taRightJustify")
        return taRightJustify;
    if (name == "taCenter")
        return taCenter;
    return taLeftJustify;
}

// Holds the memo's lines as byte strings that are the source of truth. Every change writes the
// widget from them, and typing rebuilds them from the widget. The syncing flag stops the memo's
// textChanged, which these writes raise, from reading the widget back over lines and losing bytes
// that are not UTF-8.
class MemoLines : public TStrings {
  public:
    explicit MemoLines(QPlainTextEdit* m) : memo(m) {}
    int Count() const override { return static_cast<int>(lines.size()); }
    String Strings(int i) const override {
        CheckIndex(i, Count());
        return lines[i];
    }
    void Put(int i, const String& s) override {
        CheckIndex(i, Count());
        lines[i] = s;
        Sync();
    }
    void Insert(int i, const String& s) override {
        CheckIndex(i, Count() + 1);
        lines.insert(lines.begin() + i, s);
        // An insert that becomes the last line of a list that was not empty is appended instead of
        // rewriting all the text. For example, with 2 lines, Insert(2) makes Count 3 with i == 2,
        // so the line is appended. An insert into an empty list, where i is 0, goes through Sync.
        if (i == Count() - 1 && i > 0) {
            syncing = true;
            memo->appendPlainText(Q(s));
            syncing = false;
        } else {
            Sync();
        }
    }
    void Delete(int i) override {
        CheckIndex(i, Count());
        lines.erase(lines.begin() + i);
        Sync();
    }
    void Clear() override {
        lines.clear();
        Sync();
    }
    // The user typed into an editable memo.
    void FromWidget() {
        if (syncing)
            return;
        // An empty widget means no lines, not one empty line. A text that ends in a newline gives
        // a last line that is empty.
        lines.clear();
        QString text = memo->toPlainText();
        if (text.isEmpty())
            return;
        for (const QString& l : text.split('\n'))
            lines.push_back(S(l));
    }

  private:
    // Joins the lines with newlines and no trailing one. As a result, one empty line and no lines
    // both show as empty text, and a later FromWidget reads either as no lines.
    void Sync() {
        QString text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i ? "\n" : "") + Q(lines[i]);
        syncing = true;
        memo->setPlainText(text);
        syncing = false;
    }
    QPlainTextEdit* memo;
    std::vector<String> lines;
    bool syncing = false;
};

// An entry whose bytes the widget cannot hold (not UTF-8) keeps them beside
// the text shown, so that reading it back gives them again.
QVariant EntryBytes(const String& s) {
    // Stores raw bytes only when the widget's text would not give them back. A valid UTF-8 entry
    // carries an invalid QVariant and is read back from its text.
    return SurvivesWidgets(s) ? QVariant()
                              : QVariant(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

String EntryText(const QVariant& kept, const QString& shown) {
    return kept.isValid() ? kept.toByteArray().toStdString() : S(shown);
}

// Adapts the combo box's entries. An entry's bytes live in its item data when EntryBytes keeps
// them.
class ComboItems : public TStrings {
  public:
    explicit ComboItems(QComboBox* c) : combo(c) {}
    int Count() const override { return combo->count(); }
    String Strings(int i) const override {
        CheckIndex(i, Count());
        return EntryText(combo->itemData(i), combo->itemText(i));
    }
    void Put(int i, const String& s) override {
        CheckIndex(i, Count());
        combo->setItemText(i, Q(s));
        combo->setItemData(i, EntryBytes(s));
    }
    // The entry chosen stays chosen and the text shown stays: Qt would choose
    // the first entry added to an empty list, showing its text, and say the
    // choice moved on an insert before it.
    void Insert(int i, const String& s) override {
        CheckIndex(i, Count() + 1);
        // For example, with current entry 2, an insert at 1 makes the chosen entry 3, following
        // the same entry, while an insert at 3 leaves it at 2. No choice, -1, stays -1 even when
        // the list was empty. The blocker also holds back currentIndexChanged, so TComboBox's kept
        // bytes survive an insert.
        int current = combo->currentIndex();
        QString text = combo->currentText();
        QSignalBlocker quiet(combo);
        combo->insertItem(i, Q(s), EntryBytes(s));
        int chosen = current < 0 ? -1 : current + (i <= current ? 1 : 0);
        if (combo->currentIndex() != chosen)
            combo->setCurrentIndex(chosen);
        // Only an editable combo box has edit text of its own to restore.
        if (combo->isEditable() && combo->currentText() != text)
            combo->setEditText(text);
    }
    void Delete(int i) override {
        CheckIndex(i, Count());
        combo->removeItem(i);
    }
    void Clear() override { combo->clear(); }

  private:
    QComboBox* combo;
};

// Adapts a QListWidget. An entry's bytes are kept in its UserRole data when they are not UTF-8.
class ListItems : public TStrings {
  public:
    explicit ListItems(QListWidget* l) : list(l) {}
    int Count() const override { return list->count(); }
    String Strings(int i) const override {
        CheckIndex(i, Count());
        return EntryText(list->item(i)->data(Qt::UserRole), list->item(i)->text());
    }
    void Put(int i, const String& s) override {
        CheckIndex(i, Count());
        Show(list->item(i), s);
    }
    void Insert(int i, const String& s) override {
        CheckIndex(i, Count() + 1);
        auto* item = new QListWidgetItem;
        Show(item, s);
        list->insertItem(i, item);
    }
    void Delete(int i) override {
        CheckIndex(i, Count());
        bool wasCurrent = list->currentRow() == i;
        // takeItem gives up ownership of the item, so it is deleted here.
        delete list->takeItem(i);
        // Deleting the selected entry leaves the list without a selection.
        if (wasCurrent)
            list->setCurrentRow(-1);
    }
    void Clear() override { list->clear(); }

  private:
    // Also clears bytes kept earlier, because EntryBytes gives an invalid QVariant for UTF-8 text.
    static void Show(QListWidgetItem* item, const String& s) {
        item->setText(Q(s));
        item->setData(Qt::UserRole, EntryBytes(s));
    }
    QListWidget* list;
};

} // namespace

// ---- TLabel

TLabel::TLabel(TComponent* Owner) : TControl(Owner), label(new QLabel) {
    // Plain text, so a caption containing markup shows exactly as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(QtAlignment(alignment));
    SetWidget(label);
    AdjustToText();
}

void TLabel::SetAutoSize(bool value) {
    autoSize = value;
    AdjustToText();
}

void TLabel::SetAlignment(TAlignment value) {
    alignment = value;
    label->setAlignment(QtAlignment(value));
}

void TLabel::SetWordWrap(bool value) {
    wordWrap = value;
    label->setWordWrap(value);
    AdjustToText();
}

// An auto-sized label without wrapping does not keep a size that differs from its text's. For
// example, SetBounds(8, 8, 200, 50) on a label whose text is 40 pixels wide returns it to width
// 40, and a right-justified label then moves to left 8 + 200 - 40 = 168. A wrapped label keeps the
// width it is given, and AdjustToText measures its height within that width.
void TLabel::SetBounds(int l, int t, int w, int h) {
    TControl::SetBounds(l, t, w, h);
    if (autoSize && !wordWrap) {
        QFontMetrics fm(label->font());
        int tw = fm.horizontalAdvance(label->text());
        if (w != tw || h != fm.height())
            AdjustToText();
    }
}

// A single line takes its width from the text. A wrapped label keeps its current width and takes
// its height from a very tall box, and at width 0 it gets one line's height. A right-justified
// label keeps its right edge: at left 10, width 100 shrinking to 60 moves left to 50.
void TLabel::AdjustToText() {
    if (!autoSize)
        return;
    QFontMetrics fm(label->font());
    int w = wordWrap ? width : fm.horizontalAdvance(label->text());
    int h = fm.height();
    if (wordWrap && w > 0)
        h = fm.boundingRect(0, 0, w, 10000, Qt::TextWordWrap, label->text()).height();
    int l = left;
    if (alignment == taRightJustify)
        l = left + width - w;
    TControl::SetBounds(l, top, w, h);
}

// The caption goes through Q, so a Windows-1252 caption displays too, and then the size is
// adjusted to the new text.
void TLabel::TextChanged() {
    label->setText(Q(Caption()));
    AdjustToText();
}

void TLabel::ApplyFont() {
    TControl::ApplyFont();
    AdjustToText();
}

// A font change arriving from Qt also resizes the label. A left-button release on an enabled label
// runs Click guarded, and every event still goes on to the base class.
bool TLabel::HandleWidgetEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        AdjustToText();
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && Enabled())
        RunGuarded([this] { Click(); });
    return TControl::HandleWidgetEvent(event);
}

// Transparent, Layout and FocusControl are accepted and ignored instead of being passed to
// TControl.
void TLabel::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "AutoSize")
        SetAutoSize(v.AsBool());
    else if (prop == "Alignment")
        SetAlignment(AlignmentByName(v.AsIdent()));
    else if (prop == "WordWrap")
        SetWordWrap(v.AsBool());
    else if (prop == "Transparent" || prop == "Layout" || prop == "FocusControl")
        return;
    else
        TControl::SetDescribedProperty(prop, v);
}

// ---- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* Owner) : TWinControl(Owner), edit(new QLineEdit) {
    SetWidget(edit);
    SetBounds(0, 0, 121, 21);
    // textChanged fires both for typing and for setText. SetCaption blocks it and calls Changed
    // itself, and Changed drops repeats by comparing with lastText.
    QObject::connect(
        edit, &QLineEdit::textChanged, edit, [this] { RunGuarded([this] { Changed(); }); });
}

// The widget's text as UTF-8; Stored maps it back to the kept bytes while the widget still shows
// them.
String TCustomEdit::Shown() const {
    return S(edit->text());
}

String TCustomEdit::Stored(const String& shown) const {
    return kept.Of(shown);
}

String TCustomEdit::Caption() const {
    return Stored(Shown());
}

// Setting an equal value does nothing and raises no OnChange. The bytes are kept even when they
// are UTF-8. For example, setting the single byte 0xE9 shows é, Shown gives its two UTF-8 bytes,
// and Caption gives 0xE9 back.
void TCustomEdit::SetCaption(const String& value) {
    if (value == Caption())
        return;
    kept.Set(value);
    {
        QSignalBlocker quiet(edit);
        edit->setText(Q(value));
    }
    Changed();
}

// Compares the shown text, not the stored bytes, so setting different bytes that show the same
// text raises no OnChange. lastText updates during loading too, so the first change after loading
// is compared with the loaded text.
void TCustomEdit::Changed() {
    String now = Shown();
    if (now == lastText)
        return;
    lastText = now;
    if (OnChange && !Loading())
        OnChange(this);
}

// Any nonzero character turns on Qt's password echo, which shows its own mask character; the value
// is kept only in passwordChar.
void TCustomEdit::SetPasswordChar(char value) {
    passwordChar = value;
    edit->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

bool TCustomEdit::ReadOnly() const {
    return edit->isReadOnly();
}

void TCustomEdit::SetReadOnly(bool value) {
    edit->setReadOnly(value);
}

// 32767 is QLineEdit's default limit, and it reads back as 0, meaning no limit.
int TCustomEdit::MaxLength() const {
    return edit->maxLength() == 32767 ? 0 : edit->maxLength();
}

// Cuts a text that would not fit the edit's bytes: the characters just typed
// or pasted, before the cursor, go first.
class StoredLengthLimit : public QValidator {
  public:
    // Parented to the edit widget, so Qt deletes the validator with it; SetMaxLength deletes it
    // when the limit changes.
    StoredLengthLimit(const TCustomEdit* owner, int bytes)
        : QValidator(owner->edit), owner(owner), bytes(bytes) {}
    // The size is taken anew after each cut: what is left may be the text
    // shown for bytes that were set, which are stored as they were.
    State validate(QString& input, int& pos) const override {
        // Removes one character at a time before pos, or from the end when pos is at the start,
        // until the stored bytes fit. For example, with limit 4 and "ab" followed by "éé" at pos
        // 4, the six bytes lose the last é, leaving "abé" in 4 bytes.
        while (owner->Stored(S(input)).size() > static_cast<size_t>(bytes) && !input.isEmpty()) {
            if (pos <= 0)
                pos = static_cast<int>(input.size());
            // A surrogate pair just before pos is removed whole, so no half character is left
            // behind.
            int length =
                pos >= 2 && input[pos - 1].isLowSurrogate() && input[pos - 2].isHighSurrogate() ? 2
                                                                                                : 1;
            input.remove(pos - length, length);
            pos -= length;
        }
        // Always Acceptable, because the input has already been cut to fit.
        return Acceptable;
    }

  private:
    const TCustomEdit* owner;
    int bytes;
};

void TCustomEdit::SetMaxLength(int value) {
    // A character takes at least one byte, so the widget's own limit in
    // characters holds as well.
    edit->setMaxLength(value > 0 ? value : 32767);
    // The previous limit's validator is deleted before a new one is set. A limit of 0 or less
    // leaves no validator.
    delete edit->validator();
    edit->setValidator(value > 0 ? new StoredLengthLimit(this, value) : nullptr);
}

void TCustomEdit::SelectAll() {
    edit->selectAll();
}

void TCustomEdit::SetDescribedProperty(const String& prop, const DescValue& v) {
    // Only the first byte of the description's text is used, and an empty text turns the password
    // echo off.
    if (prop == "PasswordChar")
        SetPasswordChar(v.AsText().empty() ? 0 : v.AsText()[0]);
    else if (prop == "ReadOnly")
        SetReadOnly(v.AsBool());
    else if (prop == "MaxLength")
        SetMaxLength(v.AsInt());
    else if (prop == "AutoSize" || prop == "AutoSelect" || prop == "BorderStyle")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

void TCustomEdit::SetDescribedEvent(const String& event, const std::any& handler) {
    if (event == "OnChange")
        OnChange = DescribedHandler<TNotifyEvent>(handler, event);
    else
        TWinControl::SetDescribedEvent(event, handler);
}

// ---- TMaskEdit

void TMaskEdit::SetEditMask(const String& value) {
    // Only the part before the first ';' is the pattern, and only its 0 and 9 characters become Qt
    // digit positions; literals are dropped, so "99/99;1;_" gives four positions. The blank
    // character follows the last ';' only when there are at least two; otherwise it is '_'.
    mask = value;
    String pattern = value.substr(0, value.find(';'));
    size_t last = value.rfind(';');
    blank = (last != String::npos && last + 1 < value.size() && last != value.find(';'))
                ? value[last + 1]
                : '_';
    QString qtMask;
    positions = 0;
    for (char c : pattern) {
        if (c == '0' || c == '9') {
            qtMask += '0';
            ++positions;
        }
    }
    Edit()->setInputMask(qtMask + ";" + QChar(blank));
}

// Takes the first positions bytes, pads with blank and replaces each non-digit with blank. For
// example, with 4 positions and blank '_', "1a2" gives "1_2_".
String TMaskEdit::Format(const String& text) const {
    String out;
    for (int i = 0; i < positions; ++i) {
        char c = i < static_cast<int>(text.size()) ? text[i] : blank;
        out += std::isdigit(static_cast<unsigned char>(c)) ? c : blank;
    }
    return out;
}

// displayText shows the blank in empty positions, and resize pads or trims it to exactly positions
// bytes so that it compares with what Format gives.
String TMaskEdit::Shown() const {
    if (positions == 0)
        return TCustomEdit::Shown();
    String shown = S(Edit()->displayText());
    shown.resize(positions, blank);
    return shown;
}

// Without a mask this is a plain entry. With a mask, the value is normalised by Format and no
// bytes are kept here.
void TMaskEdit::SetCaption(const String& value) {
    if (positions == 0) {
        TCustomEdit::SetCaption(value);
        return;
    }
    String formatted = Format(value);
    if (formatted == Shown())
        return;
    {
        QSignalBlocker quiet(Edit());
        Edit()->setText(Q(formatted));
    }
    Changed();
}

void TMaskEdit::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "EditMask")
        SetEditMask(v.AsText());
    else
        TCustomEdit::SetDescribedProperty(prop, v);
}

// ---- TCheckBox

TCheckBox::TCheckBox(TComponent* Owner) : TWinControl(Owner), box(new QCheckBox) {
    SetWidget(box);
    SetBounds(0, 0, 97, 17);
    // toggled fires for clicks and for setChecked alike. SetChecked blocks it and calls Click
    // once, directly and unguarded, and only when the state really changes.
    QObject::connect(box, &QCheckBox::toggled, box, [this] { RunGuarded([this] { Click(); }); });
}

bool TCheckBox::Checked() const {
    return box->isChecked();
}

void TCheckBox::SetChecked(bool value) {
    if (box->isChecked() == value)
        return;
    {
        QSignalBlocker quiet(box);
        box->setChecked(value);
    }
    Click();
}

void TCheckBox::TextChanged() {
    box->setText(Q(Caption()));
}

void TCheckBox::SetDescribedProperty(const String& prop, const DescValue& v) {
    // State maps cbChecked to checked and any other state, grayed included, to unchecked.
    if (prop == "Checked")
        SetChecked(v.AsBool());
    else if (prop == "State")
        SetChecked(v.AsIdent() == "cbChecked");
    else if (prop == "Alignment" || prop == "AllowGrayed")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

// ---- TRadioButton

TRadioButton::TRadioButton(TComponent* Owner) : TWinControl(Owner), radio(new QRadioButton) {
    SetWidget(radio);
    FollowGroupArrows(radio);
    SetBounds(0, 0, 113, 17);
    // Only the button being turned on clicks, so a switch within a group raises one Click, not a
    // second one for the button turned off.
    QObject::connect(radio, &QRadioButton::toggled, radio, [this](bool on) {
        if (on)
            RunGuarded([this] { Click(); });
    });
}

bool TRadioButton::Checked() const {
    return radio->isChecked();
}

void TRadioButton::SetChecked(bool value) {
    if (radio->isChecked() == value)
        return;
    QSignalBlocker quiet(radio);
    if (value) {
        radio->setChecked(true); // the siblings' unchecking runs nothing
        // Unblocked before Click, so signals that Click's handlers raise on this button are
        // delivered.
        quiet.unblock();
        Click();
        return;
    }
    // Qt keeps the last checked button of a group checked; the framework
    // lets code uncheck it.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

void TRadioButton::TextChanged() {
    radio->setText(Q(Caption()));
}

void TRadioButton::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Checked")
        SetChecked(v.AsBool());
    else if (prop == "Alignment")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

// ---- TButton

TButton::TButton(TComponent* Owner) : TWinControl(Owner), button(new QPushButton) {
    // Without auto-default, gaining focus does not make a button the dialog's default; only
    // SetDefault does.
    button->setAutoDefault(false);
    SetWidget(button);
    SetBounds(0, 0, 75, 25);
    QObject::connect(
        button, &QPushButton::clicked, button, [this] { RunGuarded([this] { Click(); }); });
}

void TButton::SetDefault(bool value) {
    isDefault = value;
    button->setDefault(value);
}

// Sets the parent form's modal result before the base Click, so the handler can read or change it.
// Without a parent form the button only clicks.
void TButton::Click() {
    if (TForm* form = ParentForm())
        form->SetModalResult(modalResult);
    TControl::Click();
}

void TButton::TextChanged() {
    button->setText(Q(Caption()));
}

void TButton::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Default")
        SetDefault(v.AsBool());
    else if (prop == "Cancel")
        SetCancel(v.AsBool());
    else if (prop == "ModalResult") {
        static const std::pair<const char*, int> names[] = {{"mrNone", mrNone},
                                                            {"mrOk", mrOk},
                                                            {"mrCancel", mrCancel},
                                                            {"mrYes", mrYes},
                                                            {"mrNo", mrNo}};
        // An integer sets the result directly. An identifier other than the five listed is ignored
        // and leaves the result as it was.
        if (v.GetKind() == DescValue::Integer) {
            SetModalResult(v.AsInt());
            return;
        }
        for (const auto& n : names)
            if (v.AsIdent() == n.first)
                SetModalResult(n.second);
    } else {
        TWinControl::SetDescribedProperty(prop, v);
    }
}

// ---- TGroupBox

TGroupBox::TGroupBox(TComponent* Owner) : TWinControl(Owner) {
    SetWidget(new GroupFrame);
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::TextChanged() {
    // The title is stored on the frame widget, and update schedules the repaint that shows it.
    static_cast<GroupFrame*>(Widget())->title = Q(Caption());
    Widget()->update();
}

// ---- TMemo

TMemo::TMemo(TComponent* Owner) : TWinControl(Owner), memo(new QPlainTextEdit) {
    SetWidget(memo);
    // lines owns the adapter, while the textChanged lambda below keeps the raw pointer l.
    auto* l = new MemoLines(memo);
    lines.reset(l);
    SetBounds(0, 0, 185, 89);
    SetColor(clWindow);
    // Scroll bars start off, as for ssNone; SetScrollBars turns them on.
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // FromWidget ignores the adapter's own writes, but OnChange still fires for them outside
    // loading, so setting lines in code raises OnChange.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this, l] {
        l->FromWidget();
        if (OnChange && !Loading())
            RunGuarded([this] { OnChange(this); });
    });
}

TMemo::~TMemo() = default;

bool TMemo::ReadOnly() const {
    return memo->isReadOnly();
}

void TMemo::SetReadOnly(bool value) {
    memo->setReadOnly(value);
}

void TMemo::SetScrollBars(TScrollStyle value) {
    bool v = value == ssVertical || value == ssBoth;
    bool h = value == ssHorizontal || value == ssBoth;
    memo->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Horizontal scrolling turns wrapping off, and choosing other scroll bars later does not turn
    // it back on.
    if (h)
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TMemo::SetWordWrap(bool value) {
    memo->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

int TMemo::WrappedTextHeight() const {
    const QTextDocument* document = memo->document();
    qreal margin = document->documentMargin();
    int frame = memo->frameWidth();
    int bar = memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                  ? memo->verticalScrollBar()->sizeHint().width()
                  : 0;
    qreal lineWidth = Width() - 2 * frame - bar - 2 * margin;
    qreal height = 0;
    for (int i = 0; i < lines->Count(); ++i) {
        // Laid out as the memo's own layout lays out each paragraph.
        QTextLayout layout(Q(lines->Strings(i)), memo->font());
        layout.setTextOption(document->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            height += line.height();
            if (line.leading() < 0)
                height += std::ceil(line.leading());
        }
        layout.endLayout();
    }
    return static_cast<int>(std::ceil(height + 2 * margin)) + 2 * frame;
}

void TMemo::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "ReadOnly")
        SetReadOnly(v.AsBool());
    else if (prop == "Lines.Strings") {
        lines->Clear();
        for (const String& s : v.AsList())
            lines->Add(s);
    } else if (prop == "ScrollBars") {
        const String& s = v.AsIdent();
        // Any other identifier, ssNone included, gives no scroll bars.
        SetScrollBars(s == "ssVertical"     ? ssVertical
                      : s == "ssHorizontal" ? ssHorizontal
                      : s == "ssBoth"       ? ssBoth
                                            : ssNone);
    } else if (prop == "WordWrap")
        SetWordWrap(v.AsBool());
    else
        TWinControl::SetDescribedProperty(prop, v);
}

// ---- TComboBox

TComboBox::TComboBox(TComponent* Owner) : TWinControl(Owner), combo(new QComboBox) {
    SetWidget(combo);
    items.reset(new ComboItems(combo));
    SetBounds(0, 0, 145, 21);
    // csDropDown makes the combo box editable from the start.
    SetStyle(csDropDown);
    // activated comes only from the user's choice, not from setCurrentIndex, so SetItemIndex and
    // SetCaption raise no OnChange.
    QObject::connect(combo, &QComboBox::activated, combo, [this] {
        if (OnChange)
            RunGuarded([this] { OnChange(this); });
    });
    // Any change of the current entry by user or code drops the bytes set through SetCaption, so
    // Caption then follows the entry.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { kept.Forget(); });
}

TComboBox::~TComboBox() = default;

int TComboBox::ItemIndex() const {
    return combo->currentIndex();
}

// Any value out of range, including -1, clears the choice.
void TComboBox::SetItemIndex(int value) {
    combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

// The bytes set in code, else those of the entry shown, else the text typed.
String TComboBox::Caption() const {
    String shown = S(combo->currentText());
    if (kept.Shows(shown))
        return kept.Of(shown);
    int current = combo->currentIndex();
    // The current entry's bytes count only while the edit text still equals that entry's text;
    // after typing, the typed text is returned.
    if (current >= 0 && combo->currentText() == combo->itemText(current))
        return items->Strings(current);
    return shown;
}

// A non-editable combo box can only show an entry, so the value selects the entry IndexOf finds
// for it.
void TComboBox::SetCaption(const String& value) {
    if (!combo->isEditable()) {
        combo->setCurrentIndex(items->IndexOf(value));
        return;
    }
    kept.Set(value);
    combo->setEditText(Q(value));
}

void TComboBox::SetStyle(TComboBoxStyle value) {
    combo->setEditable(value != csDropDownList);
}

void TComboBox::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Items.Strings") {
        items->Clear();
        for (const String& s : v.AsList())
            items->Add(s);
    } else if (prop == "ItemIndex")
        SetItemIndex(v.AsInt());
    else if (prop == "Style")
        SetStyle(v.AsIdent() == "csDropDownList" ? csDropDownList : csDropDown);
    else if (prop == "ItemHeight" || prop == "DropDownCount")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

void TComboBox::SetDescribedEvent(const String& event, const std::any& handler) {
    if (event == "OnChange")
        OnChange = DescribedHandler<TNotifyEvent>(handler, event);
    else
        TWinControl::SetDescribedEvent(event, handler);
}

// ---- TListBox

TListBox::TListBox(TComponent* Owner) : TWinControl(Owner), list(new QListWidget) {
    SetWidget(list);
    items.reset(new ListItems(list));
    SetBounds(0, 0, 121, 97);
}

TListBox::~TListBox() = default;

int TListBox::ItemIndex() const {
    return list->currentRow();
}

// Any value out of range, including -1, clears the current row.
void TListBox::SetItemIndex(int value) {
    list->setCurrentRow(value >= 0 && value < list->count() ? value : -1);
}

void TListBox::SetItemHeight(int value) {
    // The style sheet sets every item's height in pixels and replaces any other style sheet on the
    // list.
    list->setStyleSheet(QString("QListWidget::item { height: %1px; }").arg(value));
}

void TListBox::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "Items.Strings") {
        items->Clear();
        for (const String& s : v.AsList())
            items->Add(s);
    } else if (prop == "ItemHeight")
        SetItemHeight(v.AsInt());
    else if (prop == "ItemIndex")
        SetItemIndex(v.AsInt());
    else
        TWinControl::SetDescribedProperty(prop, v);
}
