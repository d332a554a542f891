// The compile-time agreement of a window description with a form's list of
// components and handlers: which line or row each kind of difference names.

#include "platform/vcl/describednames.h"

#include <gtest/gtest.h>

namespace {

// The form's components as class and name pairs; a null class marks a handler name.
constexpr BoundName kBound[] = {
    {"TPanel", "Panel1"},
    {"TButton", "ButtOk"},
    {nullptr, "FormShow"},
    {nullptr, "ButtOkClick"},
};

// Agrees with kBound although ButtOkClick is bound to two events; a handler named twice still
// counts once.
constexpr char kAgrees[] = R"(object DlgInfo: TDlgInfo
  Caption = 'object Fake: TNothing'
  OnShow = FormShow
  object Panel1: TPanel
    object ButtOk: TButton
      Items.Strings = (
        'object Inside: TList')
      OnClick = ButtOkClick
      OnEnter = ButtOkClick
    end
  end
end
)";

// The form's own object is no component; quoted texts and lists name none.
static_assert(DescriptionMismatch(kAgrees, kBound) == 0);

// A positive result is the line of the description, counted from 1, where the first difference
// lies; a negative one is minus the row of kBound, counted from 1, that the description never
// uses.
TEST(DescribedNames, EachDifferenceNamesItsLineOrRow) {
    struct Case {
        const char* what;
        const char* description;
        int mismatch;
    };
    const Case cases[] = {
        {"a described component the list lacks",
         "object F: TF\n  object Panel1: TPanel\n  end\n  object Extra: TLabel\n  end\nend\n",
         4},
        {"a component of another class",
         "object F: TF\n  object Panel1: TGroupBox\n  end\nend\n",
         2},
        {"a handler the list lacks",
         "object F: TF\n  OnShow = FormShow\n  OnClose = FormClose\nend\n",
         3},
        {"a listed component never described",
         "object F: TF\n  OnShow = FormShow\n  object ButtOk: TButton\n  OnClick = ButtOkClick\n"
         "  end\nend\n",
         -1},
        {"a listed handler never named",
         "object F: TF\n  object Panel1: TPanel\n    object ButtOk: TButton\n"
         "      OnClick = ButtOkClick\n    end\n  end\nend\n",
         -3},
        {"a component line in another form",
         "object F: TF\n  object Panel1 : TPanel\n  end\nend\n",
         2},
        {"a handler named like a component", "object F: TF\n  OnShow = Panel1\nend\n", 2},
    };
    // The case's text names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(DescriptionMismatch(c.description, kBound), c.mismatch) << c.what;
}

// Only a bare name after an event property counts as a handler. A quoted text or a number is a
// value, and a property called just On is no event.
TEST(DescribedNames, ThePropertiesThatAreNoEventsAreNotHandlers) {
    constexpr BoundName onlyOne[] = {{"TLabel", "Label1"}};
    const char* const description = "object F: TF\n"
                                    "  object Label1: TLabel\n"
                                    "    OnClick = 'text'\n"
                                    "    On = Nothing\n"
                                    "    OnClick = 12\n"
                                    "  end\n"
                                    "end\n";
    // So a list with Label1 alone agrees with this description.
    EXPECT_EQ(DescriptionMismatch(description, onlyOne), 0);
}

} // namespace
