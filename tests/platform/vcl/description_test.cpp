/*
 * Tests the description parser and the form loading built on it. ParseDescription turns text into
 * a DescObject tree of properties in their order and child objects, or raises EDescriptionError
 * naming the line. LoadDescription then builds the described components under a form and binds
 * them by name to the fields and handlers given through VCL_FIELD and VCL_HANDLER, raising for
 * each name, class, property or signature that does not match. TSample is the one form the loading
 * tests use.
 */
#include <gtest/gtest.h>

#include "platform/vcl/vcl.h"

TEST(Description, ParsesValuesOfEveryKind) {
    DescObject root = ParseDescription(R"(
object F: TForm
  Caption = 'It''s '#13#10'two'
  Left = -8
  Ratio = 1.5
  Visible = True
  Font.Style = [fsBold, fsUnderline]
  Items.Strings = ('a' 'b c')
  object P: TPanel // a comment
  end
end
)");
    // Six properties: the child and the comment after its header add none.
    ASSERT_EQ(root.props.size(), 6u);
    // A doubled quote stands for one quote, and #13#10 puts a carriage return and a line feed
    // between the quoted pieces.
    EXPECT_EQ(root.props[0].second.AsText(), "It's \r\ntwo");
    EXPECT_EQ(root.props[1].second.AsInt(), -8);
    EXPECT_DOUBLE_EQ(root.props[2].second.AsDouble(), 1.5);
    EXPECT_TRUE(root.props[3].second.AsBool());
    // A set value answers Has for each of its members.
    EXPECT_TRUE(root.props[4].second.Has("fsUnderline"));
    // A list keeps its quoted items in order, with their spaces.
    EXPECT_EQ(root.props[5].second.AsList(), (std::vector<String>{"a", "b c"}));
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].className, "TPanel");
}

// In turn, these are an unclosed quote, an object with no end, a header with no colon, text after
// the last end, and a property with no equals sign.
TEST(Description, MalformedTextNamesItsLine) {
    const char* bad[] = {"object F: TForm\n  Caption = 'open\nend\n",
                         "object F: TForm\n",
                         "object F TForm\nend\n",
                         "object F: TForm\nend\nextra\n",
                         "object F: TForm\n  Left 3\nend\n"};
    for (const char* text : bad) {
        try {
            ParseDescription(text);
            ADD_FAILURE() << text;
        } catch (const EDescriptionError& e) {
            EXPECT_NE(String(e.what()).find("line"), String::npos) << e.what();
        }
    }
    // Unquoted items in a list once filled memory without end.
    const struct {
        const char* text;
        const char* message;
    } lists[] = {
        {"object F: TForm\n  Items.Strings = (one two)\nend\n",
         "window description, line 2: expected a quoted text in the list"},
        {"object F: TForm\n\n  Lines.Strings = (\n    'a'\n    b)\nend\n",
         "window description, line 5: expected a quoted text in the list"},
        {"object F: TForm\n  Items.Strings = ('a' 'b'\n",
         "window description, line 3: unterminated list"},
    };
    for (const auto& c : lists) {
        try {
            ParseDescription(c.text);
            ADD_FAILURE() << c.text;
        } catch (const EDescriptionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

namespace {

// A form with one bound field and two handlers, built from whatever description each test passes.
class TSample : public TForm {
    VCL_CLASS(TSample)
  public:
    // The description must contain Box and may name only these two handlers.
    TSample(TComponent* Owner, const char* text) : TForm(Owner) {
        LoadDescription(
            text,
            {VCL_FIELD(Box), VCL_HANDLER(TSample, BoxClick), VCL_HANDLER(TSample, FormClose)});
    }
    TCheckBox* Box = nullptr;
    int clicks = 0;
    void BoxClick(TObject*) { ++clicks; }
    // Its close-event signature differs from BoxClick's, which lets a test bind it to OnClick and
    // expect a signature error.
    void FormClose(TObject*, TCloseAction&) {}
};

} // namespace

TEST(Description, BuildsTheFormAndBindsByName) {
    TSample form(nullptr, R"(
object Sample: TSample
  ClientWidth = 200
  ClientHeight = 100
  object Group: TGroupBox
    Left = 10
    Top = 10
    Width = 150
    Height = 60
    object Box: TCheckBox
      Left = 8
      Top = 20
      OnClick = BoxClick
      Checked = True
    end
  end
end
)");
    ASSERT_NE(form.Box, nullptr);
    // The parent follows the nesting in the text, while the owner is always the form that loaded
    // it.
    EXPECT_EQ(form.Box->Parent(), form.Find<TGroupBox>("Group"));
    EXPECT_EQ(form.Box->Owner(), &form);
    EXPECT_TRUE(form.Box->Checked());
    EXPECT_EQ(form.clicks, 0); // no handler runs while the description loads
    // A change of Checked made in code runs OnClick, once.
    form.Box->SetChecked(false);
    EXPECT_EQ(form.clicks, 1);
    EXPECT_EQ(form.ClientWidth(), 200);
}

// The cases are, in order: Box never described, Box of another class, an unknown property, a
// handler that is not bound, a handler of the wrong signature, an unknown class, and an
// ActiveControl naming no component. Each message must contain the name at fault.
TEST(Description, MistakesAreReported) {
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"object S: TSample\nend\n", "Box"},
        {"object S: TSample\n object Box: TEdit\n end\nend\n", "TEdit"},
        {"object S: TSample\n object Box: TCheckBox\n  Colour = 1\n end\nend\n", "Colour"},
        {"object S: TSample\n object Box: TCheckBox\n  OnClick = Missing\n end\nend\n", "Missing"},
        {"object S: TSample\n object Box: TCheckBox\n  OnClick = FormClose\n end\nend\n",
         "signature"},
        {"object S: TSample\n object Box: TCheckBox\n end\n object X: TNoSuch\n end\nend\n",
         "TNoSuch"},
        {"object S: TSample\n ActiveControl = Nobody\n object Box: TCheckBox\n end\nend\n",
         "Nobody"},
    };
    // The constructor must raise. A form that builds means the mistake went unreported.
    for (const Case& c : cases) {
        try {
            TSample form(nullptr, c.text);
            ADD_FAILURE() << c.text;
        } catch (const EDescriptionError& e) {
            EXPECT_NE(String(e.what()).find(c.mentions), String::npos) << e.what();
        }
    }
}

// A form opens on the control its description makes active, or else on its
// first; each showing starts there again.
TEST(Description, TheActiveControlIsWhereTheFormOpens) {
    const struct {
        const char* active;
        const char* opensOn;
    } cases[] = {{"", "Box"}, {"  ActiveControl = Second\n", "Second"}};
    // With no ActiveControl, the form opens on Box, so the label before it is passed over.
    for (const auto& c : cases) {
        String text = String("object S: TSample\n") + c.active +
                      "  object Label: TLabel\n  end\n"
                      "  object Box: TCheckBox\n  end\n"
                      "  object Second: TEdit\n    Top = 30\n  end\nend\n";
        TSample form(nullptr, text.c_str());
        // The second pass checks that a fresh showing goes back to the same control, not to where
        // focus was left.
        for (int showing = 0; showing < 2; ++showing) {
            form.Show();
            ASSERT_NE(form.ActiveControl(), nullptr);
            EXPECT_EQ(form.ActiveControl()->Name(), c.opensOn);
            // Moved elsewhere before the next showing.
            TWinControl* second = form.Find<TEdit>("Second");
            (form.ActiveControl() == second ? static_cast<TWinControl*>(form.Box) : second)
                ->SetFocus();
            form.Hide();
        }
    }
}
