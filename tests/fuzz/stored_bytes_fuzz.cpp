// The console's controls with the bytes its settings pages set into them.
// Whatever bytes an edit, a list box or a combo box is given, it gives them
// back unchanged while nobody edits it; it shows a text that is valid UTF-8
// as that text and any other as the original platform's Windows-1252 shows
// it. The input is a row of stored values, cut at NUL bytes as their fields
// end there.

#include "fuzzsupport.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/stdctrls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStringDecoder>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The settings store's text capacity, its NUL aside.
constexpr size_t kStoredSize = 1023;
// Four values bring any two kinds of bytes together, next to each other and
// apart; more only repeat that at a higher cost per run.
constexpr size_t kMostValues = 4;

// RFC 3629: shortest forms only, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    static const unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < text.size();) {
        unsigned c = s[i];
        if (c >= 0x80 && (c < 0xC2 || c > 0xF4))
            return false;
        size_t more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        if (more > text.size() - i - 1)
            return false;
        unsigned point = more == 0 ? c : c & (0x3Fu >> more);
        for (size_t k = 1; k <= more; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            point = point << 6 | (s[i + k] & 0x3F);
        }
        if (point < kLeast[more] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

// What a widget must show for the bytes, as UTF-8.
String Display(const String& bytes) {
    if (ValidUtf8(bytes))
        return bytes;
    static QStringDecoder cp1252("windows-1252", QStringDecoder::Flag::Stateless);
    FUZZ_CHECK(cp1252.isValid());
    return S(cp1252(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

// Made once: building them anew would take most of each run.
struct Controls {
    TForm form{nullptr};
    TEdit* edit = new TEdit(&form);
    TListBox* list = new TListBox(&form);
    TComboBox* combo = new TComboBox(&form);
    TComboBox* picker = new TComboBox(&form);

    Controls() {
        edit->SetMaxLength(kStoredSize);
        picker->SetStyle(csDropDownList);
    }
};

Controls& TheControls() {
    static Controls* controls = new Controls;
    return *controls;
}

std::vector<String> StoredValues(const uint8_t* data, size_t size) {
    std::vector<String> values = SplitInput(data, size, '\0');
    if (values.size() > kMostValues)
        values.resize(kMostValues);
    for (String& value : values)
        if (value.size() > kStoredSize)
            value.resize(kStoredSize);
    return values;
}

void CheckEdit(TEdit* edit, const std::vector<String>& values) {
    auto* widget = qobject_cast<QLineEdit*>(WidgetOf(edit));
    for (const String& value : values) {
        edit->SetText(value);
        FUZZ_CHECK(edit->Text() == value);
        FUZZ_CHECK(S(widget->text()) == Display(value));
    }
}

void CheckListEntries(TListBox* list, const std::vector<String>& values) {
    auto* widget = qobject_cast<QListWidget*>(WidgetOf(list));
    FUZZ_CHECK(list->Items()->Count() == static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        FUZZ_CHECK(list->Items()->Strings(static_cast<int>(i)) == values[i]);
        FUZZ_CHECK(S(widget->item(static_cast<int>(i))->text()) == Display(values[i]));
    }
}

// Filled, then each entry replaced by another, which may be kept otherwise.
void CheckList(TListBox* list, const std::vector<String>& values) {
    list->Items()->Clear();
    for (const String& value : values)
        list->Items()->Add(value);
    CheckListEntries(list, values);
    std::vector<String> reversed(values.rbegin(), values.rend());
    for (size_t i = 0; i < reversed.size(); ++i)
        list->Items()->Put(static_cast<int>(i), reversed[i]);
    CheckListEntries(list, reversed);
}

// The entries added to an empty list; they leave a text set in code before.
void FillCombo(TComboBox* box, bool editable, const std::vector<String>& values) {
    auto* widget = qobject_cast<QComboBox*>(WidgetOf(box));
    box->Items()->Clear();
    if (editable)
        box->SetText(values.back());
    for (const String& value : values) {
        box->Items()->Add(value);
        FUZZ_CHECK(box->ItemIndex() == -1);
        FUZZ_CHECK(box->Text() == (editable ? values.back() : String()));
    }
    for (size_t i = 0; i < values.size(); ++i) {
        FUZZ_CHECK(box->Items()->Strings(static_cast<int>(i)) == values[i]);
        FUZZ_CHECK(S(widget->itemText(static_cast<int>(i))) == Display(values[i]));
    }
}

// An entry chosen in code gives its bytes; so does a text set in code, also
// where the entry chosen shows alike, and also after an entry is inserted
// before the chosen one.
void CheckCombo(TComboBox* box, bool editable, const std::vector<String>& values) {
    auto* widget = qobject_cast<QComboBox*>(WidgetOf(box));
    FillCombo(box, editable, values);
    for (size_t i = 0; i < values.size(); ++i) {
        box->SetItemIndex(static_cast<int>(i));
        FUZZ_CHECK(box->Text() == values[i]);
        const String& next = values[(i + 1) % values.size()];
        box->SetText(next);
        if (editable) {
            FUZZ_CHECK(box->Text() == next);
            FUZZ_CHECK(S(widget->currentText()) == Display(next));
        } else {
            FUZZ_CHECK(box->ItemIndex() == box->Items()->IndexOf(next));
            FUZZ_CHECK(box->Text() == next);
        }
    }
    int chosen = box->ItemIndex();
    String text = box->Text();
    box->Items()->Insert(0, values.back());
    FUZZ_CHECK(box->ItemIndex() == chosen + 1);
    FUZZ_CHECK(box->Text() == text);
}

// Each run lets go of what it set, so that the fuzzer's leak check, which
// runs after any run that kept memory, runs only where memory is really kept.
void Empty(Controls& controls) {
    controls.edit->SetText("");
    controls.list->Items()->Clear();
    for (TComboBox* box : {controls.combo, controls.picker}) {
        box->Items()->Clear();
        box->SetText("");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Never a real display, whoever starts the harness. The checks read the
    // controls' texts and draw nothing: the minimal platform's font database
    // loads no fonts, so fontconfig keeps no cache to the end of the process
    // and no text laid out looks for a fallback font.
    setenv("QT_QPA_PLATFORM", "minimal", 1);
    TheControls();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<String> values = StoredValues(data, size);
    if (values.empty())
        return 0;
    Controls& controls = TheControls();
    CheckEdit(controls.edit, values);
    CheckList(controls.list, values);
    CheckCombo(controls.combo, true, values);
    CheckCombo(controls.picker, false, values);
    Empty(controls);
    return 0;
}
