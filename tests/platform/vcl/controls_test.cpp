/*
 * Tests that VCL-style controls running on Qt widgets behave as the program expects. It covers
 * when click and change handlers run, and how masked edits, labels, progress bars, list boxes,
 * page controls, date pickers, fonts and pictures keep their values. It also checks that texts set
 * as bytes that are not UTF-8 survive a round trip. Controls are created with a form as owner and
 * parent, and the tests never delete them. Some tests reach the Qt widget through WidgetOf to
 * click, type or read what is shown, while TypeText, PasteText and ModalResponder act as the user
 * would.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "platform/vcl/qtbridge.h"
#include "platform/vcl/responder.h"
#include "platform/vcl/vcl.h"
#include "tempdir.h"

namespace {

// The handler captures this, so each call counts in this object, and the Counter must outlive any
// control still holding the handler.
struct Counter {
    int clicks = 0;
    TNotifyEvent Handler() {
        return [this](TObject*) { ++clicks; };
    }
};

} // namespace

TEST(Handlers, SettingStateInCodeRunsTheHandlerOnlyOnARealChange) {
    TForm form(nullptr);
    // Created with the form as owner; the test never deletes it.
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    Counter c;
    box->OnClick = c.Handler();
    // The box is already unchecked, so nothing changes and no click runs.
    box->SetChecked(false);
    EXPECT_EQ(c.clicks, 0);
    box->SetChecked(true);
    // The second true changes nothing and runs nothing.
    box->SetChecked(true);
    EXPECT_EQ(c.clicks, 1);
    box->SetChecked(false);
    EXPECT_EQ(c.clicks, 2);

    TNotifyEvent saved = box->OnClick; // detached while set, then attached again
    // With no handler attached the change goes unseen, and attaching the handler again must not
    // replay it.
    box->OnClick = nullptr;
    box->SetChecked(true);
    box->OnClick = saved;
    EXPECT_EQ(c.clicks, 2);
    box->SetChecked(false);
    EXPECT_EQ(c.clicks, 3);
}

TEST(Handlers, RadioButtonsRunTheirClickWhenBecomingChecked) {
    TForm form(nullptr);
    auto* a = new TRadioButton(&form);
    auto* b = new TRadioButton(&form);
    a->SetParent(&form);
    b->SetParent(&form);
    Counter ca, cb;
    a->OnClick = ca.Handler();
    b->OnClick = cb.Handler();
    // Checking b takes the check from a without a click for a; a keeps the one click from its own
    // check.
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(ca.clicks, 1);
    EXPECT_EQ(cb.clicks, 1);
    b->SetChecked(true);
    EXPECT_EQ(cb.clicks, 1);
    b->SetChecked(false); // code may uncheck the last checked button
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(cb.clicks, 1);
    EXPECT_EQ(ca.clicks, 1);
}

TEST(Handlers, RadioGroupClicksOnSelectionChangesAndItemsResetIt) {
    TForm form(nullptr);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    group->SetBounds(0, 0, 200, 100);
    for (const char* s : {"Type", "OS/Platform", "Company", "Name"})
        group->Items()->Add(s);
    Counter c;
    group->OnClick = c.Handler();
    // A new group starts with no selection.
    EXPECT_EQ(group->ItemIndex(), -1);
    group->SetItemIndex(2);
    group->SetItemIndex(2);
    EXPECT_EQ(c.clicks, 1);
    EXPECT_EQ(group->ItemIndex(), 2);
    group->SetItemIndex(0);
    EXPECT_EQ(c.clicks, 2);
    // Clearing the selection runs no click.
    group->SetItemIndex(-1);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(c.clicks, 2);
    group->SetItemIndex(1);
    // Replacing the items drops the selection to -1 without a click; the count stays at the 3 from
    // SetItemIndex(1).
    group->Items()->Clear();
    for (const char* s : {"Once", "Startup"})
        group->Items()->Add(s);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(c.clicks, 3);
}

TEST(Handlers, EditTextRunsOnChangeWhenTheTextChanges) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<String> seen;
    edit->OnChange = [&](TObject*) { seen.push_back(edit->Text()); };
    // The repeated 8080 is no change and is skipped, while the empty text is a change and runs.
    edit->SetText("8080");
    edit->SetText("8080");
    edit->SetText("");
    EXPECT_EQ(seen, (std::vector<String>{"8080", ""}));
}

TEST(Handlers, ChangeHandlerMaySetTheTextAgain) {
    TForm form(nullptr);
    auto* edit = new TMaskEdit(&form);
    edit->SetParent(&form);
    // Five digit places; the space after the last semicolon is what unfilled places show, so Text
    // keeps all five places, as the MaskEdit test shows.
    edit->SetEditMask("00000;1; ");
    int runs = 0;
    edit->OnChange = [&](TObject*) {
        ++runs;
        // The handler sets the text from inside itself; the nested change runs it once more, and
        // since the text is then 25 the chain stops.
        if (Trim(edit->Text()).empty())
            edit->SetText("25");
    };
    // The mask already shows only blanks, so this first empty text is no change and runs nothing.
    edit->SetText("");
    edit->SetText("7");
    edit->SetText("");
    EXPECT_EQ(Trim(edit->Text()), "25");
    EXPECT_EQ(runs, 3); // "7", "", then "25"
}

TEST(MaskEdit, KeepsEveryPositionOfTheMask) {
    TForm form(nullptr);
    auto* edit = new TMaskEdit(&form);
    edit->SetParent(&form);
    edit->SetEditMask("00000;1; ");
    struct Case {
        const char* set;
        const char* shown;
    } cases[] = {{"25", "25   "},
                 {"65535", "65535"},
                 {"", "     "},
                 {"8080", "8080 "},
                 {"2 5", "2 5  "},
                 {"123456", "12345"}};
    // Short texts are padded with the blank to five places, an inner space is kept, and a sixth
    // digit is dropped.
    for (const Case& c : cases) {
        edit->SetText(c.set);
        EXPECT_EQ(edit->Text(), c.shown) << c.set;
    }
}

TEST(Label, SizesItselfToItsTextAndFont) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetLeft(10);
    // The label resizes itself on each caption change, so the longer word must give the wider
    // label.
    label->SetCaption("Warning");
    int warning = label->Width();
    label->SetCaption("Information");
    EXPECT_GT(label->Width(), warning);
    // At the default font one line is 12 to 15 pixels high.
    EXPECT_GE(label->Height(), 12);
    EXPECT_LE(label->Height(), 15);
    int normal = label->Width();
    label->Font()->SetStyle(fsBold);
    label->Font()->SetName("Arial");
    // Font changes resize the label just as caption changes do, and its left edge stays where it
    // was set.
    label->Font()->SetHeight(-21);
    EXPECT_GT(label->Width(), normal * 3 / 2);
    EXPECT_GE(label->Height(), 21);
    EXPECT_EQ(label->Left(), 10);
    label->SetCaption("");
    // An empty caption gives a width of zero.
    EXPECT_EQ(label->Width(), 0);
}

TEST(Label, DesignedTextsFitTheirPlacesAtEightPoints) {
    // Pairs of labels the windows place side by side: the first must end
    // before the second starts.
    struct Case {
        const char* text;
        int left, next;
    } cases[] = {{"Web site :", 406, 462}, {"Email : ", 414, 454}};
    TForm form(nullptr);
    for (const Case& c : cases) {
        auto* label = new TLabel(&form);
        label->SetParent(&form);
        label->SetLeft(c.left);
        label->SetCaption(c.text);
        // Each label's right edge must stay left of where the label beside it starts.
        EXPECT_LE(label->Left() + label->Width(), c.next) << c.text;
    }
}

TEST(ProgressBar, PositionStaysWithinTheRange) {
    TForm form(nullptr);
    auto* bar = new TProgressBar(&form);
    // Set before the range is given; after SetMin and SetMax it still reads 1.
    bar->SetPosition(1);
    bar->SetMin(1);
    bar->SetMax(17);
    EXPECT_EQ(bar->Position(), 1);
    // Values outside the range clamp to its nearest end: 18 becomes 17, and 0 becomes 1.
    bar->SetPosition(18);
    EXPECT_EQ(bar->Position(), 17);
    bar->SetPosition(0);
    EXPECT_EQ(bar->Position(), 1);
}

TEST(ListBox, DeletingTheSelectedEntryLeavesNoSelection) {
    TForm form(nullptr);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    for (const char* s : {"a", "b", "c"})
        list->Items()->Add(s);
    list->SetItemIndex(1);
    // Deleting the selected entry leaves no selection instead of moving it to a neighbour.
    list->Items()->Delete(1);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Items()->Count(), 2);
    list->SetItemIndex(1);
    // Deleting an entry in front of the selection shifts its index down, so c stays selected.
    list->Items()->Delete(0);
    EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "c");
}

TEST(TabSheet, OnShowRunsWhenTheSheetStartsShowing) {
    TForm form(nullptr);
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    std::vector<String> shown;
    std::vector<TTabSheet*> sheets;
    for (const char* name : {"Settings", "Actions", "HTMLReport"}) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetName(name);
        sheet->SetParent(pages);
        sheet->OnShow = [&shown, sheet](TObject*) { shown.push_back(sheet->Name()); };
        sheets.push_back(sheet);
    }
    pages->SetActivePageIndex(0);
    pages->SetActivePage(sheets[2]); // hidden form: nothing shows yet
    EXPECT_TRUE(shown.empty());
    // Showing the form runs OnShow for the sheet active then, HTMLReport, the first entry expected
    // below.
    form.Show();
    pages->SetActivePageIndex(1);
    // Selecting the active page again runs nothing, so Actions appears once.
    pages->SetActivePageIndex(1);
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(shown, (std::vector<String>{"HTMLReport", "Actions", "HTMLReport"}));
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    // Page indexes follow the order in which the sheets were given the page control as parent.
    EXPECT_EQ(sheets[2]->PageIndex(), 2);
    form.Hide();
}

// Deleting the shown sheet shows another one; its handler belongs to a form
// that is already half gone and must not run.
TEST(TabSheet, NoHandlerRunsWhileTheFormIsDestroyed) {
    auto* form = new TForm(nullptr);
    auto* pages = new TPageControl(form);
    pages->SetParent(form);
    int shown = 0;
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new TTabSheet(form);
        sheet->SetParent(pages);
        sheet->OnShow = [&shown](TObject*) { ++shown; };
    }
    form->Show();
    pages->SetActivePageIndex(2);
    // Destroying the form removes sheets and may make another one active, and none of that may run
    // OnShow; the count taken here must stay as it is.
    int before = shown;
    delete form;
    EXPECT_EQ(shown, before);
}

TEST(DateTimePicker, KeepsTheWholeValueAndSetsPartsApart) {
    TForm form(nullptr);
    auto* picker = new TDateTimePicker(&form);
    picker->SetDateTime(0); // day zero shows as 30 December 1899
    EXPECT_DOUBLE_EQ(picker->DateTime(), 0);
    TDateTime day = EncodeDate(2024, 5, 17), time = EncodeTime(6, 30, 0, 0);
    // SetDate changes only the day part of the one value and SetTime only the time part, so
    // together they give day + time, and the later SetDate keeps 6:30.
    picker->SetDate(day);
    picker->SetTime(time);
    // TDateTime is a floating count of days, so the sum is compared within 1e-9 of a day.
    EXPECT_NEAR(picker->DateTime(), day + time, 1e-9);
    picker->SetDate(EncodeDate(2024, 6, 1));
    EXPECT_NEAR(picker->Time(), time, 1e-9);
}

// Digits typed after a click edit the part clicked, as after an arrow key.
TEST(DateTimePicker, DigitsAfterAClickEditThePartClicked) {
    struct Case {
        TDateTimeKind kind;
        TDateTime start;
        int textPosition; // the click lands here in the shown text
        const char* typed;
        const char* expected;
    } cases[] = {
        {dtkDate, EncodeDate(2026, 12, 16), 1, "05", "05/12/2026"},   // day
        {dtkDate, EncodeDate(2026, 12, 16), 4, "03", "16/03/2026"},   // month
        {dtkDate, EncodeDate(2026, 12, 16), 8, "2031", "16/12/2031"}, // year
        {dtkTime, EncodeTime(14, 25, 0, 0), 1, "07", "07:25:00"},     // hour
        {dtkTime, EncodeTime(14, 25, 0, 0), 4, "40", "14:40:00"},     // minute
    };
    for (const Case& c : cases) {
        // Each case gets a fresh form, so focus and cursor start out the same.
        TForm form(nullptr);
        form.SetClientWidth(220);
        form.SetClientHeight(60);
        auto* picker = new TDateTimePicker(&form);
        picker->SetParent(&form);
        picker->SetKind(c.kind);
        picker->SetDateTime(c.start);
        auto* other = new TEdit(&form);
        other->SetParent(&form);
        other->SetTop(30);
        form.Show();
        // Focus starts in the other edit, so the click is what brings the picker into focus, as a
        // user's would.
        other->SetFocus();
        // The picker's Qt widget holds a line edit that shows its text; the click and the keys go
        // there.
        QLineEdit* text = WidgetOf(picker)->findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        int x = 0;
        // Moves right one pixel at a time to the first x whose cursor position is at or past
        // textPosition, or to the edge. In 16/12/2026, position 1 is in the day, 4 in the month
        // and 8 in the year.
        while (x < text->width() &&
               text->cursorPositionAt(QPoint(x, text->height() / 2)) < c.textPosition)
            ++x;
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x, text->height() / 2));
        // The keys go to whatever has focus after the click, which must be the picker's editor.
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        // Dates read back as day/month/year and times as hours:minutes:seconds, so each expected
        // text differs from the start only in the part clicked.
        String shown =
            c.kind == dtkDate ? picker->DateTime().DateString() : picker->DateTime().TimeString();
        EXPECT_EQ(shown, c.expected) << "typed " << c.typed << " at " << c.textPosition;
        form.Hide();
    }
}

TEST(Fonts, LucidaConsoleIsMonospacedAndEightPointsAreElevenPixels) {
    TForm form(nullptr);
    auto* narrow = new TLabel(&form);
    auto* wide = new TLabel(&form);
    for (TLabel* l : {narrow, wide}) {
        l->SetParent(&form);
        l->Font()->SetName("Lucida Console");
        l->Font()->SetSize(8);
    }
    narrow->SetCaption("iiiiiiiiii");
    wide->SetCaption("WWWWWWWWWW");
    // Ten narrow and ten wide letters must take the same width in a monospaced font.
    EXPECT_EQ(narrow->Width(), wide->Width());
    // Eleven pixels is 8 points at 96 pixels per inch (8 × 96 / 72 ≈ 10.67), rounded, and Size
    // still reads back the 8 that was set.
    EXPECT_EQ(narrow->Font()->Height(), -11);
    EXPECT_EQ(narrow->Font()->Size(), 8);
}

TEST(Picture, LoadsBitmapsAndJpegsAndRaisesOnAnythingElse) {
    namespace fs = std::filesystem;
    TempDir scratch("kv-picture-");
    // The pictures live in a scratch directory made for this test.
    fs::path dir = scratch.Path();
    QImage logo(100, 40, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QString::fromStdString((dir / "logo.jpg").string()), "JPEG"));
    ASSERT_TRUE(logo.save(QString::fromStdString((dir / "logo.bmp").string()), "BMP"));
    // A text file with a picture's name, so the name alone must not make it load.
    std::ofstream(dir / "text.jpg") << "not a picture";

    TForm form(nullptr);
    auto* image = new TImage(&form);
    // AutoSize makes the control take the picture's 100 x 40 size on each load.
    image->SetAutoSize(true);
    for (const char* name : {"logo.jpg", "logo.bmp"}) {
        image->Picture()->LoadFromFile((dir / name).string());
        EXPECT_EQ(image->Picture()->Width(), 100) << name;
        EXPECT_EQ(image->Width(), 100) << name;
        EXPECT_EQ(image->Height(), 40) << name;
    }
    // A missing file raises an Exception, while a file that exists but holds no picture raises
    // EInvalidGraphic.
    EXPECT_THROW(image->Picture()->LoadFromFile((dir / "missing.jpg").string()), Exception);
    EXPECT_THROW(image->Picture()->LoadFromFile((dir / "text.jpg").string()), EInvalidGraphic);
}

TEST(Handlers, ExceptionsReachCodeButTheUsersActionsShowThem) {
    TForm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    box->OnClick = [](TObject*) { throw EConvertError("'' is not a valid integer value"); };
    // Called from code, the handler's exception reaches the caller.
    EXPECT_THROW(box->SetChecked(true), EConvertError);

    // The responder answers the next modal form: it reads the Message label and closes the form
    // with mrOk, so the error box shown after a user's click does not block the test.
    ModalResponder responder;
    String shown;
    responder.Then([&](TForm& f) {
        shown = f.Find<TLabel>("Message")->Caption();
        f.SetModalResult(mrOk);
    });
    // A click through the Qt button must not let the exception escape. It is shown instead, with a
    // full stop added, and the box ends unchecked.
    EXPECT_NO_THROW(static_cast<QAbstractButton*>(WidgetOf(box))->click()); // as the mouse does
    EXPECT_EQ(shown, "'' is not a valid integer value.");
    EXPECT_FALSE(box->Checked());
}

TEST(Fonts, ColouredTextStillGreysWhenDisabled) {
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->Font()->SetColor(clBlue);
    button->SetEnabled(false);
    QPalette p = WidgetOf(button)->palette();
    // The font colour sets the active button text to blue, while the disabled group keeps the grey
    // of a disabled control.
    EXPECT_EQ(p.color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 255));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::ButtonText), QColor(128, 128, 128));
}

// Texts the program sets that are not UTF-8 (the original platform's
// Windows-1252 bytes) show readably and come back byte for byte while they
// stay as shown; once edited, the text is the edit's, in UTF-8.
TEST(StoredBytes, EditsListsAndCombosGiveBackTheBytesTheyWereGiven) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    auto* picker = new TComboBox(&form);
    picker->SetParent(&form);
    picker->SetStyle(csDropDownList);
    struct Case {
        const char* bytes;
        const char* shown; // UTF-8
    } cases[] = {
        {"M\xFCller \x80 5", "M\xC3\xBCller \xE2\x82\xAC 5"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},
        {"\xEF\xBB\xBFok", "\xEF\xBB\xBFok"},
    };
    // The Qt line edit shows the text as the user sees it.
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
    ASSERT_NE(line, nullptr);
    // A text that is valid UTF-8 shows unchanged. Any other is read byte by byte as Windows-1252,
    // even where part of it is valid UTF-8, as the fourth case shows. The five bytes that
    // Windows-1252 leaves unassigned show as code points of the same value. Whatever is shown,
    // Text, Strings and a combo's Text give back the bytes that were set.
    for (const Case& c : cases) {
        edit->SetText(c.bytes);
        EXPECT_EQ(S(line->text()), c.shown) << c.bytes;
        EXPECT_EQ(edit->Text(), c.bytes);
        list->Items()->Add(c.bytes);
        int last = list->Items()->Count() - 1;
        EXPECT_EQ(S(qobject_cast<QListWidget*>(WidgetOf(list))->item(last)->text()), c.shown);
        EXPECT_EQ(list->Items()->Strings(list->Items()->Count() - 1), c.bytes);
        for (TComboBox* box : {combo, picker}) {
            box->Items()->Add(c.bytes);
            int added = box->Items()->Count() - 1;
            EXPECT_EQ(S(qobject_cast<QComboBox*>(WidgetOf(box))->itemText(added)), c.shown);
            EXPECT_EQ(box->Items()->Strings(added), c.bytes);
            box->SetItemIndex(added);
            EXPECT_EQ(box->Text(), c.bytes);
            box->SetItemIndex(-1);
            box->SetText(c.bytes);
            // The drop-down list picks the entry matching the text set, while the editable combo
            // keeps the text with no entry chosen.
            EXPECT_EQ(box->ItemIndex(), box == picker ? added : -1);
            EXPECT_EQ(box->Text(), c.bytes);
        }
    }
    combo->SetText("M\xFCller");
    EXPECT_EQ(combo->Text(), "M\xFCller");
    combo->SetText("M\xC3\xBCller");
    EXPECT_EQ(combo->Text(), "M\xC3\xBCller") << "the same text shown, set as other bytes";
    edit->SetText("M\xFCller");
    form.Show();
    edit->SetFocus();
    // Typing edits the text, after which Text gives the shown text in UTF-8 with the typed
    // character added.
    TypeText(form, "!");
    EXPECT_EQ(edit->Text(), "M\xC3\xBCller!");
    edit->SetText("M\xC3\xBCller");
    EXPECT_EQ(edit->Text(), "M\xC3\xBCller");
    edit->SetText("M\xFCller");
    EXPECT_EQ(edit->Text(), "M\xFCller") << "the same text shown, set as other bytes";
}

// An editable combo box keeps the bytes of a text set in code: also where the
// chosen entry shows alike but holds other bytes, and while entries are added.
TEST(StoredBytes, ComboBoxKeepsTheTextSetInCode) {
    TForm form(nullptr);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    struct Case {
        const char* entry;
        const char* text; // set in code
    } cases[] = {
        {"M\xFCller", "M\xC3\xBCller"},
        {"M\xC3\xBCller", "M\xFCller"},
        {"\xC4rger \x80", "\xC3\x84rger \xE2\x82\xAC"},
        {"Monday", "Tuesday"},
    };
    for (const Case& c : cases) {
        combo->Items()->Clear();
        // The text is set before the list holds its entry, and adding the entry must not replace
        // it.
        combo->SetText(c.text);
        combo->Items()->Add(c.entry);
        EXPECT_EQ(combo->Text(), c.text) << "the first entry added";
        combo->SetItemIndex(0);
        // Choosing the entry gives the entry's own bytes, even where they show like the text.
        EXPECT_EQ(combo->Text(), c.entry);
        combo->SetText(c.text);
        EXPECT_EQ(combo->Text(), c.text) << "set over the entry chosen";
        combo->Items()->Insert(0, "first");
        // Inserting at 0 moves the chosen entry to index 1 and keeps the text set over it.
        EXPECT_EQ(combo->ItemIndex(), 1);
        EXPECT_EQ(combo->Text(), c.text) << "an entry inserted before the chosen one";
    }
}

// A maximum length counts the bytes the text is stored in: a paste or typing
// past it is cut where it was inserted, a whole character at a time.
TEST(StoredBytes, MaxLengthCountsStoredBytes) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    form.Show();
    edit->SetFocus();
    struct Case {
        int max;
        const char* before;
        const char* pasted;
        const char* after;
    } cases[] = {
        {5, "", "abcdefgh", "abcde"},
        {5, "", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
        {5, "ab", "\xE2\x82\xAC\xE2\x82\xAC", "ab\xE2\x82\xAC"},
        {6, "a", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
        {4, "\xE9\xE9\xE9", "x", "\xE9\xE9\xE9"},
        {8, "\xE9\xE9\xE9", "x", "\xC3\xA9\xC3\xA9\xC3\xA9x"},
        {4, "\xE9\xE9\xE9\xE9", "x", "\xE9\xE9\xE9\xE9"},
    };
    for (const Case& c : cases) {
        // Each case sets the limit, then the starting text, then pastes at the end.
        edit->SetMaxLength(c.max);
        edit->SetText(c.before);
        // Puts the cursor at the end without selecting, so the paste adds to the text.
        qobject_cast<QLineEdit*>(WidgetOf(edit))->end(false);
        // Bytes are counted as stored. The two-byte character fits twice in 5, the three-byte one
        // once after ab, and the four-byte one once after a in 6. Single bytes set in code count
        // as UTF-8 once edited: three become six, and with x that is 7. This fits in 8 but not in
        // 4, where the paste is refused and the original bytes stay.
        PasteText(form, c.pasted);
        EXPECT_EQ(edit->Text(), c.after) << c.max << " " << c.pasted;
    }
    edit->SetMaxLength(3);
    edit->SetText("");
    // a and b take two bytes, the two-byte character would make four and is refused, and z makes
    // three.
    TypeText(form, "ab\xC3\xA9z");
    EXPECT_EQ(edit->Text(), "abz") << "a character that does not fit is refused";
}
