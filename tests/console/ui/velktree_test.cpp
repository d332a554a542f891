// The product tree: four views, checking, bold groups, double click, and the
// handled-product list following every check.

#include "consolefixture.h"

#include "platform/vcl/qtbridge.h"

#include <QFont>
#include <QImage>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <map>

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

// The tree as its view paints it: the check box of an item (none for a
// group), its face, and where the check box lies in the window's picture.
class PaintedTree {
  public:
    explicit PaintedTree(TElTree* tree) : view(qobject_cast<QTreeView*>(WidgetOf(tree))) {}

    QModelIndex IndexOf(const TElTreeItem* item) const {
        if (!item->Parent())
            return view->model()->index(item->Index(), 0);
        return view->model()->index(item->Index(), 0, IndexOf(item->Parent()));
    }
    // Qt::Checked, Qt::Unchecked or Qt::PartiallyChecked; -1 without a box.
    int CheckState(const TElTreeItem* item) const {
        QVariant state = IndexOf(item).data(Qt::CheckStateRole);
        return state.isValid() ? state.toInt() : -1;
    }
    bool Bold(const TElTreeItem* item) const {
        QVariant font = IndexOf(item).data(Qt::FontRole);
        return font.isValid() && font.value<QFont>().bold();
    }
    // The item's check box in the picture of the form whose client is client:
    // the picture holds the client inside the frame it drew around it.
    QRect CheckBoxIn(const QImage& picture, QWidget* client, const TElTreeItem* item) const {
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(IndexOf(item));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        QRect box =
            view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        int frame = (picture.width() - client->width()) / 2;
        QPoint origin(frame, picture.height() - client->height() - frame);
        return box.translated(view->viewport()->mapTo(client, QPoint()) + origin);
    }

    QTreeView* view;
};

TEST_F(VelkTreeTest, PictureOfTheCheckedTree) {
    tree->UserClickCheckBox(Find("Italian"));
    // Every leaf in the picture, checked or not.
    for (int i = 0; i < tree->Items()->RootCount(); ++i)
        tree->Items()->RootItem(i)->Expand(true);
    w->Console->SetActivePageIndex(2);
    std::string path = PicturePath("main-products-checked");
    ASSERT_TRUE(SaveFormAsPng(*w, path));

    // Groups have no check box; the Web Servers groups, whose leaves are
    // partly checked, are bold with their checked leaf; the rest is plain.
    struct Painted {
        int check;
        bool bold;
    };
    const std::map<std::string, Painted> expected = {
        {"Odd Type", {-1, false}},
        {"Acme-Mailer-7-FreeBSD-13", {-1, false}},
        {"de", {Qt::Unchecked, false}},
        {"Mail Servers", {-1, false}},
        {"English", {Qt::Unchecked, false}},
        {"Web Servers", {-1, true}},
        {"Apache-httpd-2.4-Linux-6.1", {-1, true}},
        {"English(US)", {Qt::Unchecked, false}},
        {"Italian", {Qt::Checked, true}},
    };
    PaintedTree painted(tree);
    ASSERT_NE(painted.view, nullptr);
    ASSERT_EQ(tree->Items()->Count(), 10);
    for (int i = 0; i < tree->Items()->Count(); ++i) {
        TElTreeItem* item = tree->Items()->Item(i);
        ASSERT_EQ(expected.count(item->Text()), 1u) << item->Text();
        const Painted& want = expected.at(item->Text());
        EXPECT_EQ(painted.CheckState(item), want.check) << item->Text();
        EXPECT_EQ(painted.Bold(item), want.bold) << item->Text();
        EXPECT_TRUE(painted.view->isExpanded(painted.IndexOf(item)) || item->Count() == 0)
            << item->Text();
    }

    // In the picture the checked box shows its mark: it differs from the
    // unchecked boxes, which look alike.
    QImage picture(Q(path));
    ASSERT_FALSE(picture.isNull());
    EXPECT_FALSE(painted.view->selectionModel()->hasSelection());
    auto box = [&](const char* text) {
        QRect where = painted.CheckBoxIn(picture, WidgetOf(w), Find(text));
        EXPECT_TRUE(picture.rect().contains(where)) << text;
        return picture.copy(where);
    };
    QImage unchecked = box("English(US)");
    ASSERT_FALSE(unchecked.isNull());
    EXPECT_EQ(box("de"), unchecked);
    EXPECT_EQ(box("English"), unchecked);
    EXPECT_NE(box("Italian"), unchecked);
}

} // namespace
