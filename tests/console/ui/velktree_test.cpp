// The product tree: four views, checking, bold groups, double click, and the
// handled-product list following every check.

#include "consolefixture.h"

namespace {

// id, company, name, version, type, language, OS, OS version
const char* const kKnown = "Know product list\n"
                           "1|Apache|httpd|2.4|Web Servers|enus|Linux|6.1|a\n"
                           "2|Apache|httpd|2.4|Web Servers|it|Linux|6.1|b\n"
                           "3|Apache|httpd|2.4|Web Servers|enus|Linux|6.1|same texts as 1\n"
                           "4|Acme|Mailer|7|Mail Servers|en|FreeBSD|13|c\n"
                           "5|Acme|Mailer|7|Odd Type|de|FreeBSD|13|d\n";

class VelkTreeTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        WriteFile(file("knowprods.txt"), kKnown);
        WriteFile(file("handledprods.txt"), "Handled product list\n");
        CreateWindows();
        w = KVConsole;
        tree = w->ElTreeAvailables;
    }

    // The tree as text: one line an item, indented by level, with "[x]" for
    // a checked leaf, "*" for bold and "+" for expanded.
    std::string Shape() const {
        std::string out;
        TElTreeItems* items = tree->Items();
        for (int i = 0; i < items->Count(); ++i) {
            TElTreeItem* item = items->Item(i);
            out += std::string(2 * item->Level(), ' ');
            if (item->ShowCheckBox())
                out += item->CheckBoxState() == cbChecked ? "[x]" : "[ ]";
            out += item->Text();
            if (!item->ParentStyle() && item->Bold())
                out += "*";
            if (item->Expanded())
                out += "+";
            out += "\n";
        }
        return out;
    }

    TElTreeItem* Find(const std::string& text) const {
        for (int i = 0; i < tree->Items()->Count(); ++i)
            if (tree->Items()->Item(i)->Text() == text)
                return tree->Items()->Item(i);
        return nullptr;
    }

    std::vector<int> HandledIds() const {
        std::vector<int> ids;
        // Products 1 and 3 share one leaf, which carries either id.
        for (int id = 1; id <= 5; ++id)
            if (DataHandler.FindHandledProduct(id) >= 0)
                ids.push_back(id == 3 ? 1 : id);
        return ids;
    }

    TKVConsole* w = nullptr;
    TElTree* tree = nullptr;
    MessageLog log;
};

TEST_F(VelkTreeTest, FourViews) {
    // The list is sorted by name, version, language and company on loading,
    // byte by byte: "Mailer" comes before "httpd".
    struct {
        int view;
        const char* shape;
    } cases[] = {
        {0,
         "Odd Type\n  Acme-Mailer-7-FreeBSD-13\n    [ ]de\n"
         "Mail Servers\n  Acme-Mailer-7-FreeBSD-13\n    [ ]English\n"
         "Web Servers\n  Apache-httpd-2.4-Linux-6.1\n    [ ]English(US)\n    "
         "[ ]Italian\n"},
        {1,
         "FreeBSD-13\n  Acme-Mailer-7\n    [ ]de\n    [ ]English\n"
         "Linux-6.1\n  Apache-httpd-2.4\n    [ ]English(US)\n    [ ]Italian\n"},
        {2,
         "Acme\n  Mailer-7-FreeBSD-13\n    [ ]de\n    [ ]English\n"
         "Apache\n  httpd-2.4-Linux-6.1\n    [ ]English(US)\n    [ ]Italian\n"},
        {3,
         "[ ]Mailer-7-de-Acme-FreeBSD-13\n[ ]Mailer-7-English-Acme-FreeBSD-13\n"
         "[ ]httpd-2.4-English(US)-Apache-Linux-6.1\n[ "
         "]httpd-2.4-Italian-Apache-Linux-6.1\n"},
    };
    for (const auto& c : cases) {
        w->RadioGroupViewMode->SetItemIndex(c.view);
        EXPECT_EQ(Shape(), c.shape) << c.view;
    }
}

TEST_F(VelkTreeTest, ImagesByTypeLanguageAndOs) {
    EXPECT_EQ(Find("Web Servers")->ImageIndex(), 0);
    EXPECT_EQ(Find("Odd Type")->ImageIndex(), -1);
    EXPECT_EQ(Find("English(US)")->ImageIndex(), 8);
    EXPECT_EQ(Find("English")->ImageIndex(), -1);
    EXPECT_EQ(Find("Apache-httpd-2.4-Linux-6.1")->ImageIndex(), -1);
    w->RadioGroupViewMode->SetItemIndex(1);
    EXPECT_EQ(Find("FreeBSD-13")->ImageIndex(), 15);
}

TEST_F(VelkTreeTest, CheckingMarksGroupsAndFollowsTheHandledList) {
    tree->UserClickCheckBox(Find("English(US)"));
    tree->UserClickCheckBox(Find("Italian"));
    EXPECT_EQ(HandledIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Shape().substr(Shape().find("Web Servers")),
              "Web Servers*\n  Apache-httpd-2.4-Linux-6.1*\n    [x]English(US)*\n"
              "    [x]Italian*\n");
    // The first of two checked leaves unchecked: the groups stay bold.
    tree->UserClickCheckBox(Find("English(US)"));
    EXPECT_EQ(HandledIds(), (std::vector<int>{2}));
    EXPECT_NE(Shape().find("Web Servers*"), std::string::npos);
    tree->UserClickCheckBox(Find("Italian"));
    EXPECT_TRUE(HandledIds().empty());
    EXPECT_EQ(Shape().find('*'), std::string::npos) << Shape();
}

TEST_F(VelkTreeTest, RebuildExpandsCheckedGroupsAndViewsKeepTheChoice) {
    tree->UserClickCheckBox(Find("Italian"));
    w->RadioGroupViewMode->SetItemIndex(3);
    EXPECT_EQ(Find("httpd-2.4-Italian-Apache-Linux-6.1")->CheckBoxState(), cbChecked);
    EXPECT_FALSE(Find("httpd-2.4-Italian-Apache-Linux-6.1")->ParentStyle());
    w->RadioGroupViewMode->SetItemIndex(0);
    EXPECT_EQ(Shape().substr(Shape().find("Web Servers")),
              "Web Servers*+\n  Apache-httpd-2.4-Linux-6.1*+\n    [ ]English(US)\n"
              "    [x]Italian*\n");
    // Saving rebuilds the handled list from the checked leaves.
    w->SaveToSettings(DataHandler);
    EXPECT_EQ(HandledIds(), (std::vector<int>{2}));
    int count = 0, ids[10];
    DataHandler.GetSelectedIds(count, ids);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], 2);
}

TEST_F(VelkTreeTest, DoubleClickFlipsALeafAndOpensAGroup) {
    TElTreeItem* group = Find("Mail Servers");
    tree->UserDblClick(group);
    EXPECT_TRUE(group->Expanded());
    tree->UserDblClick(group);
    EXPECT_FALSE(group->Expanded());
    tree->UserDblClick(Find("English"));
    EXPECT_EQ(Find("English")->CheckBoxState(), cbChecked);
    EXPECT_EQ(HandledIds(), (std::vector<int>{4}));
    tree->UserDblClick(Find("English"));
    EXPECT_TRUE(HandledIds().empty());
}

TEST_F(VelkTreeTest, ViewOutsideTheItemsLeavesTheTree) {
    std::string before = Shape();
    w->RadioGroupViewMode->SetItemIndex(-1);
    EXPECT_EQ(Shape(), before);
}

TEST_F(VelkTreeTest, PictureOfTheCheckedTree) {
    tree->UserClickCheckBox(Find("Italian"));
    w->Console->SetActivePageIndex(2);
    EXPECT_TRUE(SaveFormAsPng(*w, PicturePath("main-products-checked")));
}

} // namespace
